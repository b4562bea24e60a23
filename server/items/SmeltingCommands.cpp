// Turning equipment into other things: smelting pieces into smelting value and now and then a new piece (1209),
// feeding artifacts to an artifact (1214) and passing an artifact on to another piece of its slot (1215).
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "Classes/items/forge/ArtifactRules.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace server::items {

namespace {

constexpr int kResultNoCoins = 9;
constexpr int kResultLocked = 11;
constexpr int kResultSocketed = 12;
// This code serves two opposite refusals, told apart by their text: smelting a piece that has
// artifact entries, and feeding or inheriting with a piece that has none.
constexpr int kResultNotArtifact = 16;
constexpr int kResultNoMaterials = 17;
constexpr int kResultWrongTarget = 18;
constexpr const char* kTextNoCoins = "You do not have enough coins.";
constexpr const char* kTextLocked = "Unlock it first.";
constexpr const char* kTextSocketed = "Take its gems out first.";
constexpr const char* kTextArtifactSmelt = "Artifacts are fed to other artifacts, not smelted.";
constexpr const char* kTextNotArtifact = "Only an artifact can do that.";
constexpr const char* kTextNoMaterials = "Choose the artifacts to feed first.";
constexpr const char* kTextWrongTarget = "The target must be a plain piece of the same slot, of item level 10 or more.";

// Smelting value of a piece: its quality's worth, growing with the item level and the strengthening.
constexpr int kSmeltWorth[] = {0, 2, 5, 10, 20, 40};
// Integer division makes the item level count in steps: levels 0 to 9 multiply the worth by 1,
// levels 10 to 19 by 2, level 25 by 3.
constexpr int kSmeltLevelStep = 10;
// Every two pieces melted bring one new piece; one in kArtifactChance of those is an artifact.
constexpr int kPiecesPerNewPiece = 2;
constexpr int kArtifactChance = 10;
constexpr int kArtifactKinds = 20;

bool hasGems(const ItemRow& item) {
    return std::any_of(item.gems.begin(), item.gems.end(), [](int gem) { return gem != 0; });
}

// Pieces of the equipment bag named in the request, each once; a worn piece or another role's is refused.
std::vector<ItemRow> bagPieces(Context& c, const std::vector<std::string>& idTexts) {
    // The order of the request is kept. An id that is not in a bag of this account ends the whole
    // command, so callers never get a partial list.
    std::vector<ItemRow> pieces;
    for (const std::string& text : idTexts) {
        const std::int64_t id = parseItemId(text);
        // Compares the parsed id, not the text. A piece named in two slots must count once, or its
        // worth or experience would be credited twice for a single deletion.
        if (std::any_of(pieces.begin(), pieces.end(), [id](const ItemRow& p) { return p.id == id; })) continue;
        const std::optional<ItemRow> piece = bagItem(c.db, c.userId, id);
        if (!piece) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
        equipmentType(*piece);
        pieces.push_back(*piece);
    }
    return pieces;
}

// Strengthening is added after the multiplication, one point per level. Table worth 10, item level
// 25 and strengthening 7 give 10 * (1 + 2) + 7 = 37. The clamp keeps the table index in range, so
// kSmeltWorth needs an entry for each quality up to kQualityLegendary.
int smeltWorth(const ItemRow& piece, const ItemType& type) {
    const int quality = std::clamp<int>(piece.quality, kQualityCommon, kQualityLegendary);
    return kSmeltWorth[quality] * (1 + std::max(type.level, 0) / kSmeltLevelStep) + piece.strengthen;
}

int pick(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Works on whole pieces: collects the named slots, checks and removes each piece while summing its
// worth, credits the sum to the role's forge points, then draws the new pieces and replies.
void smelt(Context& c) {
    std::vector<std::string> idTexts;
    for (int i = 1; i <= ::items::kSmeltSlots; ++i) {
        const std::string text = c.request.getString(::items::kFieldUserItemId + std::to_string(i), "");
        // A slot can be left out, sent empty or sent with the empty-slot marker; all three are
        // skipped, so gaps between filled slots are fine.
        if (!text.empty() && text != ::items::kSmeltEmptySlot) idTexts.push_back(text);
    }
    if (idTexts.empty()) throw CommandError{kResultBadRequest, kTextBadRequest};
    RoleRow role = requireRole(c.db, c.userId);
    const std::vector<ItemRow> pieces = bagPieces(c, idTexts);

    int gained = 0;
    int bestQuality = kQualityCommon;
    for (const ItemRow& piece : pieces) {
        // Checks and deletion share this loop, so a refusal at the third piece comes after the
        // first two were deleted. The command relies on the request's transaction to undo those
        // deletions.
        if (piece.locked) throw CommandError{kResultLocked, kTextLocked};
        if (hasGems(piece)) throw CommandError{kResultSocketed, kTextSocketed};
        if (!piece.artifacts.empty()) throw CommandError{kResultNotArtifact, kTextArtifactSmelt};
        gained += smeltWorth(piece, equipmentType(piece));
        bestQuality = std::max(bestQuality, std::min<int>(piece.quality, kQualityLegendary));
        deleteItem(c.db, c.userId, piece.id);
    }
    role.forgePoints += gained;
    saveRole(c.db, role);

    // The furnace gives back a piece for every two: a random slot at the role's level, as good as the best melted.
    std::vector<ItemRow> made;
    // Counts the pieces left after duplicates were dropped, and rounds down: one piece brings
    // nothing new, five bring two.
    for (std::size_t n = 0; n < pieces.size() / kPiecesPerNewPiece; ++n) {
        const int position = pick(c.random, kPositionFirst, kPositionLast);
        const ItemType* type = equipmentFor(position, role.profession, role.level);
        // With no equipment for the drawn position at this profession and level, the round yields
        // nothing and isn't drawn again, so fewer pieces than rounds can result.
        if (!type) continue;
        ItemRow piece;
        piece.type = type->id;
        piece.quality = bestQuality;
        // Two of the four extra stats are drawn, each from 0 to twice the quality: a best quality
        // of 3 gives 0 to 6.
        piece.extra = {pick(c.random, 0, bestQuality * 2), pick(c.random, 0, bestQuality * 2), 0, 0};
        if (pick(c.random, 1, kArtifactChance) == 1)
            piece.artifacts.push_back({pick(c.random, 0, kArtifactKinds - 1), 1, 1});
        // The stored id is only known from addItem, and the reply below needs it.
        piece.id = addItem(c.db, c.userId, piece);
        made.push_back(piece);
    }

    c.reply.putInt(gained);
    c.reply.putInt(0);  // no second gain from smelting
    c.reply.list(made, [&](const ItemRow& piece) {
        c.reply.putString(std::to_string(piece.id));
        c.reply.putInt(piece.type);
        c.reply.putInt(piece.quality);
        c.reply.putInt(piece.artifacts.empty() ? 0 : 1);
    });
}

// Searches the role's items wherever they are, so a worn piece can be fed or take part in an
// inheritance, while materials, which go through bagPieces, must lie in a bag.
std::optional<ItemRow> ownedPiece(Context& c, const std::string& idText) {
    return findItem(c.db, c.userId, parseItemId(idText));
}

// The fed artifact takes in the first entry's experience of every material and is charged by its item level.
void feed(Context& c) {
    const std::string fedText = c.request.getString(::items::kFieldFeedTarget);
    std::vector<std::string> materialTexts;
    for (int i = 1; i <= ::items::kFeedMaterials; ++i) {
        const std::string text = c.request.getString(::items::kFieldFeedMaterialPrefix + std::to_string(i), "");
        if (!text.empty()) materialTexts.push_back(text);
    }
    RoleRow role = requireRole(c.db, c.userId);
    std::optional<ItemRow> fed = ownedPiece(c, fedText);
    if (!fed) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
    const ItemType& fedType = equipmentType(*fed);
    if (fed->artifacts.empty()) throw CommandError{kResultNotArtifact, kTextNotArtifact};
    if (materialTexts.empty()) throw CommandError{kResultNoMaterials, kTextNoMaterials};

    const std::vector<ItemRow> materials = bagPieces(c, materialTexts);
    // Summed in 64 bits because several int experiences together can exceed the int range.
    std::int64_t experience = 0;
    for (const ItemRow& material : materials) {
        // The fed artifact may itself lie in the bag and be named as a material; without this
        // check it would be deleted below and then written to again.
        if (material.id == fed->id) throw CommandError{kResultBadRequest, kTextBadRequest};
        if (material.artifacts.empty()) throw CommandError{kResultNotArtifact, kTextNotArtifact};
        if (material.locked) throw CommandError{kResultLocked, kTextLocked};
        if (hasGems(material)) throw CommandError{kResultSocketed, kTextSocketed};
        experience += std::max(material.artifacts.front().exp, 0);
    }
    const std::int64_t cost = ::items::feedCost(experience, fedType.level);
    // Compared in 64 bits before the cast: a cost that passes is no larger than an int coin
    // balance, so narrowing it cannot cut off high digits.
    if (cost > role.coins) throw CommandError{kResultNoCoins, kTextNoCoins};
    role.coins -= static_cast<int>(cost);
    // Deleted only once every material and the price have passed.
    for (const ItemRow& material : materials) deleteItem(c.db, c.userId, material.id);

    ArtifactRow& first = fed->artifacts.front();
    // Negative stored experience counts as 0, and the sum is capped at the int maximum instead of
    // wrapping. The surplus above the cap is lost.
    first.exp =
        static_cast<int>(std::min<std::int64_t>(std::max(first.exp, 0) + experience, std::numeric_limits<int>::max()));
    // The level follows from the first entry's new experience and the number of entries. Every
    // entry gets that same level, at least 1, though only the first one's experience changes.
    const int level = ::items::artifactLevel(first.exp, static_cast<int>(fed->artifacts.size())).level;
    for (ArtifactRow& entry : fed->artifacts) entry.level = std::max(level, 1);
    saveArtifacts(c.db, c.userId, *fed);
    saveRole(c.db, role);

    c.reply.putInt(role.coins);
    c.reply.putInt(first.exp);
    c.reply.putInt(0);  // no second gain from feeding
}

// The source's entries and the higher appraisal level move to the target, a plain piece of the same slot.
void inherit(Context& c) {
    const std::string targetText = c.request.getString(::items::kFieldInheritKeep);
    const std::string sourceText = c.request.getString(::items::kFieldInheritGive);
    RoleRow role = requireRole(c.db, c.userId);
    std::optional<ItemRow> source = ownedPiece(c, sourceText);
    std::optional<ItemRow> target = ownedPiece(c, targetText);
    if (!source || !target) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
    const ItemType& sourceType = equipmentType(*source);
    const ItemType& targetType = equipmentType(*target);
    if (source->artifacts.empty()) throw CommandError{kResultNotArtifact, kTextNotArtifact};
    // Sharing a slot means equal catalogue positions. The target must have no entries because the
    // move below replaces its list outright.
    if (source->id == target->id || !target->artifacts.empty() || targetType.position != sourceType.position ||
        targetType.level < ::items::kInheritMinTargetLevel)
        throw CommandError{kResultWrongTarget, kTextWrongTarget};
    // Must come before the entries are moved, since it reads their count and the first one's
    // experience from the source.
    const std::int64_t cost = ::items::inheritCost(static_cast<int>(source->artifacts.size()),
                                                   source->artifacts.front().exp, sourceType.level, targetType.level);
    if (cost > role.coins) throw CommandError{kResultNoCoins, kTextNoCoins};
    role.coins -= static_cast<int>(cost);

    target->artifacts = std::move(source->artifacts);
    // A moved-from vector has no promised content. Clearing it makes sure that saving the source
    // writes no entries and leaves it a plain piece, which the role keeps.
    source->artifacts.clear();
    // The levels are not added: source 5 and target 3 leave the target at 5, source 2 and target 4
    // leave it at 4. The source drops to 0 either way.
    target->appraisal = std::max(target->appraisal, source->appraisal);
    source->appraisal = 0;
    saveArtifacts(c.db, c.userId, *target);
    saveArtifacts(c.db, c.userId, *source);
    // Both kinds of save are needed for both pieces: saveArtifacts writes the entries, saveItem
    // the appraisal.
    saveItem(c.db, c.userId, *target);
    saveItem(c.db, c.userId, *source);
    saveRole(c.db, role);

    c.reply.putInt(role.coins);
    c.reply.putString(sourceText);
}

}  // namespace

// The handlers are local to this file, so this table is the only way to reach them; a new command
// here needs its own line.
void registerSmeltingCommands(CommandTable& commands) {
    commands.add(::items::kCmdSmelt, smelt);
    commands.add(::items::kCmdFeedArtifact, feed);
    commands.add(::items::kCmdInheritArtifact, inherit);
}

}  // namespace server::items
