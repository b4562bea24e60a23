#pragma once
// The screen manager: every screen's facade under its tag, which screens are open, and how a screen's layer is
// built from its scene file, added to the scene, positioned for the device's shape, parked or destroyed.
#include "ui/UiInterface.h"
#include "ui/UiTags.h"

#include "engine/scenefile/SceneReader.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Creates a layer or row class from a scene file: the factory that a loader map holds under the class's name.
template <class Layer>
struct zunoLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(Layer::create()); };
    }
};

class UiMger {
public:
    static UiMger& getInstance();

    // Registers every screen under its tag; a second call keeps the screens already registered.
    void init();
    void addUi(int tag, std::unique_ptr<UiInterface> ui);
    UiInterface* getUI(int tag) const;
    std::vector<int> registeredTags() const;
    template <class T>
    T* getUi(int tag) const {
        return dynamic_cast<T*>(getUI(tag));
    }
    bool isopenui(int tag) const;

    // The scene that screens go into: the driver's choice by its scene state, else the engine's running scene.
    engine::Node* getCurScene() const;
    void setCurSceneSource(std::function<engine::Node*()> source) { sceneSource_ = std::move(source); }
    engine::Node* getUInode(int tag) const;
    template <class T>
    T* getUiNode(int tag) const {
        return dynamic_cast<T*>(getUInode(tag));
    }
    engine::Size getFrameSize() const;

    void openui(int tag, bool = false);
    void closeui(int tag);
    void closeArrUi();
    void closeTGuideUi();
    void OpenUiToMianUi(int tag);

    engine::Ref<engine::Node> readUiFromCCBI(const std::string& name, engine::SceneReader::Loaders loaders,
                                             std::set<std::string>& sheets);
    void destroy();

    // Written once at launch: 0 wide, and as tall as the design height less 850 (0, or negative). The scene reader
    // hears it too, so that nodes anchored to an edge follow the visible design.
    void setScreenOffset(engine::Size offset);
    engine::Size screenOffset() const { return offset_; }
    // Where a positioned screen's layer stands once open: half the offset, or y -80 on a frame whose height is 1.45
    // to 1.5 times its width (the role creation and the server list excepted).
    engine::Vec2 placementOf(int tag) const;
    const std::set<int>& openTags() const { return open_; }

private:
    bool lowered(int tag) const;

    std::function<engine::Node*()> sceneSource_;
    std::map<int, std::unique_ptr<UiInterface>> registry_;
    std::set<int> open_;
    engine::Size offset_;
};
