#pragma once
// After a reply has written new currencies into the role: the status bar and the equipment page show them. It asks
// the server for nothing (unlike the login's refresh after a payment).
namespace social {
void showBalances();
}
