#pragma once
// Short visual effects played on any node: a new sprite added to the given parent runs a frame animation. Sheet
// effects take the frames <name>01, <name>02, ... of the sheet <name> in the effects folder and are played once or
// forever; sprite-animation effects play a ".bsprite" file through the animation cache. The player counts the users
// of each sheet it loaded and unloads the sheet when its last one-shot effect has ended.
#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"

#include <list>
#include <map>
#include <string>

class AnimationPlayer {
public:
    struct AnimMapInfo {
        std::string name, folder;
        int useCount = 1;
    };

    static AnimationPlayer& getInstance();

    // Plays the sheet once; the sprite is removed just after the animation's length.
    void runAnimInfo(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder);
    // Counts one more user of the sheet (loading it for the first) and gives its animation and length in seconds.
    engine::ActionRef addAnim(const std::string& folder, const std::string& name, float* length);
    // Plays the sheet forever at `delay` seconds a frame; the sprite lives as long as its parent keeps it.
    void runAnimInfoLp(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder, float delay,
                       float scale);
    // Plays a ".bsprite" effect after `delay` seconds, for `duration` seconds (its own length when 0), or forever.
    void runAnimation(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder, float delay,
                      float duration, bool loop);
    void releaseAnim(const std::string& name);

    // Once per frame while the world is up: ends the effects whose time is over.
    void update(float dt);
    // Forgets every effect and sheet count, as when the world closes.
    void clear();

    const std::map<std::string, AnimMapInfo>& sheets() const { return sheets_; }
    size_t spriteAnimationCount() const { return animations_.size(); }
    size_t sheetEffectCount() const { return effects_.size(); }

private:
    AnimationPlayer() = default;
    static std::string folder();

    struct SpriteAnimation {
        engine::Ref<engine::Sprite> sprite;
        std::string name;
        float remaining;
        bool loop;
    };
    struct SheetEffect {
        engine::Ref<engine::Sprite> sprite;
        std::string name;
        float remaining;
    };
    std::list<SpriteAnimation> animations_;
    std::list<SheetEffect> effects_;
    std::map<std::string, AnimMapInfo> sheets_;
};
