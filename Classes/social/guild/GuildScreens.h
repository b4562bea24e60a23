#pragma once
// What the guild screens share: opening a screen over another one so that it is served first, and the text-entry
// dialog with its answer connected.
#include "engine/scene/Node.h"

#include <string>

class inputUiLayer;

namespace guild_ui {

// Opens the screen and moves its touches in front of the screen that opened it: its layer at the opener's priority
// less 2, its buttons, menus and lists one further.
void openAbove(int tag, int openerPriority);

// The text-entry dialog with a title, a placeholder and, unless told otherwise, a cancel button; null when it cannot
// open. Connect its textSignal to the screen's handler: the connection ends with the screen.
struct Entry {
    std::string title;
    std::string placeholder;
    std::string prompt;
    int align = -1;  // -1 leaves the dialog's alignment
    bool cancel = true;
};
inputUiLayer* askText(const Entry& entry);

// The light plate behind a member's name, centred on the label; added before the labels, it lies under them. The
// member rows show names in pure red, which night blue swallows.
void addNameGround(engine::Node* row, engine::Vec2 centre);

// Texts by id.
std::string text(int id);
std::string uiText(int id);

}  // namespace guild_ui
