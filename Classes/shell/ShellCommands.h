#pragma once
// The command ids of the login road, the world's chat and fishing, and the mail store. Pure: the stand-in server
// answers the same ids.
namespace Command {
enum : int {
    GuestAccount = 1002,  // a new game account of the game server's own
    Login = 1004,         // the login: session, user id, server time, offline gains
    CreateRole = 1005,    // a new role on the chosen server
    RoleSummary = 1008,   // the role's identity, currencies and progress
    ActivityList = 3012,  // the activity centre's list (sent with the money refresh)
    Fishing = 9001,       // a cast of the rod: the fish and the coins left
    ChatSend = 9203,      // a line to the world or the guild channel
    ChatList = 9204,      // both channels' recent lines, with a stamp that changes with them
    MailList = 9302,
    DeleteMail = 9303,
};
}  // namespace Command

namespace login_result {
// Reply 1004: a success whose account has no role on the chosen server yet.
inline constexpr int kNoRole = 1005;
}  // namespace login_result
