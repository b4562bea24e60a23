// Gift codes (1003): a few codes that every role may use once. The reply names the text that the client shows
// (60114 + k) beside the role's new coin and diamond totals.
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/shop/ShopArea.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace server::shop {

namespace {

constexpr int kCmdGiftCode = 1003;
constexpr const char* kFieldCode = "SN";
constexpr int kResultUnknownCode = 31;
constexpr int kResultCodeUsed = 32;
constexpr const char* kTextUnknownCode = "That gift code is not known.";
constexpr const char* kTextCodeUsed = "You have already used that gift code.";

struct GiftCode {
    std::string_view code;
    int text;  // the client shows text 60114 + this
    int coins;
    int diamonds;
};
constexpr GiftCode kCodes[] = {
    {"VODRA-WELCOME", 1, 50000, 100},
    {"VODRA-GEMS", 2, 0, 200},
    {"VODRA-GOLD", 3, 200000, 0},
};

// Matching ignores case: "vodra-gems" becomes "VODRA-GEMS". The codes in kCodes must therefore be
// written in capitals, or nobody could match them. The lambda takes an unsigned char because
// std::toupper is undefined for negative values, which a plain char can hold for bytes above 127.
std::string normalised(std::string code) {
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return code;
}

// Both refusals come before the first write, so a refused code leaves neither a used mark nor a
// changed role.
void useCode(Context& c) {
    const std::string typed = normalised(c.request.getString(kFieldCode));
    const auto* found =
        std::find_if(std::begin(kCodes), std::end(kCodes), [&](const GiftCode& code) { return code.code == typed; });
    if (found == std::end(kCodes)) throw CommandError{kResultUnknownCode, kTextUnknownCode};
    Statement used = c.db.prepare("SELECT 1 FROM gift_codes_used WHERE uid = ? AND code = ?");
    used.bind(1, c.userId).bind(2, typed);
    if (used.step()) throw CommandError{kResultCodeUsed, kTextCodeUsed};
    // The capitalised text is what gets stored, so the same code typed in another case finds this
    // row and is refused. The primary key (uid, code) holds the same rule in the table: one use
    // for each role and code.
    c.db.prepare("INSERT INTO gift_codes_used (uid, code) VALUES (?, ?)").bind(1, c.userId).bind(2, typed).run();
    items::RoleRow role = items::requireRole(c.db, c.userId);
    role.coins += found->coins;
    role.diamonds += found->diamonds;
    items::saveRole(c.db, role);
    // For VODRA-GEMS this sends 2, then the coins unchanged and the diamonds raised by 200.
    c.reply.putInt(found->text);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
}

}  // namespace

void registerGiftCodes(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS gift_codes_used (uid INTEGER NOT NULL, code TEXT NOT NULL, PRIMARY KEY (uid, "
        "code))");
    setup.commands.add(kCmdGiftCode, useCode);
}

}  // namespace server::shop
