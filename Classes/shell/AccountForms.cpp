/*
 * Runs the three account forms (login, registration, binding) on one shared base. Each form
 * describes its captions, fields and tap areas in layout(); onSceneLoaded turns that table into
 * texts, input fields and priorities, then lets the form connect its buttons in onFormLoaded.
 * Touches go through touchBegan, which moves the keyboard from field to field and keeps focused_
 * in step with it. The button handlers read the fields back by tag and hand the texts to the
 * AccountUi window, which does the actual work.
 */
#include "shell/AccountForms.h"

#include "foundation/StringMgr.h"
#include "shell/AccountUi.h"
#include "shell/Login.h"
#include "shell/RememberedAccount.h"
#include "shell/ServerListUi.h"
#include "shell/SeverList.h"
#include "ui/SpriteButton.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace {

constexpr int kFormPriority = -4;    // after the buttons, before the server list below
constexpr int kButtonPriority = -5;  // the buttons and the login form's touch labels
constexpr int kFieldFontSize = 16;
constexpr float kFieldGap = 10;     // from a caption's right edge to its field
constexpr int kFieldAlignment = 2;  // right
constexpr float kTouchLabelGrowth = 30;

constexpr int kGrey = 0x898989;
constexpr int kRegisterColour = 0x7c9bd3;
constexpr int kGuestColour = 0xc7c59b;
constexpr int kOfferColour = 0x7a81b9;

// Keys into StringMgr; the layouts carry the key, and the text itself is looked up when the form
// loads.
constexpr int kTextAccount = 2039;
constexpr int kTextPassword = 2040;
constexpr int kTextConfirm = 2041;
constexpr int kTextCreateAccount = 2042;
constexpr int kTextPlayAsGuest = 2043;
constexpr int kTextBindOffer = 2044;

constexpr const char* kHomeZone = "cn";
constexpr const char* kGameAccountChannel = "0";

engine::Color3 rgb(int colour) { return engine::Color3::fromRgb(static_cast<uint32_t>(colour)); }

}  // namespace

// ---- the shared operations

bool AccountNode::attachWithIME(int tag) {
    // The cast gives null both for a missing child and for a child of another type, so a wrong tag
    // means false here, and an empty text or no effect in the helpers below.
    auto* field = dynamic_cast<HtmlTextField*>(getChildByTag(tag));
    return field && field->attachWithIME();
}

bool AccountNode::detachWithIME(int tag) {
    auto* field = dynamic_cast<HtmlTextField*>(getChildByTag(tag));
    return field && field->detachWithIME();
}

std::string AccountNode::getFieldText(int tag) {
    auto* field = dynamic_cast<HtmlTextField*>(getChildByTag(tag));
    return field ? field->getString() : std::string();
}

void AccountNode::setFieldText(int tag, const std::string& text) {
    if (auto* field = dynamic_cast<HtmlTextField*>(getChildByTag(tag))) field->setString(text);
}

void AccountNode::setLabelStr(int tag, const std::string& text, int colour) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) {
        label->setString(text);
        label->setColor(rgb(colour));
    }
}

void AccountNode::setLabelColor(int tag, int colour) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setColor(rgb(colour));
}

// Places a new input field to the right of its caption. Without the caption there is no position
// to derive, so no field is made and the caller gets null.
HtmlTextField* AccountNode::createField(int labelTag, int fieldTag, const char* placeholder, int fontSize,
                                        bool secure) {
    engine::Node* label = getChildByTag(labelTag);
    if (!label) {
        engine::log::warn("an account form has no caption {} for its field {}", labelTag, fieldTag);
        return nullptr;
    }
    auto field = HtmlTextField::textFieldWithPlaceHolder(placeholder ? placeholder : "", "", float(fontSize));
    // The caption's position counts as its left edge, and its width is scaled because the content
    // size is not: x 100, width 60 and scale 1.5 put the field at 100 + 90 + 10 = 200.
    field->setPosition(label->position().x + label->contentSize().width * label->scaleX() + kFieldGap,
                       label->position().y);
    // Anchored at the middle of its left edge, the field extends rightwards from that x and is
    // centred on the caption's y.
    field->setAnchorPoint({0, 0.5f});
    field->setTag(fieldTag);
    field->setSecureTextEntry(secure);
    field->setColor({255, 255, 255});
    field->setFontSize(float(fontSize));
    field->setHorizontalAlignment(kFieldAlignment);
    return static_cast<HtmlTextField*>(addChild(field));
}

// ---- what the forms share

void AccountForm::show() {
    // Showing and hiding change just x; the height given by the scene is kept. No field has the
    // keyboard until one is tapped.
    setPosition(0, position().y);
    focused_ = kNoField;
}

// Moves the form right by a full window width instead of making it invisible, and closes the
// keyboard if one of its fields still holds it.
void AccountForm::hide() {
    setPosition(engine::Director::instance().winSize().width, position().y);
    if (focused_ != kNoField) detachWithIME(focused_);
}

// The order matters: layout_ must be filled before anything reads it, captions need their texts
// before createField measures their width, and onFormLoaded comes last because forms work with the
// finished captions and fields there.
void AccountForm::onSceneLoaded() {
    focused_ = kNoField;
    layout_ = layout();
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    if (layout_.touchLabelsFirst) UiTools::setAllChildernPriority<TouchLabel>(this, kButtonPriority);
    StringMgr& texts = StringMgr::getInstance();
    for (const Caption& caption : layout_.captions)
        setLabelStr(caption.tag, texts.getString2(caption.text), caption.colour);
    // The table lists a field's own tag first, whereas createField takes the caption's tag first.
    // The form becomes the delegate of each field created, so that the editing callbacks below
    // reach it.
    for (const Field& entry : layout_.fields) {
        if (HtmlTextField* field = createField(entry.caption, entry.tag, "", kFieldFontSize, entry.secure))
            field->setDelegate(this);
    }
    onFormLoaded();
}

void AccountForm::onEnter() {
    AccountNode::onEnter();
    // Handles just the beginning of a touch. At -4 the form comes after its buttons at -5, so a
    // tap on a button is offered to the button first.
    setTouchHandler(kFormPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

// The keyboard is released while the form is still in the scene, before the base class leaves it.
void AccountForm::onExit() {
    if (focused_ != kNoField) detachWithIME(focused_);
    AccountNode::onExit();
}

// A tap on a visible tap area opens that area's field; a tap elsewhere closes the keyboard. The
// result depends on the form's own bounds alone, not on whether an area was hit.
bool AccountForm::touchBegan(engine::Touch& touch) {
    const auto area = std::find_if(layout_.areas.begin(), layout_.areas.end(), [&](const TapArea& a) {
        const engine::Node* node = getChildByTag(a.area);
        return node && node->isVisibleInTree() && node->containsWorldPoint(touch.location);
    });
    // The old field lets go before the new one attaches. focused_ is set last, because the detach
    // callback resets it, and it stays kNoField when the field refuses the keyboard.
    if (focused_ != kNoField) detachWithIME(focused_);
    focused_ = kNoField;
    if (area != layout_.areas.end() && attachWithIME(area->field)) focused_ = area->field;
    return containsWorldPoint(touch.location);
}

// Whichever way the editing ended, the record is cleared, so that hide, onExit and the next tap do
// not detach the field a second time.
bool AccountForm::onTextFieldDetachWithIME(HtmlTextField*) {
    focused_ = kNoField;
    return false;
}

bool AccountForm::onTextFieldInsertText(HtmlTextField* field, const char* text, int length) {
    // The input method hands over the whole edited text; a line feed ends the editing.
    bool enter = false;
    const std::string typed = typedText(text, length, enter);
    if (enter) {
        field->detachWithIME();
        focused_ = kNoField;
    }
    // Runs after a line feed too, so the text that came with it is kept. It replaces the field's
    // content rather than adding to it, since the whole text was handed over.
    field->setString(__getStrLen(typed, kFieldWidth));  // an empty text stays empty
    return true;
}

bool AccountForm::onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) {
    field->setString(withoutLast(field->getString(), length));
    return true;
}

// Connects a button of the scene to a handler of the concrete form. Form must be the object's real
// class, because the static_cast is unchecked. A missing button is logged and the form goes on
// without it.
template <class Form>
void AccountForm::onButton(int tag, void (Form::*handler)(SpriteButton*)) {
    if (auto* button = dynamic_cast<SpriteButton*>(getChildByTag(tag)))
        button->clicked.connect(static_cast<Form*>(this), handler);
    else
        engine::log::warn("an account form has no button {}", tag);
}

template <class Form>
void AccountForm::onTouchLabel(int tag, void (Form::*handler)(TouchLabel*, bool)) {
    if (auto* label = dynamic_cast<TouchLabel*>(getChildByTag(tag)))
        label->tapped.connect(static_cast<Form*>(this), handler);
    else
        engine::log::warn("an account form has no touch label {}", tag);
}

// ---- login

AccountForm::Layout DengLuNode::layout() const {
    // In order: captions (tag, text key, colour), fields (tag, caption, secure), tap areas (area,
    // field). The closing true raises the touch labels to the buttons' priority, as this form has
    // two labels that act like buttons.
    return {{{kUserCaption, kTextAccount, kGrey},
             {kPasswordCaption, kTextPassword, kGrey},
             {kRegisterLabel, kTextCreateAccount, kRegisterColour},
             {kGuestLabel, kTextPlayAsGuest, kGuestColour}},
            {{kUserField, kUserCaption, false}, {kPasswordField, kPasswordCaption, true}},
            {{kUserArea, kUserField}, {kPasswordArea, kPasswordField}},
            true};
}

void DengLuNode::onFormLoaded() {
    onButton(kLoginButton, &DengLuNode::onLoginBtn);
    onTouchLabel(kRegisterLabel, &DengLuNode::onZhuCeBtn);
    onTouchLabel(kGuestLabel, &DengLuNode::onYouKeBtn);

    // The login fields start with the remembered platform account, a separate record from the game
    // account that decides about guest play below.
    const remembered::Account platform = remembered::platformAccount();
    setUser(platform.user);
    setPwr(platform.password);

    for (int tag : {kRegisterLabel, kGuestLabel}) {
        if (engine::Node* label = getChildByTag(tag)) {
            const engine::Size size = label->contentSize();
            label->setContentSize({size.width, size.height + kTouchLabelGrowth});  // a taller tap area
        }
    }
    // Guest play is offered when the current server's zone is "cn" and a game account with a
    // password is remembered. This is decided once, as the form loads.
    const bool guest =
        SeverList::getInstance()->getCurSer().zoneName == kHomeZone && !remembered::gameAccount().password.empty();
    if (auto* label = dynamic_cast<TouchLabel*>(getChildByTag(kGuestLabel))) {
        label->setVisible(guest);
        label->setEnabled(guest);
    }
}

void DengLuNode::onLoginBtn(SpriteButton*) {
    const std::string user = getFieldText(kUserField), password = getFieldText(kPasswordField);
    // With either text empty the tap does nothing and shows no message; without an open window the
    // login is dropped just as quietly.
    if (user.empty() || password.empty()) return;
    if (AccountUi* window = AccountUi::getObj()) window->login(user, password);
}

void DengLuNode::onZhuCeBtn(TouchLabel*, bool) { AccountUi::showNode(AccountUiLayer::kRegisterForm); }

void DengLuNode::onYouKeBtn(TouchLabel*, bool) { AccountUi::gameReg(); }

// ---- registration

AccountForm::Layout ZhuCeNode::layout() const {
    return {{{kUserCaption, kTextAccount, kGrey},
             {kPasswordCaption, kTextPassword, kGrey},
             {kConfirmCaption, kTextConfirm, kGrey}},
            {{kUserField, kUserCaption, false},
             {kPasswordField, kPasswordCaption, true},
             {kConfirmField, kConfirmCaption, true}},
            {{kUserArea, kUserField}, {kPasswordArea, kPasswordField}, {kConfirmArea, kConfirmField}}};
}

void ZhuCeNode::onFormLoaded() {
    onButton(kRegisterButton, &ZhuCeNode::onRegBtn);
    onButton(kBackButton, &ZhuCeNode::onFanHuiBtn);
}

// Checks just that all three texts are filled in. The password and its confirmation are not
// compared here; both go to loginReg.
void ZhuCeNode::onRegBtn(SpriteButton*) {
    const std::string user = getFieldText(kUserField), password = getFieldText(kPasswordField),
                      confirmation = getFieldText(kConfirmField);
    if (user.empty() || password.empty() || confirmation.empty()) return;
    if (AccountUi* window = AccountUi::getObj()) window->loginReg(user, password, confirmation);
}

void ZhuCeNode::onFanHuiBtn(SpriteButton*) { AccountUi::showNode(AccountUiLayer::kLoginForm); }

// ---- binding

AccountForm::Layout BangDingNode::layout() const {
    return {{{kUserCaption, kTextAccount, kGrey},
             {kPasswordCaption, kTextPassword, kGrey},
             {kOfferCaption, kTextBindOffer, kOfferColour}},
            {{kUserField, kUserCaption, false}, {kPasswordField, kPasswordCaption, true}},
            {{kUserArea, kUserField}, {kPasswordArea, kPasswordField}}};
}

// The fields start empty here, unlike in the login form, which fills in the remembered account.
void BangDingNode::onFormLoaded() {
    onButton(kBindButton, &BangDingNode::onBindBtn);
    onButton(kLaterButton, &BangDingNode::onLaterBtn);
}

void BangDingNode::onBindBtn(SpriteButton*) {
    const std::string user = getFieldText(kUserField), password = getFieldText(kPasswordField);
    if (user.empty() || password.empty()) return;
    if (AccountUi* window = AccountUi::getObj()) window->binding(user, password);
}

void BangDingNode::onLaterBtn(SpriteButton*) {
    // The player goes on with the remembered game account: the next enter-game sends it.
    std::string& channel = login::getInstance()->platformLogin().RetailID;
    // The channel is a reference into the shared login record, so this assignment changes that
    // record itself, and does so before the window is closed.
    channel = std::string(kGameAccountChannel);
    ServerListUi::showGenHuanBtn(false);
    // Closing comes last; nothing in this handler touches the form afterwards.
    UiMger::getInstance().closeui(kTagAccountUi);
}
