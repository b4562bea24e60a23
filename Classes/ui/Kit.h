#pragma once
// Makes the engine build the game's own label wherever it makes a text label (scene files, control buttons).
namespace ui {
void installKit();
}
