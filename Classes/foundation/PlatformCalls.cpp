/*
 * Turns each game request into a static call on the platform class, named by a method name and a
 * JNI signature. Requests without a result are sent and forgotten. Queries get an optional answer
 * back and replace an absent one with a fixed fallback, so callers receive a plain value in either
 * case. No state is kept between calls.
 */
#include "foundation/PlatformCalls.h"

#include "engine/platform/Bridge.h"

namespace platform_calls {
namespace {

using engine::platform::call;

// The fallbacks differ by query: a missing platform type is -1, but a missing platform is 0, so
// the two results cannot share one test.
constexpr int kNoPlatformType = -1;
constexpr int kNoUpdateAnswer = -1;
constexpr int kPlatformDoesNotDecide = -1;
constexpr int kNoPlatform = 0;
constexpr int kChinese = 1;

// JNI signatures: the parameter types stand in the parentheses and V means no result. The number
// and types of the arguments passed to call must match the signature.
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kFourTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

void showLogin() { call("login", "()V"); }
void showLogin2(int kind) { call("login2", "(I)V", kind); }
void logout() { call("logout", "()V"); }
int getPlatformType() { return call<int>("getPlatformType", "()I").value_or(kNoPlatformType); }
void showPay(int item) { call("pay", "(I)V", item); }
void downloadServerList(const std::string& zoneHost) { call("downloadServerList", kText, zoneHost); }
void AND_dowZoneList() { call("dowZoneList", "()V"); }
void selectRole(const std::string& report) { call("selectRole", kText, report); }
int onUpdataApk() { return call<int>("onUpdataApk", "()I").value_or(kNoUpdateAnswer); }
void backKeyPressed() { call("backKeyPressed", "()V"); }
void And_showPlatformMsgBox(const std::string& text) { call("showPlatformMsgBox", kText, text); }
// An empty text may mean that no answer came or that the platform returned an empty one; the
// caller cannot tell them apart.
std::string getPriceListAND() { return call<std::string>("getPriceListAND", "()Ljava/lang/String;").value_or(""); }
int AND_isMunsc() { return call<int>("isMunsc", "()I").value_or(kPlatformDoesNotDecide); }
void AND_onPurchase(const std::string& report) { call("setPurchase", kText, report); }
int AND_getPlatform() { return call<int>("getPlatform", "()I").value_or(kNoPlatform); }
int AND_getLanguage() { return call<int>("getLanguage", "()I").value_or(kChinese); }
void AND_gameLogin(const std::string& user, const std::string& password) {
    call("gameLogin", kTwoTexts, user, password);
}
void AND_gameReg(const std::string& user, const std::string& password, const std::string& confirmation) {
    call("gameReg", kThreeTexts, user, password, confirmation);
}
void AND_gameBinding(const std::string& user, const std::string& password, const std::string& guest, int serverId) {
    // The signature declares four strings, so the number has to become text first: server 12 is
    // sent as "12".
    call("gameBinding", kFourTexts, user, password, guest, std::to_string(serverId));
}
// Accepts and ignores its argument; the platform side is not called.
void startUserCenter(int) {}

}  // namespace platform_calls
