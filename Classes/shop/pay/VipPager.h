#pragma once
// The VIP level pager: a level's privileges and rewards, paged from 0 to 15. The VIP window and the recharge
// window's privileges view both show one.
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

namespace engine {
class RichLabel;
}

class VipUiNode : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<VipUiNode> create() { return engine::make<VipUiNode>(); }
    void onSceneLoaded() override;
    void setIndex(int level);
    void onLBtn();
    void onRBtn();
    void setBtnVisible(int tag, bool on);
    int level() const { return level_; }

private:
    int level_ = 0;
    engine::RichLabel* privileges_ = nullptr;
};
