#pragma once
// The honour store's refresh price by the refreshes already made today.
namespace honor_rules {

constexpr int refreshPrice(int refreshesToday) {
    return refreshesToday <= 0 ? 10 : refreshesToday <= 2 ? 30 : refreshesToday <= 4 ? 80 : 150;
}

}  // namespace honor_rules
