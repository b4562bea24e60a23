#pragma once
// A picture cut into nine pieces by its cap insets: the corners keep their size, the edges stretch along one axis
// and the centre along both, so that one small panel picture fills any size.
#include "engine/scene/Sprite.h"

#include <array>
#include <optional>

namespace engine {

class NineSlice : public Node {
public:
    // Widths of the caps, in points of the picture; a cap may be zero wide.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        constexpr bool operator==(const Insets&) const = default;
    };

    static Ref<NineSlice> create() { return make<NineSlice>(); }
    static Ref<NineSlice> createWithFrame(SpriteFrame* frame);
    static Ref<NineSlice> createWithFrameName(const std::string& name);  // empty, with a warning, when absent
    static Ref<NineSlice> createWithFile(const std::string& file);       // likewise
    NineSlice();

    void setFrame(SpriteFrame* frame);  // also takes the frame's size as the preferred size
    bool setFrameName(const std::string& name);
    bool setFile(const std::string& file);
    SpriteFrame* frame() const { return frame_.get(); }

    // Without insets, each cap is a third of the picture.
    void setInsets(Insets insets);
    Insets insets() const;
    // The stretchable centre as a rectangle of the picture, in points from its top left corner.
    void setCenterRect(const Rect& centre);

    // The preferred size is the content size.
    void setPreferredSize(Size size) { setContentSize(size); }
    void setContentSize(Size size) override;
    // Mirrors the whole picture top to bottom.
    void setFlipY(bool flip);
    bool isFlipY() const { return flipY_; }

    void draw(DrawContext& context, const Transform& toWorld) override;

private:
    struct Piece {
        Rect local;   // node points
        Rect source;  // texture pixels, y down
    };
    void layout();

    Ref<SpriteFrame> frame_;
    std::optional<Insets> insets_;
    bool flipY_ = false;
    bool dirty_ = true;
    std::array<Piece, 9> pieces_{};
    int pieceCount_ = 0;
};

}  // namespace engine
