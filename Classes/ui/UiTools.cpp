// The node half of the kit's helpers: frames and animations, labels and fields, touches, buttons and scores.
#include "ui/UiTools.h"

#include "items/BackpackMager.h"
#include "items/ItemRules.h"

#include "foundation/CFGReader.h"
#include "foundation/Database.h"
#include "ui/SpriteButton.h"

#include "engine/res/Files.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/BarTimer.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The frames handed out, so that the screens that showed them can let them go. Each name is kept once: the status
// bar asks for the hero's head after every battle, and a list of every request would grow while the game runs.
using FrameNames = std::set<std::string, std::less<>>;

FrameNames& iconFrames() {
    static FrameNames names;
    return names;
}
FrameNames& headFrames() {
    static FrameNames names;
    return names;
}

void forget(FrameNames& names) {
    for (const std::string& name : names) engine::FrameCache::instance().remove(name);
    names.clear();
}

constexpr const char* kFallbackHead = "F/rs101";

}  // namespace

// ---- frames and art

namespace UiTools {

engine::SpriteFrame* GetFrameByName(const std::string& name, const std::string& folderKey) {
    if (name.empty()) return nullptr;
    auto& frames = engine::FrameCache::instance();
    if (engine::SpriteFrame* cached = frames.get(name)) return cached;
    std::string path = CFGReader::instance().get_profile_string("Art", folderKey, "Art/") + name + ".png";
    engine::Texture* texture = engine::TextureCache::instance().get(path);
    if (!texture) return nullptr;
    frames.add(name, engine::SpriteFrame::whole(engine::Ref<engine::Texture>(texture)));
    return frames.get(name);
}

engine::SpriteFrame* getIconFrameByName(const std::string& name) {
    iconFrames().insert(name);
    return GetFrameByName(name, "ICON");
}

engine::ActionRef createAnima(const std::string& plist, const std::string& /*png*/, const std::string& prefix,
                              int first, int /*unused*/, float delay) {
    auto& cache = engine::FrameCache::instance();
    auto name = [&prefix](int number) { return prefix + fmt::format("{:02d}", number); };
    // A packaged sheet names its own picture.
    if (!cache.get(name(first))) cache.addSheet(plist);
    std::vector<engine::Ref<engine::SpriteFrame>> frames;
    for (int number = first; number < std::numeric_limits<int>::max(); ++number) {
        engine::SpriteFrame* frame = cache.get(name(number));
        if (!frame) break;
        frames.emplace_back(frame);
    }
    return engine::animate(std::move(frames), delay);
}

engine::ActionRef createAnimaEx(const std::string& base, const std::string& prefix, int first, bool loop, float delay) {
    engine::ActionRef animation = createAnima(base + ".plist", base + ".png", prefix, first, 0, delay);
    // An animation without frames ends at once rather than repeating nothing.
    if (!loop || animation->duration() <= 0) return animation;
    return engine::repeatForever(std::move(animation));
}

}  // namespace UiTools

void clearIconFrames() { forget(iconFrames()); }

std::size_t rememberedIconFrames() { return iconFrames().size(); }

engine::SpriteFrame* getRoleIcon(RoleType role, SEX sex, int careerType, int kind) {
    std::string name = fmt::format("{}/rs{}{}{}", kind == 2 ? "Y" : "F", role, careerType, sex + 1);
    headFrames().insert(name);
    // A look that has no picture of its own (an empty ranking place has role type 0) shows the common head: that is
    // what the common head is for, so the absent picture is not reported as missing.
    const bool own = engine::FrameCache::instance().get(name) ||
                     engine::Files::instance().exists(CFGReader::instance().get_profile_string("Art", "Head", "Art/") +
                                                      name + ".png");
    if (engine::SpriteFrame* frame = own ? UiTools::GetFrameByName(name, "Head") : nullptr) return frame;
    return UiTools::GetFrameByName(kFallbackHead, "Head");
}

void clearRoleIcon() { forget(headFrames()); }

std::size_t rememberedHeadFrames() { return headFrames().size(); }

// ---- nodes, buttons and touches

namespace UiTools {

engine::Ref<engine::RichLabel> createHTMLLabel(engine::Node* node) {
    if (!node) return nullptr;
    auto label = engine::RichLabel::create();
    engine::Size size = node->contentSize();
    label->setPreferredSize({std::trunc(size.width), std::trunc(size.height)});
    label->setAnchorPoint(node->anchorPoint());
    label->setPosition(node->position());
    return label;
}

engine::Ref<HtmlTextField> createInputWithContent(engine::Node* node, int fontSize, bool useNodeSize,
                                                  const std::string& placeholder) {
    if (!node) return nullptr;
    constexpr int kLeft = 0;
    engine::Size dimensions = useNodeSize ? node->contentSize() : engine::Size{};
    auto field = HtmlTextField::textFieldWithPlaceHolder(placeholder, dimensions, kLeft, "", float(fontSize));
    field->setPosition(node->position());
    field->setAnchorPoint(node->anchorPoint());
    field->setVerticalAlignment(1);
    field->setColor({255, 255, 255});
    // Last: a change of colour lays the text out again, which gives the label its text's size.
    field->setContentSize(node->contentSize());
    return field;
}

void setLableStr(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(node)) label->setString(text);
}

void setLableStr(engine::Node* node, int value) { setLableStr(node, std::to_string(value)); }

bool isTouchOnNodeContent(const engine::Node* node, const engine::Touch* touch, bool anchorRelative) {
    if (!node || !touch) return false;
    engine::Vec2 p =
        anchorRelative ? node->convertToNodeSpaceAR(touch->location) : node->convertToNodeSpace(touch->location);
    engine::Size size = node->contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

engine::Ref<engine::BarTimer> initHProgressBarWithSprite(engine::Sprite* sprite, bool forward) {
    if (!sprite) return nullptr;
    // The bar draws a copy of the picture, so that the placeholder itself may be hidden.
    auto inner = engine::Sprite::createWithFrame(sprite->frame());
    inner->setContentSize(sprite->contentSize());
    inner->setFlipX(sprite->isFlipX());
    inner->setFlipY(sprite->isFlipY());
    inner->setColor(sprite->color());
    inner->setBlend(sprite->blend());
    auto bar = engine::BarTimer::create(inner);
    bar->setAnchorPoint(sprite->anchorPoint());
    bar->setPosition(sprite->position());
    bar->setReverseDirection(!forward);
    bar->setPercentage(50);
    return bar;
}

void setBtnLable(engine::ControlButton* button, const std::string& title, int fontSize) {
    if (!button) return;
    for (auto state :
         {engine::ControlState::Normal, engine::ControlState::Highlighted, engine::ControlState::Disabled}) {
        button->setTitle(state, title);
        button->setTitleSize(state, float(fontSize));
    }
}

void setItemImage(engine::MenuItemImage* item, const std::string& normal, const std::string& selected,
                  const std::string& disabled) {
    if (!item) return;
    auto& cache = engine::FrameCache::instance();
    if (auto* frame = cache.get(normal)) item->setNormalFrame(frame);
    if (auto* frame = cache.get(selected)) item->setSelectedFrame(frame);
    if (auto* frame = cache.get(disabled)) item->setDisabledFrame(frame);
}

void setContBtnSprit(engine::ControlButton* button, const std::string& normal, const std::string& highlighted,
                     const std::string& disabled) {
    if (!button) return;
    auto& cache = engine::FrameCache::instance();
    if (auto* frame = cache.get(normal)) button->setBackgroundFrame(engine::ControlState::Normal, frame);
    if (auto* frame = cache.get(highlighted)) button->setBackgroundFrame(engine::ControlState::Highlighted, frame);
    if (auto* frame = cache.get(disabled)) button->setBackgroundFrame(engine::ControlState::Disabled, frame);
}

engine::Ref<engine::MenuItemImage> createItemImageBtn(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled,
                                                      std::function<void(engine::Node*)> callback) {
    auto item = engine::MenuItemImage::create(nullptr);
    item->setCallback(std::move(callback));
    auto& cache = engine::FrameCache::instance();
    engine::SpriteFrame* normalFrame = cache.get(normal);
    engine::SpriteFrame* selectedFrame = cache.get(selected);
    if (normalFrame && selectedFrame) {
        item->setNormalFrame(normalFrame);
        item->setSelectedFrame(selectedFrame);
        if (engine::SpriteFrame* disabledFrame = cache.get(disabled)) item->setDisabledFrame(disabledFrame);
    }
    return item;
}

}  // namespace UiTools

namespace ui {

void setLayerTouchPriority(engine::Node& layer, int priority, bool swallow) {
    if (layer.hasTouchHandler()) {
        layer.setTouchPriority(priority);
        layer.setTouchSwallow(swallow);
    } else {
        // A layer without touches of its own stands in front of what lies below it.
        layer.setTouchHandler(priority, swallow, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    }
    UiTools::setAllChildernPriority<engine::Menu>(&layer, priority - 1);
    UiTools::setAllChildernPriority<engine::ControlButton>(&layer, priority - 1);
    UiTools::setAllChildernPriority<SpriteButton>(&layer, priority - 1);
    UiTools::setAllChildernPriority<engine::ScrollView>(&layer, priority - 1);
}

}  // namespace ui

// ---- scores of equipment

int getItemScore(unsigned itemTypeId) {
    const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(itemTypeId);
    return items::itemScore(row.desc1, row.position);
}

int getEquipScore(unsigned itemTypeId, const std::array<int, 4>& extraStats) {
    return items::equipScore(extraStats, getItemScore(itemTypeId));
}

int getEquipScore(const comBuildInfo& piece) {
    return getEquipScore(static_cast<unsigned>(piece.itemTypeId), piece.extraStats);
}

// ---- a sprite with an id

bool SpritEx::onProperty(const std::string& name, const engine::SceneProperty&) {
    // Scene files name the skill an icon shows; the screens set it themselves.
    return name == "skillicon";
}
