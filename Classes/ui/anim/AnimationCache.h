#pragma once
// Turns ".bsprite" files into playable animations without stalling the frame. A caller hands over an effect's name
// and empty actions; a cached effect sets them up at once, otherwise the file is read, its picture is decoded on the
// cache's one worker thread, and a later frame makes the texture and the animations and sets up every action that
// is still in use. Entries are counted by their users.
#include "ui/anim/BSAnimate.h"
#include "ui/anim/BSPriteReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A cache entry: one animation per place of the run of ids from kFirstAnimationId (null where the file has none).
struct Animations {
    int useCount = 0;
    std::vector<engine::Ref<BSAnimation>> animations;
};
using AnimationMap = std::map<std::string, Animations>;

// An entry to release.
struct AnimsUsed {
    eAnimsType kind;
    std::string name;
};

class AnimationCache {
public:
    // Animation ids of an effect file start here; the n-th action plays the n-th id.
    static constexpr int kFirstAnimationId = 0x3000;

    // The first access starts the decode thread.
    static AnimationCache& getInstance();
    ~AnimationCache();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Both return 1 when the effect was cached and the actions are set up now, 0 when they will be later.
    int getSpecialEffect(int, const std::string& name, const std::vector<BSAnimate*>& actions);
    int addSpecialEffect(int, const std::string& name, const std::vector<BSAnimate*>& actions);
    // Reads the file on this thread and queues its picture; a request for a name in flight joins that reader.
    void createAnisFromFile(const std::string& path, const std::string& name, eAnimsType kind,
                            std::vector<BSAnimate*> actions, int firstZ, int secondZ);

    // Once per frame, from the game driver: turns at most one decoded picture into animations.
    void update(float dt);

    void releaseSpecislEffect(const std::string& name);
    void releaseAnims(eAnimsType kind, const std::string& name);
    void releaseAnims(std::vector<AnimsUsed>& used);
    // Releases the unused entries 5 frames from now and purges their textures 5 frames later.
    void releaseUnUsedAnims();
    bool checkAndReleaseAllAnis();
    void releaseAllAnim();
    // Stops and joins the decode thread, then releases everything. A later request starts the thread again.
    void close();

    // n new actions; without autoReleased each also carries a reference that releaseDefList gives back.
    static void createDefList(int n, std::vector<BSAnimate*>& out, bool autoReleased);
    static void releaseDefList(std::vector<BSAnimate*>& list);

    // Null, with an assertion line, for a kind that is not served.
    const AnimationMap* getAnimationMap(eAnimsType kind) const;

private:
    AnimationCache();
    struct State;
    std::unique_ptr<State> state_;
};
