#pragma once
// The application object that the engine drives: made once, when the renderer first starts.
#include "engine/app/Director.h"

#include <memory>

std::unique_ptr<engine::AppDelegate> makeGameApp();
