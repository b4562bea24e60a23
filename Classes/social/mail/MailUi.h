#pragma once
// The mail box (tag 11) over the mail store: one row per mail, answered or deleted from the row; and the reply
// window (tag 30), which writes one short mail (9301) to a friend.
//
//   UiMger::getInstance().openui(kTagMailUi);
//   for (const mailNode& mail : MailStore::getInstance().inbox()) MailUi::addItem(mail, false);
//   UiMger::getInstance().openui(kTagRaplyUi);
//   RaplyUi::setRoleId(friendId);
//   RaplyUi::setName(friendName);
#include "shell/MailStore.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <string>
#include <vector>

namespace mail {
inline constexpr unsigned kNoMail = 0xFFFFFFFFu;
inline constexpr std::size_t kReplyLimit = 120;  // bytes of a reply
inline constexpr int kTypePlayer = 2;
inline constexpr int kTypeSystem = 3;
// The body's markup: a player's text is shown literally, a system mail keeps its markup.
std::string bodyMarkup(int type, const std::string& body);
}  // namespace mail

class MailUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // Each does nothing while the mail box is not shown.
    static void addItem(const mailNode& mail, bool read);
    static void popItem(unsigned id);
};

class MailItemUi : public engine::Node, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    static engine::Ref<MailItemUi> create() { return engine::make<MailItemUi>(); }
    // A new row from its scene file; null when the file yields none.
    static engine::Ref<MailItemUi> openui();

    void setData(const mailNode& mail);
    void setRead(bool read);
    void setSelect(bool selected);
    void setMailDoc(const std::string& markup);
    float get_height() const;
    bool onTouch(const engine::Touch& touch) const;
    unsigned mailId() const { return id_; }
    bool isRead() const { return read_; }

    void onSceneLoaded() override;
    std::function<void(engine::Node*)> resolveSelector(std::string_view name) override;

private:
    void onHuiFuBtn(engine::Node*);
    void onShanChuBtn(engine::Node*);

    unsigned id_ = mail::kNoMail;
    int type_ = 0;
    std::string senderId_;
    std::string senderName_;
    bool read_ = false;
    engine::RichLabel* body_ = nullptr;
};

class MailUiLayer : public ui::Screen<MailUiLayer> {
public:
    void addItem(const mailNode& mail, bool read);
    void popItem(unsigned id);
    void updateHeight();
    MailItemUi* getMailItem(unsigned id) const;
    bool isVecItemId(unsigned id) const { return getMailItem(id) != nullptr; }
    const std::vector<MailItemUi*>& rows() const { return rows_; }
    unsigned selectedId() const { return selected_; }
    engine::ScrollView* scrollView() const { return scroll_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::Vec2 touchStart_;
    engine::Node* container_ = nullptr;
    std::vector<MailItemUi*> rows_;
    engine::ScrollView* scroll_ = nullptr;
    unsigned selected_ = mail::kNoMail;
};

class RaplyUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // Both do nothing while the window is not shown; callers open it first, then set the id, then the name.
    static void setRoleId(const std::string& userId);
    static void setName(const std::string& name);
};

class RaplyUiLayer : public ui::Screen<RaplyUiLayer>, public HtmlTextFieldDelegate {
public:
    void setRoleId(const std::string& userId) { roleId_ = userId; }
    void setName(const std::string& name);
    const std::string& roleId() const { return roleId_; }
    HtmlTextField* field() const { return field_; }
    void onReplyBtn(engine::Node*);

    void onEnter() override;

    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override;
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char* text, int length) override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    std::string roleId_;
    HtmlTextField* field_ = nullptr;
};
