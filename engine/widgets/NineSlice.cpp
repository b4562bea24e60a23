/*
 * Cuts a picture into at most nine pairs of rectangles and draws each pair as a quad. Setters that
 * change the frame, insets, size or flip mark the node dirty, and the next draw() runs layout()
 * once, however many changes came before. Insets are in points of the picture, local rectangles in
 * node points with y up, and source rectangles in texture pixels with y down.
 */
#include "engine/widgets/NineSlice.h"

#include "engine/render/DrawContext.h"

#include <algorithm>

namespace engine {

NineSlice::NineSlice() { setAnchorPoint({0.5f, 0.5f}); }

Ref<NineSlice> NineSlice::createWithFrame(SpriteFrame* frame) {
    auto slice = create();
    slice->setFrame(frame);
    return slice;
}

Ref<NineSlice> NineSlice::createWithFrameName(const std::string& name) {
    auto slice = create();
    slice->setFrameName(name);
    return slice;
}

Ref<NineSlice> NineSlice::createWithFile(const std::string& file) {
    auto slice = create();
    slice->setFile(file);
    return slice;
}

void NineSlice::setFrame(SpriteFrame* frame) {
    frame_ = frame;
    // A null frame leaves the size alone. The base version is enough, as dirty_ is set below even
    // when the size stays the same.
    if (frame) Node::setContentSize(frame->trimmedSize());
    dirty_ = true;
}

bool NineSlice::setFrameName(const std::string& name) {
    SpriteFrame* frame = FrameCache::instance().getOrWarn(name);
    // An unknown name keeps the frame shown so far.
    if (frame) setFrame(frame);
    return frame != nullptr;
}

bool NineSlice::setFile(const std::string& file) {
    Texture* texture = TextureCache::instance().get(file);
    if (texture) setFrame(SpriteFrame::whole(texture));
    return texture != nullptr;
}

void NineSlice::setInsets(Insets insets) {
    insets_ = insets;
    dirty_ = true;
}

NineSlice::Insets NineSlice::insets() const {
    if (insets_) return *insets_;
    Size picture = frame_ ? frame_->trimmedSize() : Size{};
    // Worked out on each call, so default caps follow a later change of frame: a 90 by 60 picture
    // has caps 30 wide and 20 high.
    return {picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3};
}

// Set the frame first, since the right and bottom caps are measured from its size now. In a 90 by
// 60 picture, a centre from (30, 20) to (50, 40) gives left 30, top 20, right 40 and bottom 20.
void NineSlice::setCenterRect(const Rect& centre) {
    Size picture = frame_ ? frame_->trimmedSize() : Size{};
    setInsets({centre.minX(), centre.minY(), picture.width - centre.maxX(), picture.height - centre.maxY()});
}

void NineSlice::setContentSize(Size size) {
    if (size == contentSize()) return;
    Node::setContentSize(size);
    dirty_ = true;
}

void NineSlice::setFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    dirty_ = true;
}

namespace {

// Two caps and the stretch between them along one axis. Caps wider than the picture or the node shrink in
// proportion, so that nothing is drawn twice or outside.
struct Span {
    float start[3], end[3];
};

void fitCaps(float& low, float& high, float room) {
    low = std::max(0.f, low), high = std::max(0.f, high);
    if (low + high > room && low + high > 0) {
        // Caps of 30 and 30 in a room of 40 shrink by 2/3 to 20 each, which leaves nothing for the
        // middle.
        float shrink = room / (low + high);
        low *= shrink, high *= shrink;
    }
}

// A length of 100 with caps 30 and 20 splits at 0, 30, 80 and 100.
Span split(float length, float low, float high) { return {{0, low, length - high}, {low, length - high, length}}; }

}  // namespace

void NineSlice::layout() {
    dirty_ = false;
    pieceCount_ = 0;
    if (!frame_ || !frame_->texture()) return;
    Size picture = frame_->trimmedSize();
    const Rect& pixels = frame_->rect();
    // Pixels per point: a picture 90 points wide held in 180 pixels gives 2, so a cap of 30 points
    // reads 60 pixels.
    float scaleX = picture.width > 0 ? pixels.size.width / picture.width : 1;
    float scaleY = picture.height > 0 ? pixels.size.height / picture.height : 1;
    Insets caps = insets();
    fitCaps(caps.left, caps.right, picture.width);
    fitCaps(caps.top, caps.bottom, picture.height);
    Size size = contentSize();
    // Copies, so that a small node squeezes only the drawn caps. The source still takes the full
    // caps, and corners are scaled down rather than cropped.
    float left = caps.left, right = caps.right, top = caps.top, bottom = caps.bottom;
    fitCaps(left, right, size.width);
    fitCaps(bottom, top, size.height);

    Span localX = split(size.width, left, right), localY = split(size.height, bottom, top);
    Span sourceX = split(pixels.size.width, caps.left * scaleX, caps.right * scaleX);
    // Texture rows run downwards: the bottom row of pieces comes from the bottom of the picture.
    Span sourceY = split(pixels.size.height, caps.top * scaleY, caps.bottom * scaleY);
    for (int row = 0; row < 3; ++row) {
        int sourceRow = 2 - row;
        for (int column = 0; column < 3; ++column) {
            Rect local{{localX.start[column], localY.start[row]},
                       {localX.end[column] - localX.start[column], localY.end[row] - localY.start[row]}};
            Rect source{
                {pixels.minX() + sourceX.start[column], pixels.minY() + sourceY.start[sourceRow]},
                {sourceX.end[column] - sourceX.start[column], sourceY.end[sourceRow] - sourceY.start[sourceRow]}};
            // Zero caps or a squeezed middle leave pieces without area, so fewer than nine may be
            // stored.
            if (local.size.width <= 0 || local.size.height <= 0 || source.size.width <= 0 || source.size.height <= 0)
                continue;
            // In a node 100 high, a piece from 0 to 20 moves to 80 to 100. This only moves the
            // pieces; draw() passes flipY_ on for the picture inside each.
            if (flipY_) local.origin.y = size.height - local.maxY();
            pieces_[size_t(pieceCount_++)] = {local, source};
        }
    }
}

void NineSlice::draw(DrawContext& context, const Transform& toWorld) {
    if (dirty_) layout();
    if (pieceCount_ == 0) return;
    Color3 c = color();
    Color4 tint{c.r, c.g, c.b, displayedOpacity()};
    for (int i = 0; i < pieceCount_; ++i) {
        const Piece& piece = pieces_[size_t(i)];
        context.quad(frame_->texture(), piece.source, toWorld, piece.local, tint, false, flipY_);
    }
}

}  // namespace engine
