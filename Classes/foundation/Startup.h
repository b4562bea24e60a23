#pragma once
// The rules of start-up that stand apart from the application object: the copies into the writable folder and the
// design resolution for the device's shape.
#include "engine/base/Geometry.h"

#include <string>

// Copies a packaged file (the resource pack first, then the package) into the writable folder. Unless forced, a
// copy of the same size counts as up to date and stays; forced, a copy of the same bytes stays. With an entry, the copy
// is then read as a zip archive and that member is written beside it. False when nothing could be read or written.
bool copyFile(const std::string& name, bool force, const std::string& entry = {});

struct DesignResolution {
    engine::Size design;        // points, always 480 wide
    engine::Size screenOffset;  // 0 wide; the design height less 850 (0, or negative)
};

// 480 x 850 below a height-to-width ratio of 1.45 and from 850/480 up, shown whole with bars; in between 480 wide
// and as tall as the frame's shape, so that the design fills the frame.
DesignResolution designResolutionFor(engine::Size frame);
