#pragma once
// The world's chat and fishing rules. Pure code: the stand-in server includes it too.

namespace world_rules {

// Chat types on the wire.
inline constexpr int kChatWorld = 2;
inline constexpr int kChatGuild = 3;

// The wooden rod costs coins by the role's level; the copper rod a fixed number of diamonds.
inline constexpr int kWoodenRod = 1;
inline constexpr int kCopperRod = 2;
inline constexpr int kCoinsPerLevel = 5000;
inline constexpr int kCopperRodDiamonds = 20;

constexpr int woodenRodCoins(int level) { return level * kCoinsPerLevel; }

}  // namespace world_rules
