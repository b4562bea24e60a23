#pragma once
// The facade of one screen: created once, kept for the whole run, and asked by the screen manager to build the
// screen's layer each time the screen is shown.
#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <set>
#include <string>

class UiInterface {
public:
    virtual ~UiInterface() = default;

    // Builds the screen's root node from its scene file; null when the file cannot be read.
    virtual engine::Ref<engine::Node> openUi() = 0;
    virtual void closeUi() {}
    // True: closing destroys the layer. False: closing parks it off the screen, and the same layer comes back.
    virtual bool canClose() { return true; }
    // True: the manager anchors and positions the layer. False: the screen places itself.
    virtual bool isSetPos() { return true; }
    virtual int getZOrder() { return 1; }
    virtual int getType() { return type_; }
    virtual void setType(int type) { type_ = type; }

    // The sprite sheets that the screen's scene file loaded, replaced at each build.
    std::set<std::string>& sheets() { return sheets_; }
    bool isOpen() const { return open_; }

private:
    friend class UiMger;
    int type_ = 0;
    bool open_ = false;
    std::set<std::string> sheets_;
};
