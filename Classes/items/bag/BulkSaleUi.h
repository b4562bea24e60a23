#pragma once
// Bulk sale (tag 35): the number of bag pieces of each quality 1-4 and a button that sells all of one quality. The
// server decides what goes and pays; one sale is under way at a time.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

class BulkSaleUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // The latch: false while a sale is under way. It lives with the bag manager, which clears it when it sends.
    virtual bool getisSellItem() const;
    virtual void setisSellItem(bool allowed);

    // The line of the quality sold last shows 0; nothing while the dialog is closed.
    static void reset();
};

class BulkSaleUiLayer : public ui::Screen<BulkSaleUiLayer> {
public:
    static constexpr int kQualities = 4;

    void updataData();
    void reset();
    void setLabel(int tag, int textId, int count);
    void onSellItem(int filter);
    int lastQuality() const { return lastQuality_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onMaiChu1Btn(engine::Node*) { onSellItem(kFilterFirst); }
    void onMaiChu2Btn(engine::Node*) { onSellItem(kFilterFirst + 1); }
    void onMaiChu3Btn(engine::Node*) { onSellItem(kFilterFirst + 2); }
    void onMaiChu4Btn(engine::Node*) { onSellItem(kFilterFirst + 3); }
    void onCloseBtn(engine::Node*);
    void onSaleDone(bool sold);

    static constexpr int kFilterFirst = 11;
    static constexpr int kNoQuality = -1;
    int lastQuality_ = kNoQuality;
};
