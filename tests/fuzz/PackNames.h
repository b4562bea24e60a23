#pragma once
// The packaged names that the resource-pack seeds hold, and that the pack targets ask for.
#include <array>
#include <string_view>

namespace fuzz {

inline constexpr std::array<std::string_view, 4> kPackNames = {"package.ini", "Art/UI/mainui.ccbi", "texts/a.txt",
                                                               "Audio/se/hit.ogg"};

}  // namespace fuzz
