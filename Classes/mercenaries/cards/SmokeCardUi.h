#pragma once
// The card draw (screen tag 71): a single draw or ten paid with coins, a premium single or ten paid with diamonds,
// the four prices, the luck line and a card back hopping across the screen. A draw's reply opens the reveal (70)
// over it.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

class SmokeCardUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the open screen and does nothing while it is closed. The open screen follows the luck of each
    // draw's reply itself.
    static void setXingYunZhi(unsigned luck, unsigned cap);
    static void setComGond(unsigned coins);
    static void setCom10Gond(unsigned coins);
    static void setGodGond(unsigned diamonds);
    static void setGod10Gond(unsigned diamonds);
    static void updataZuanShi();
    // The close button in world coordinates; empty while the screen is closed.
    static engine::Rect getCloseBtnPos();
};

// The premium ten draw's price today.
int __getgodZuan();

class SmokeCardUiLayer : public ui::Screen<SmokeCardUiLayer> {
public:
    void setXingYunZhi(unsigned luck, unsigned cap);
    void setComGond(unsigned coins);
    void setCom10Gond(unsigned coins);
    void setGodGond(unsigned diamonds);
    void setGod10Gond(unsigned diamonds);
    void updataZuanShi();
    engine::Rect getCloseBtnPos() const;
    void setLableStr(int tag, const std::string& text);
    void setGod10AndCoin(unsigned price);
    void onActoinFunc();

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(SpriteButton*);
    void onComSmokeBtn(SpriteButton*);
    void onComSmoke10Btn(SpriteButton*);
    void onGodSmokeBtn(SpriteButton*);
    void onGodSmoke10Btn(SpriteButton*);
    void onLuck(int luck, int cap);
    engine::Node* part(int tag) const;

    engine::Vec2 cardStart_;
    engine::RichLabel* luckLabel_ = nullptr;
};
