#pragma once
// What the friendship commands share with the game server: command ids, field names and the fixed numbers of their
// layouts. Pure code: the stand-in server includes it too.
namespace social {

inline constexpr int kCmdFriendList = 9101;
inline constexpr int kCmdAddFriend = 9103;
inline constexpr int kCmdDeleteFriend = 9104;
inline constexpr int kCmdAnswerFriend = 9105;

inline constexpr const char* kFieldFriendType = "FriendType";
inline constexpr const char* kFieldPageIndex = "PageIndex";
inline constexpr const char* kFieldPageSize = "PageSize";
inline constexpr const char* kFieldFriendIdAdd = "FriendID";     // 9103 and 9104
inline constexpr const char* kFieldFriendIdAnswer = "FriendId";  // 9105
inline constexpr const char* kFieldOps = "Ops";

// The two lists of request 9101, and the kind that each record of its reply carries.
inline constexpr int kFriendTypeFriends = 1;
inline constexpr int kFriendTypeApplications = 4;
inline constexpr int kFriendsPageSize = 35;
inline constexpr int kApplicationsPageSize = 12;

// 9105 "Ops".
inline constexpr int kOpsIgnore = 0;
inline constexpr int kOpsAccept = 1;

}  // namespace social
