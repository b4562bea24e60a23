/*
 * Builds the markup that describes a piece of equipment by appending coloured runs, line breaks
 * and picture cells to a string; no widget is touched. getBasicProperty joins two sources, the
 * type data that the bag manager finds by item type id and the levels in the piece's own record,
 * and calls calcEquipProperty for its appraisal line. getGemProperty works from the socket ids
 * alone. Figures come from the items:: rule functions, wording from the string table by id and
 * picture folders from the "Art" section of the configuration, while getGodItem reads its texts
 * from the database.
 */
#include "items/EquipText.h"

#include "foundation/CFGReader.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipRules.h"
#include "items/ItemRules.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "ui/HtmlLabel.h"
#include "ui/UiTools.h"

#include <fmt/format.h>

namespace {

constexpr int kHeadSize = 16;
constexpr int kBodySize = 14;
constexpr const char* kArtifactColour = "b69e78";
constexpr const char* kWhite = "ffffff";
constexpr const char* kRed = "ff0000";
constexpr const char* kScoreColour = "0000ff";
constexpr const char* kGrownColour = "00ff00";
constexpr const char* kGemColour = "9531a1";
constexpr const char* kBreak = "<br/>";
// The index is the appraisal level minus one: level 1 gives C and level 4 gives S. There must be a
// letter for each level that isAppraised accepts.
constexpr const char* kGrades = "CBAS";

constexpr int kTextOwnerHero = 100456;
constexpr int kTextOwnerBefore = 100457;
constexpr int kTextOwnerAfter = 100458;
constexpr int kTextCareerBefore = 100459;
constexpr int kTextCareerAfter = 100460;
constexpr int kTextCareerFirst = 100476;  // careers 1-3: 100476-100478
constexpr int kTextScore = 100474;
// The extra stats in the order they are listed: second, third, fourth, first, with their labels.
constexpr std::array<std::pair<int, int>, 4> kExtraStatLines = {{{1, 100496}, {2, 100497}, {3, 100498}, {0, 100499}}};

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string run(const std::string& value, int size, const std::string& colour) {
    return UiTools::getHLStr(value, size, colour);
}

std::string uiFolder(const char* key) { return CFGReader::instance().get_profile_string("Art", key, ""); }

}  // namespace

namespace items {
std::string pictureCell(const std::string& path) {
    return "<td width=\"100%\" height=\"100%\" valign=\"middle\" align=\"center\"><img src=\"" + path + "\"/></td>";
}
}  // namespace items

std::string getBasicProperty(const comBuildInfo& record, int, const std::string& artifactName, int career,
                             bool alwaysListCareer, BagPosType bagPos) {
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(record.itemTypeId));
    const std::string colour = QUALITY_COLOR(record.quality);
    const int strengthen = record.strengthenLevel;
    const int appraisal = record.appraisalLevel;

    std::string out = run(FormatStr("LV.%d %s", type.level, type.name), kHeadSize, colour);
    if (!artifactName.empty()) out += run(FormatStr("[%s]", artifactName), kBodySize, kArtifactColour);
    // The angle brackets are written as entities so that the label shows them and doesn't parse a
    // tag: level 2 appears as <B>.
    if (items::isAppraised(appraisal))
        out += run(FormatStr("&lt;%c&gt;", kGrades[appraisal - 1]), kBodySize, kArtifactColour);
    out += kBreak;

    if (bagPos == kPosHero) {
        out += run(text(kTextOwnerHero), kBodySize, kWhite) + kBreak;
    } else if (bagPos >= kPosMercenary1 && bagPos <= kPosMercenary4) {
        roleData wearer;
        // Mercenary ids run in step with the bag positions, so kPosMercenary3 has offset 2 and
        // asks for kMercenaryFirst + 2.
        roleMger::getInstance()->getMercenaryAtrr(items::kMercenaryFirst + (bagPos - kPosMercenary1), wearer);
        // The name heads a reply of the server: shown as text, never as markup.
        out += run(text(kTextOwnerBefore), kBodySize, kWhite) +
               run(HtmlLabel::convertLessSign(wearer.detailName), kBodySize, kWhite) +
               run(text(kTextOwnerAfter), kBodySize, kWhite) + kBreak;
    }

    if (strengthen > 0) {
        const std::string folder = uiFolder("UI");
        // A crown stands for ten levels and a star for one: level 23 gives two crowns and three
        // stars.
        for (int i = 0; i < strengthen / 10; ++i) out += items::pictureCell(folder + "UI_Crown.png");
        for (int i = 0; i < strengthen % 10; ++i) out += items::pictureCell(folder + "UI_star.png");
        out += kBreak;
    }

    // A type.pro of 0 means no career requirement, so there is no line even with alwaysListCareer.
    // Career 2 takes text 100476 + 1; a value outside 1-3 keeps the line but leaves the name
    // empty.
    if (type.pro != 0 && (type.pro != career || alwaysListCareer)) {
        const std::string name = type.pro >= 1 && type.pro <= 3 ? text(kTextCareerFirst + type.pro - 1) : "";
        out += run(text(kTextCareerBefore) + name + text(kTextCareerAfter), kBodySize, kRed) + kBreak;
    }

    const int score = items::equipScore(record.extraStats, items::itemScore(type.desc1, type.position));
    out += run(FormatStr("%s %d", text(kTextScore), score), kBodySize, kScoreColour) + kBreak;

    out += run(type.attr, kBodySize, kWhite);
    // type.attr is the same for each piece of the type, so the growth from strengthening follows
    // it as a figure of its own.
    if (strengthen > 0) {
        const int base = items::strengthenBase(type.desc1);
        const auto grown = static_cast<float>(items::strengthenGrowth(base, strengthen, record.quality));
        out += run(FormatStr(" +%.1f", static_cast<double>(grown)), kBodySize, kGrownColour);
    }
    out += kBreak;

    if (items::isAppraised(appraisal)) {
        std::string name;
        // A separate statement, because the call fills name and the arguments of one FormatStr
        // call have no fixed order of evaluation. A slot without an appraisal row leaves name
        // empty and the line reads "+0.0".
        const float bonus = calcEquipProperty(type.position, record.quality, type.level, strengthen, appraisal,
                                              static_cast<unsigned>(record.itemTypeId), name);
        out += run(FormatStr("%s+%.1f", name, static_cast<double>(bonus)), kBodySize, kRed) + kBreak;
    }

    for (const auto& [stat, label] : kExtraStatLines) {
        const int value = record.extraStats[stat];
        if (value > 0) out += run(FormatStr("%s +%d", text(label), value), kBodySize, colour) + kBreak;
    }
    return out;
}

std::string getGemProperty(const unsigned* sockets, int count) {
    // Even without sockets the result is a line break, so the caller's next block still starts on
    // a new line.
    if (!sockets || count <= 0) return kBreak;
    BackpackMager* bag = BackpackMager::getInstance();
    std::string out;
    // Two passes keep the text lines together ahead of the icons. Both skip sockets holding 0, so
    // the icons follow the order of the lines.
    for (int i = 0; i < count; ++i) {
        const unsigned gem = sockets[i];
        if (gem == 0) continue;
        const int id = static_cast<int>(gem);
        // A gem without a kind text keeps its line, only with an empty stat name.
        const std::string statName = gemKindText(id) != 0 ? text(gemKindText(id)) : "";
        const std::string line = bag->getItemTypeDate(gem).name + " " + statName + " +" +
                                 std::to_string(items::gemBonusByLevel(gemLevel(id)));
        out += run(line, kBodySize, kGemColour) + kBreak;
    }
    const std::string folder = uiFolder("ICON");
    for (int i = 0; i < count; ++i) {
        if (sockets[i] == 0) continue;
        out += items::pictureCell(folder + bag->getItemTypeDate(sockets[i]).icon + ".png");
    }
    return out + kBreak;
}

float calcEquipProperty(int position, int quality, int itemLevel, int strengthenLevel, int appraisalLevel,
                        unsigned itemTypeId, std::string& name) {
    const std::optional<items::AppraisalRow> row = items::appraisalRow(position, itemTypeId);
    if (!row) return 0.0f;
    // The name is set before the bonus is worked out, so a piece that isn't appraised still yields
    // the property's name.
    name = text(row->nameText);
    return items::appraisalBonus(position, quality, itemLevel, strengthenLevel, appraisalLevel, itemTypeId);
}

void getGodItem(int position, int kind, std::string& name, std::string& description1, std::string& description2,
                bool fill, int multiplier) {
    // Kinds 1 and 2 describe one effect; only a piece with several entries has the second description.
    constexpr int kOneEffectKindFirst = 1, kOneEffectKindLast = 2;
    const bool withSecond = kind < kOneEffectKindFirst || kind > kOneEffectKindLast;
    // The number is written without trailing zeros and with six significant digits: base 1.5 with
    // multiplier 2 gives "3", with multiplier 3 "4.5". Without fill the "*" stays in the text.
    const auto filled = [fill, multiplier](const std::string& text, double base) {
        if (!fill) return text;
        const float value = static_cast<float>(multiplier) * static_cast<float>(base);
        return UiTools::replaceStr(text, "*", fmt::format("{:g}", static_cast<double>(value)));
    };
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM fuwen WHERE pos = ?1 and type = ?2");
    command->set_integer32(1, position);
    command->set_integer32(2, kind);
    c_sql_table* table = db.create_table();
    // Every row found overwrites the texts: with several, the last one counts.
    while (table->retrieve_row()) {
        name = table->get_text(table->get_index("name"));
        description1 =
            filled(table->get_text(table->get_index("desc1")), table->get_double(table->get_index("defaultv1")));
        if (withSecond)
            description2 =
                filled(table->get_text(table->get_index("desc2")), table->get_double(table->get_index("defaultv2")));
    }
    // The table is destroyed before the operation it was read from is ended. There is no early
    // return above, so both are released when no row was found too.
    db.destroy_table(table);
    db.end_operation(command);
}
