#pragma once
// The VIP window (tag 34) and its level pager, which the recharge window shows as its privileges view.
#include "shop/ShopRules.h"
#include "ui/UiInterface.h"

#include <vector>

class VipUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

// The recharge total needed for a VIP level; 0 outside 1 to 15.
int _getVipZuan(int level);
// The rewards of a VIP level; none outside 1 to 15.
std::vector<shop::Reward> _getVipJiangLi(int level);
