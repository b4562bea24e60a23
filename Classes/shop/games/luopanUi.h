#pragma once
// The two prize wheels of the activity centre: the fortune wheel (tag 74) with four stakes and three spins a day
// (3017), and the fishing wheel (tag 88), whose every sector pays lake pearls (3018, after a confirmation). The server
// picks the prize; the panel runs a highlight round the six sectors, slow at the start and the end, stops it on the
// prize and floats what was won.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class luopanUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class fishingActivityUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class luopanUiLayer : public ui::Screen<luopanUiLayer> {
public:
    virtual void runIndex(int sector);
    virtual void onBeginBtn(SpriteButton* button);
    virtual void setBeiLu(int stake);
    virtual void setBtnEnabled(bool enabled);
    // The prize of the sector where the spin stops, at the stake that was sent; kind -1 for none.
    virtual void getLunpanEnd(int& kind, int& count);
    virtual void onRefIndex(int unused);
    virtual void setRefIndex(int sector);
    virtual int onLunpan(CMemoryStream* stream);

    void onControlBtn(engine::Node* sender);
    void setLabel(int tag, int value);

    int currentSector() const { return current_; }
    int targetSector() const { return target_; }
    int stake() const { return stake_; }
    bool spinning() const { return stepsLeft_ > 0 && target_ != kNoTarget; }

    void onEnter() override;
    void onExit() override;

protected:
    static constexpr int kNoTarget = -1;

    void onLoaded() override;
    // What both wheels do once their scene file is read: the banner, the counts, the start button and its priority.
    void loadCommon(const char* banner);
    void keepCountsReadable();
    // Everything still queued of the spin is dropped, so that a closed panel is never stepped.
    void cancelSteps();

    int current_ = 0;
    int target_ = kNoTarget;
    int stepsLeft_ = 36;
    int totalSteps_ = 0;
    int stake_ = 1;
    int sentStake_ = 1;  // the stake of the spin that is out or running
};

class fishingActivityUiLayer : public luopanUiLayer {
public:
    static engine::Ref<fishingActivityUiLayer> create() { return engine::make<fishingActivityUiLayer>(); }
    void onBeginBtn(SpriteButton* button) override;
    void getLunpanEnd(int& kind, int& count) override;
    int onLunpan(CMemoryStream* stream) override;
    void onBegin();
    void onEnd();

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;
};
