#pragma once
// The attribute sheet (tag 38): every attribute of one role record, the hero's or a mercenary's, as one scrolling
// page of rich text, with what the primary attributes feed, four combat shares worked out from the level, and the
// artifact texts of the worn pieces. It shows what its opener hands over and sends nothing.
#include "items/ItemRecords.h"
#include "items/RoleData.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>
#include <vector>

namespace engine {
class RichLabel;
class ScrollView;
}  // namespace engine

// The title frames of the skill orders.
enum eskillTile { kTileArena = 0, kTileFarming = 1 };

class MorePropertiesUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // Fills the shown sheet; nothing while it is not shown.
    static void setData(const roleData& role, const std::vector<equipItem>& equipment);
    static void setTile(eskillTile) {}

    // The sheet's markup for a record and its pieces (the layer shows it; tests read it).
    static std::string sheetMarkup(const roleData& role, const std::vector<equipItem>& equipment);
};

class MorePropertiesUiLayer : public ui::Screen<MorePropertiesUiLayer> {
public:
    void setData(const roleData& role, const std::vector<equipItem>& equipment);
    void setTile(eskillTile tile);
    void onCloseBtn(engine::Node* sender);

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    engine::ScrollView* scroll_ = nullptr;
    engine::RichLabel* sheet_ = nullptr;
};
