#pragma once
// The guild flag: a background picture and nine coloured parts over it, built from its own scene file. The my-guild,
// member, guild-war and world-cup screens show one; the flag editor changes one in place.
#include "social/guild/GuildRecords.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

namespace engine {
struct Touch;
}

class FlagNode : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<FlagNode> create();
    // A flag built from its scene file; null when the file does not hold one.
    static engine::Ref<FlagNode> openUi();

    void onSceneLoaded() override {}
    void setData(const _GuildFlag& flag);
    // One part (1-9) in one colour.
    void setSpriteFrame(int tag, int colour);
    _GuildFlag* getFlag() { return &flag_; }
    // The part under the touch, 1-9, or -1.
    int isBackTouch(const engine::Touch& touch) const;

private:
    _GuildFlag flag_;
};
