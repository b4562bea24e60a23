#pragma once
// Sprites and the frames they show. A frame is a rectangle of a texture, trimmed or not; frames come from sprite
// sheets (a ".plist" beside its ".png") that the frame cache loads.
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <atomic>
#include <map>
#include <set>
#include <string>

namespace engine {

class SpriteFrame : public Object {
public:
    // rect: pixels in the texture, y down. offset: centre of the drawn part from the centre of the untrimmed picture,
    // in points. originalSize: the untrimmed size in points.
    static Ref<SpriteFrame> create(Ref<Texture> texture, Rect rect, Vec2 offset, Size originalSize);
    static Ref<SpriteFrame> whole(Ref<Texture> texture);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return original_; }
    Size trimmedSize() const;  // points

private:
    Ref<Texture> texture_;
    Rect rect_;
    Vec2 offset_;
    Size original_;
};

// Pictures by packaged name, decoded once.
class TextureCache {
public:
    static TextureCache& instance();
    Texture* get(const std::string& name);  // null, with one warning, when missing or unreadable
    Texture* find(const std::string& key) const;
    void add(const std::string& key, Ref<Texture> texture);
    void remove(const std::string& key);
    void purgeUnused();  // drops the textures that only the cache holds
    void clear();
    // Reads every cached picture again, after its files may have changed (a patched resource pack): a picture of the
    // same size changes in place, under the sprites that show it.
    void reloadFiles();
    // Pixels per point of packaged pictures.
    void setPackageScale(float scale);
    float packageScale() const { return scale_; }
    // Pixels per point of the frame. Pictures made for a screen at least twice as dense are held at a half (or a
    // quarter) of their resolution, which is all of them that such a frame can show; they are read again when the
    // frame changes its density.
    void setFrameDensity(float pixelsPerPoint);
    // How many of a packaged picture's pixels, in each direction, make one held pixel; readable on any thread.
    int reduction() const { return reduction_.load(std::memory_order_relaxed); }

private:
    void updateReduction();

    std::map<std::string, Ref<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> missing_;
    float scale_ = 1;
    float density_ = 1;
    std::atomic<int> reduction_{1};
};

// Decodes a PNG or JPEG into RGBA rows; safe on any thread. With a reduction r, each r x r block of the picture
// becomes one pixel of the rows (a block cut by the right or bottom edge too).
struct DecodedImage {
    int width = 0, height = 0;          // the picture's
    int heldWidth = 0, heldHeight = 0;  // the rows'
    std::vector<uint8_t> rgba;
    explicit operator bool() const { return width > 0 && height > 0; }
};
DecodedImage decodeImage(const uint8_t* data, size_t size, int reduction = 1);
// The side of the rows of a picture's side at a reduction.
constexpr int heldSide(int side, int reduction) { return reduction > 1 ? (side + reduction - 1) / reduction : side; }
// Frees what decoding kept for the calling thread (the decoder's error text); a worker that decoded calls it last.
void endDecodingThread();

class FrameCache {
public:
    static FrameCache& instance();
    // Loads a sheet and its texture; false, with one line naming the file and the fault, when it is bad.
    bool addSheet(const std::string& sheet);
    bool hasSheet(const std::string& sheet) const { return sheets_.count(sheet) != 0; }
    void removeSheet(const std::string& sheet);
    SpriteFrame* get(const std::string& name) const;  // null when absent (no warning: callers decide)
    SpriteFrame* getOrWarn(const std::string& name) const;
    void add(const std::string& name, Ref<SpriteFrame> frame);
    void remove(const std::string& name);
    void clear();

private:
    std::map<std::string, Ref<SpriteFrame>, std::less<>> frames_;
    std::map<std::string, std::vector<std::string>, std::less<>> sheets_;
};

class Sprite : public Node {
public:
    static Ref<Sprite> create();
    static Ref<Sprite> createWithFrame(SpriteFrame* frame);
    static Ref<Sprite> createWithFrameName(const std::string& name);  // an empty sprite, with a warning, if absent
    static Ref<Sprite> createWithFile(const std::string& file);       // likewise
    static Ref<Sprite> createWithTexture(Texture* texture);
    Sprite();

    void setFrame(SpriteFrame* frame);
    bool setFrameName(const std::string& name);
    bool initWithFile(const std::string& file);
    void setTexture(Texture* texture);  // shows the whole texture
    SpriteFrame* frame() const { return frame_.get(); }
    Texture* texture() const { return frame_ ? frame_->texture() : nullptr; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlend(Blend blend) { blend_ = blend; }
    Blend blend() const { return blend_; }
    // Where the frame's picture lands in node space (a trimmed frame covers only part of the content size).
    Rect drawnRect() const;

    void draw(DrawContext& context, const Transform& toWorld) override;

private:
    Ref<SpriteFrame> frame_;
    bool flipX_ = false, flipY_ = false;
    Blend blend_ = Blend::Normal;
};

}  // namespace engine
