#pragma once
// The texts of the login road by id (table "string").

namespace shell_texts {

inline constexpr int kTextUpdateMessage = 60091;     // the update box: a newer app is ready
inline constexpr int kTextNoPlatformLogin = 100263;  // enter-game before the account service has signed in
inline constexpr int kTextLoginFailedA = 100264;     // the login-failed box's message, three parts
inline constexpr int kTextLoginFailedB = 100265;
inline constexpr int kTextLoginFailedC = 100266;
inline constexpr int kTextChooseServer = 100402;  // enter-game without a listed server
inline constexpr int kTextUpdateTitle = 100403;
inline constexpr int kTextEnterZone = 100425;  // the title of a zone's confirmation box
inline constexpr int kTextLoginFailedTitle = 100461;
inline constexpr int kTextLoginFailedOk = 100462;

}  // namespace shell_texts
