#pragma once
// The accounts that the settings remember (section "login"): the game account of the current zone ("_User" and
// "_Prase" for the zone "cn", "_User_<zone>" and "_Prase_<zone>" for the others) and the platform account that the
// account service answered last ("_gameUsername", "_gamePassword"). Passwords are sealed by the settings themselves.
#include <string>

namespace remembered {

struct Account {
    std::string user;
    std::string password;
    bool empty() const { return user.empty() && password.empty(); }
};

std::string gameUserKey();
std::string gamePasswordKey();

Account gameAccount();
void setGameAccount(const Account& account);  // not flushed
void forgetGameAccount();                     // not flushed

Account platformAccount();
void setPlatformAccount(const Account& account);  // not flushed

}  // namespace remembered
