#pragma once
// Appraisal (screen tag 94): one piece with its property sheet, a note and the appraise button. Each try uses one
// appraisal stone; the server answers with the piece's new appraisal level (0-4), 0 being a failed try. Closing asks
// again for whatever holds the piece, so the page and the tip show the new level.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

#include <string>

class JianDingUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setData(const std::string& UserItemID);
};

class JianDingUiLayer : public ui::Screen<JianDingUiLayer> {
public:
    void setData(const std::string& UserItemID);
    void sendJDEquip(const std::string& UserItemID);
    int onJDEquip(CMemoryStream* stream);
    void onJianDingBtn();
    void onCloseBtn();

    const std::string& itemId() const { return itemId_; }
    const std::string& propertyText() const { return propertyText_; }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    std::string itemId_;
    std::string propertyText_;
    engine::RichLabel* propLabel_ = nullptr;
    engine::RichLabel* noteLabel_ = nullptr;
};
