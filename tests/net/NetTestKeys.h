#pragma once
// The keys that the network tests bring: never the game's own.
#include "net/NetKeys.h"

namespace net_test {
inline const net::Keys kKeys{"0123456789ABCDEF0123456789ABCDEF", "Ab3=xY9z"};
}
