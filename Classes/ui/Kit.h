#pragma once
// Makes the engine build the game's own label wherever it makes a text label (scene files, control buttons), and
// gives every rich-text label the ring that keeps dark text readable on the game's dark panels.
namespace ui {
void installKit();
}
