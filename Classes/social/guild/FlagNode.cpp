/*
 * Draws a guild flag from its eleven numbers and answers which coloured part lies under a touch.
 * setData keeps a copy of the flag and turns its cells into sprite frames; the editor changes that
 * copy through getFlag and calls setData again to redraw.
 */
#include "social/guild/FlagNode.h"

#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/NineSlice.h"

namespace {
enum Child { kEmblem = 0, kFirstPart = 1, kLastPart = 9 };
constexpr engine::Size kPartSize{80, 48};
constexpr const char* kFlagFolder = "flag";
}  // namespace

engine::Ref<FlagNode> FlagNode::create() { return engine::make<FlagNode>(); }

// The cast gives null for a root that is null or of another class, and the returned reference is
// then empty.
engine::Ref<FlagNode> FlagNode::openUi() {
    std::set<std::string> sheets;
    engine::Ref<engine::Node> root =
        UiMger::getInstance().readUiFromCCBI("FlagNode", {{"FlagNode", zunoLoader<FlagNode>::loader()}}, sheets);
    auto* flag = dynamic_cast<FlagNode*>(root.get());
    return engine::Ref<FlagNode>(flag);
}

void FlagNode::setData(const _GuildFlag& flag) {
    flag_ = flag;
    // Picture 3 with variant 2 gives "flag_302"; a frame that is not found leaves the emblem as it
    // was.
    const std::string emblem = FormatStr("flag_%d%02d", flag.cells[kFlagPicture], flag.cells[kFlagPictureVariant]);
    if (engine::SpriteFrame* frame = UiTools::GetFrameByName(emblem, kFlagFolder))
        if (auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(kEmblem))) sprite->setFrame(frame);
    for (int tag = kFirstPart; tag <= kLastPart; ++tag)
        setSpriteFrame(tag, flag.cells[static_cast<std::size_t>(tag - kFirstPart)]);
}

void FlagNode::setSpriteFrame(int tag, int colour) {
    engine::Node* part = getChildByTag(tag);
    if (!part) return;
    const std::string name = FormatStr("QiZhiUi_CR_%d", colour);
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(name)) {
        if (auto* slice = dynamic_cast<engine::NineSlice*>(part))
            slice->setFrame(frame);
        else if (auto* sprite = dynamic_cast<engine::Sprite*>(part))
            sprite->setFrame(frame);
    }
    // Set after the frame and even when none was found, so a part keeps 80 by 48 whatever its
    // picture measures.
    part->setContentSize(kPartSize);
}

int FlagNode::isBackTouch(const engine::Touch& touch) const {
    // Where parts overlap, the lowest tag wins.
    for (int tag = kFirstPart; tag <= kLastPart; ++tag)
        if (UiTools::isTouchOnNodeContent(getChildByTag(tag), touch, false)) return tag;
    return -1;
}
