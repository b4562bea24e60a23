#pragma once
// The common build (tag 19): the one piece the forge offers, with its properties, the build value it wants against
// the value owned, and the free refreshes left today. Building spends build value; a refresh beyond the free ones
// costs diamonds. The smelting screen opens it in the main area.
#include "items/ItemRecords.h"
#include "ui/ItemNode.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

class CommonBuildUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the shown screen and does nothing while it is closed.
    static void setData(const comBuildInfo& offer);
    static void setNowAndWantValue(int want, int now);
    static void setTodayValue(int freeRefreshes);
    // Free refreshes left by today's count of refreshes.
    static int freeRefreshesLeft(int refreshedToday);
};

class CommonBuildUiLayer : public ui::Screen<CommonBuildUiLayer> {
public:
    void setData(const comBuildInfo& offer);
    void setNowAndWantValue(int want, int now);
    void setTodayValue(int freeRefreshes);

    const comBuildInfo& offer() const { return offer_; }
    int freeRefreshes() const { return freeRefreshes_; }

    void onRefreshBtn(engine::Node*);
    void onBuildBtn(engine::Node*);
    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);

    engine::RichLabel* propertyLabel_ = nullptr;
    comBuildInfo offer_;
    int freeRefreshes_ = 0;
};
