/*
 * Decodes pictures into textures, cuts them into named frames and draws sprites from those.
 * TextureCache reads a picture the first time it is asked for, while FrameCache knows a sheet's
 * frames only after addSheet. Pictures may be held in memory at a half or a quarter of their side
 * length; the cache derives that factor from the package scale and the frame density, and has its
 * textures adjusted when it changes. Frame rectangles go on counting in pixels of the full
 * picture, so sheets and sprites need not know the factor.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/DrawContext.h"
#include "engine/res/Files.h"
#include "engine/scenefile/Values.h"

#include <SDL.h>
#include <SDL_image.h>
#include <tinyxml2.h>

#include <algorithm>

namespace engine {

// ---- frames

Ref<SpriteFrame> SpriteFrame::create(Ref<Texture> texture, Rect rect, Vec2 offset, Size originalSize) {
    Ref<SpriteFrame> frame = make<SpriteFrame>();
    frame->texture_ = std::move(texture);
    frame->rect_ = rect;
    frame->offset_ = offset;
    frame->original_ = originalSize;
    return frame;
}

Ref<SpriteFrame> SpriteFrame::whole(Ref<Texture> texture) {
    if (!texture) return nullptr;
    // Size and rectangle are read first, because the call below moves the texture away.
    Size size = texture->size();
    Rect rect{{0, 0}, {float(texture->pixelWidth()), float(texture->pixelHeight())}};
    return create(std::move(texture), rect, {0, 0}, size);
}

Size SpriteFrame::trimmedSize() const {
    // The rectangle counts pixels and the layout counts points: 120 pixels at 2 pixels per point
    // are 60 points. Without a texture, a pixel counts as a point.
    float scale = texture_ ? texture_->pixelsPerPoint() : 1;
    return {rect_.size.width / scale, rect_.size.height / scale};
}

// ---- pictures

namespace {

constexpr int kMostReduction = 4;

// Each r x r block of rows (RGBA bytes, or RGB of an opaque picture) becomes one RGBA pixel, its colour weighted by
// alpha, so that see-through pixels lend no colour to the edges of what they surround; a block cut by the edge
// averages the pixels that it has.
template <int kBytes>
void reduceRows(const uint8_t* rows, int width, int height, int pitch, int r, uint8_t* out) {
    const int heldWidth = heldSide(width, r), heldHeight = heldSide(height, r);
    // Dividing by a whole block's pixel count is a shift: 4 x 4 is 16 pixels, a shift by 4, and 2
    // x 2 is 4 pixels, a shift by 2.
    const int shift = r == 4 ? 4 : r == 2 ? 2 : 0;
    const uint32_t whole = uint32_t(r * r);
    for (int y = 0; y < heldHeight; ++y) {
        // A block stops at the picture's edge: with height 10 and r = 4, the block at y = 2 covers
        // rows 8 and 9 only.
        const int y0 = y * r, y1 = std::min(height, y0 + r);
        uint8_t* q = out + size_t(y) * size_t(heldWidth) * 4;
        for (int x = 0; x < heldWidth; ++x, q += 4) {
            const int x0 = x * r, x1 = std::min(width, x0 + r);
            // The largest total is 16 * 255 * 255 = 1040400 for a 4 x 4 block, which fits 32 bits
            // easily.
            uint32_t sum[3] = {0, 0, 0}, weighted[3] = {0, 0, 0}, alpha = 0;
            for (int sy = y0; sy < y1; ++sy) {
                // Source rows lie pitch bytes apart and may end in padding, whereas the rows of
                // out are packed without gaps.
                const uint8_t* p = rows + size_t(sy) * size_t(pitch) + size_t(x0) * kBytes;
                for (int sx = x0; sx < x1; ++sx, p += kBytes) {
                    const uint32_t a = kBytes == 4 ? p[3] : 255;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c], weighted[c] += uint32_t(p[c]) * a;
                    alpha += a;
                }
            }
            const uint32_t count = uint32_t((x1 - x0) * (y1 - y0));
            const auto mean = [&](uint32_t total) {
                // Adding half the divisor rounds to the nearest value: a total of 10 over 4 pixels
                // gives (10 + 2) >> 2 = 3. Blocks cut by the edge need the real division.
                return uint8_t(count == whole ? (total + whole / 2) >> shift : (total + count / 2) / count);
            };
            // With equal alpha throughout, the weights make no difference and the plain mean will
            // do; at alpha 0 it also avoids a division by zero.
            if (alpha == 255 * count || alpha == 0) {  // opaque, as most of a picture is, or wholly see-through
                for (int c = 0; c < 3; ++c) q[c] = mean(sum[c]);
            } else {
                // One opaque pixel of red 255 among three clear black ones gives 255 * 255 / 255 =
                // 255, still full red, with alpha 64. A plain mean would darken the red to 64.
                for (int c = 0; c < 3; ++c) q[c] = uint8_t((weighted[c] + alpha / 2) / alpha);
            }
            q[3] = mean(alpha);
        }
    }
}

}  // namespace

// Gives back an empty image when there are no bytes, they cannot be decoded or a conversion fails;
// callers test for that with !image. On success width and height are those of the full picture,
// heldWidth and heldHeight those of the rows returned.
DecodedImage decodeImage(const uint8_t* data, size_t size, int reduction) {
    DecodedImage image;
    if (!data || size == 0) return image;
    // Brings any request to 1, 2 or 4, the factors that reduceRows has shifts for: 0 becomes 1, 3
    // becomes 2 and 9 becomes 4.
    reduction = reduction >= kMostReduction ? kMostReduction : reduction >= 2 ? 2 : 1;
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    // The argument 1 makes SDL_image close the stream itself, whether or not the picture loads.
    SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!decoded) return image;
    // A picture with a palette, or one to reduce in rows other than RGBA or RGB bytes, is converted whole; others go
    // straight into the rows that the texture keeps, so that a big picture is never held three times over.
    const Uint32 format = decoded->format->format;
    const bool convert = SDL_ISPIXELFORMAT_INDEXED(format) ||
                         (reduction > 1 && format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_RGB24);
    if (convert) {
        // On a little-endian machine ABGR8888 lies in memory as the bytes R, G, B, A, the order
        // that reduceRows<4> reads.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
        // Freed before the result is checked, so that the decoded surface is released on both
        // paths.
        SDL_FreeSurface(decoded);
        if (!rgba) return image;
        decoded = rgba;
    }
    const int heldWidth = heldSide(decoded->w, reduction), heldHeight = heldSide(decoded->h, reduction);
    std::vector<uint8_t> rgba(size_t(heldWidth) * size_t(heldHeight) * 4);
    bool done = true;
    if (reduction > 1) {
        // Some surfaces, such as run-length encoded ones, have usable pixels only between lock and
        // unlock.
        if (SDL_MUSTLOCK(decoded)) SDL_LockSurface(decoded);
        const auto* rows = static_cast<const uint8_t*>(decoded->pixels);
        if (decoded->format->format == SDL_PIXELFORMAT_RGB24) {
            reduceRows<3>(rows, decoded->w, decoded->h, decoded->pitch, reduction, rgba.data());
        } else {
            reduceRows<4>(rows, decoded->w, decoded->h, decoded->pitch, reduction, rgba.data());
        }
        if (SDL_MUSTLOCK(decoded)) SDL_UnlockSurface(decoded);
    } else {
        done = SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                                 SDL_PIXELFORMAT_ABGR8888, rgba.data(), decoded->w * 4) == 0;
    }
    if (done) {
        image.width = decoded->w;
        image.height = decoded->h;
        image.heldWidth = heldWidth;
        image.heldHeight = heldHeight;
        image.rgba = std::move(rgba);
    }
    SDL_FreeSurface(decoded);
    return image;
}

// SDL keeps data for each thread that calls it; a decoding thread that SDL did not start has to
// release its own before it ends.
void endDecodingThread() { SDL_TLSCleanup(); }

namespace {
// A cached picture's pixels, read again from its file at the cache's reduction of the moment.
Texture::Reload readAgain(const std::string& name) {
    // The name is captured as a copy, because the closure is kept by the texture and outlives this
    // call. On failure rgba is left untouched.
    return [name](std::vector<uint8_t>& rgba) {
        auto bytes = Files::instance().read(name);
        DecodedImage image =
            bytes ? decodeImage(bytes->data(), bytes->size(), TextureCache::instance().reduction()) : DecodedImage{};
        if (!image) return false;
        rgba = std::move(image.rgba);
        return true;
    };
}
}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// The cache keeps ownership of the texture. A caller that holds on to it needs a reference of its
// own, or purgeUnused may drop it.
Texture* TextureCache::get(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) return found->second.get();
    // A name that failed once is neither read nor warned about again until add, remove, clear or
    // reloadFiles forgets it.
    if (missing_.count(name)) return nullptr;
    auto bytes = Files::instance().read(name);
    DecodedImage image = bytes ? decodeImage(bytes->data(), bytes->size(), reduction()) : DecodedImage{};
    if (!image) {
        log::warn("{}: {}", name, bytes ? "not a picture that can be decoded" : "no such picture");
        missing_.insert(name);
        return nullptr;
    }
    Ref<Texture> texture = Texture::fromHeldPixels(image.width, image.height, image.heldWidth, image.heldHeight,
                                                   std::move(image.rgba), scale_);
    texture->setReload(readAgain(name));
    return textures_.emplace(name, std::move(texture)).first->second.get();
}

Texture* TextureCache::find(const std::string& key) const {
    auto found = textures_.find(key);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::add(const std::string& key, Ref<Texture> texture) {
    textures_[key] = std::move(texture);
    missing_.erase(key);
}

void TextureCache::remove(const std::string& key) {
    textures_.erase(key);
    missing_.erase(key);
}

void TextureCache::purgeUnused() {
    // A count of 1 is the cache's own reference, so nothing else holds the texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::clear() {
    textures_.clear();
    missing_.clear();
}

void TextureCache::reloadFiles() {
    missing_.clear();
    for (auto it = textures_.begin(); it != textures_.end();) {
        auto bytes = Files::instance().read(it->first);
        DecodedImage image = bytes ? decodeImage(bytes->data(), bytes->size(), reduction()) : DecodedImage{};
        Texture& texture = *it->second;
        if (!image) {
            ++it;  // not a file (a picture made in memory), or one that went away: left as it is
        } else if (image.width == texture.pixelWidth() && image.height == texture.pixelHeight() &&
                   image.heldWidth == texture.heldWidth() && image.heldHeight == texture.heldHeight()) {
            // With the same full and held sizes the pixels go into the existing texture object, so
            // whatever shows it gets the new picture without being told.
            texture.update(0, 0, image.heldWidth, image.heldHeight, image.rgba.data());
            texture.setReload(readAgain(it->first));  // it shows its file again
            ++it;
        } else {
            // Another size cannot change under the sprites that show it: they keep the old one until made again.
            it->second = Texture::fromHeldPixels(image.width, image.height, image.heldWidth, image.heldHeight,
                                                 std::move(image.rgba), scale_);
            it->second->setReload(readAgain(it->first));
            ++it;
        }
    }
}

void TextureCache::setPackageScale(float scale) {
    scale_ = scale;
    updateReduction();
}

void TextureCache::setFrameDensity(float pixelsPerPoint) {
    density_ = pixelsPerPoint;
    updateReduction();
}

void TextureCache::updateReduction() {
    // Doubles the factor while the reduced picture still has at least as many pixels as the screen
    // shows. With scale 3 and density 1, 3 >= 2 gives 2 and 3 >= 4 fails, so it stays 2; scale 4
    // reaches 4. A density of zero or less leaves it at 1.
    int reduction = 1;
    while (reduction < kMostReduction && density_ > 0 && scale_ >= 2 * float(reduction) * density_) reduction *= 2;
    // The new factor is stored before any texture is told its new held size, so that a reload
    // decodes at the factor matching that size. An unchanged factor ends here.
    if (reduction == reduction_.exchange(reduction)) return;
    // Read again at the next draw; a picture made in memory keeps its rows, which show the same at any density.
    for (auto& [name, texture] : textures_)
        texture->holdAt(heldSide(texture->pixelWidth(), reduction), heldSide(texture->pixelHeight(), reduction));
}

// ---- sheets

FrameCache& FrameCache::instance() {
    static FrameCache cache;
    return cache;
}

bool FrameCache::addSheet(const std::string& sheet) {
    // Adding a sheet twice is harmless: the second call reads nothing and reports success.
    if (hasSheet(sheet)) return true;
    auto text = Files::instance().readText(sheet);
    if (!text) {
        log::warn("{}: no such sprite sheet", sheet);
        return false;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
        log::warn("{}:{}: {}", sheet, document.ErrorLineNum(), xml::describeError(document));
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("sheet");
    const char* textureName = root ? root->Attribute("texture") : nullptr;
    if (!textureName) {
        log::warn("{}: not a sprite sheet (no <sheet texture=...>)", sheet);
        return false;
    }
    // The texture is named relative to the sheet's folder: "ui/main.xml" gives "ui/". Without a
    // slash rfind returns npos, npos + 1 wraps round to 0 and the folder is empty.
    std::string folder = sheet.substr(0, sheet.rfind('/') + 1);
    Texture* texture = TextureCache::instance().get(folder + textureName);
    if (!texture) return false;
    float scale = texture->pixelsPerPoint();
    // Frames are gathered here and published only after all of them have passed, so a bad frame
    // leaves frames_ and sheets_ as they were.
    std::vector<std::pair<std::string, Ref<SpriteFrame>>> frames;
    for (auto* e = root->FirstChildElement("frame"); e; e = e->NextSiblingElement("frame")) {
        const char* name = e->Attribute("name");
        xml::Attributes a(*e);
        Rect rect{{a.number("x"), a.number("y")}, {a.number("w"), a.number("h")}};
        // The original size is in points. Left out, it is the rectangle's own: 120 pixels at scale
        // 2 become 60 points, as for a frame that was not trimmed.
        Size original{a.number("sourceW", rect.size.width / scale), a.number("sourceH", rect.size.height / scale)};
        Vec2 offset{a.number("offsetX"), a.number("offsetY")};
        if (!a.ok()) {
            log::warn("{}:{}: {}", sheet, e->GetLineNum(), a.fault());
            return false;
        }
        // The bounds are those of the full picture and not of the held rows, so a sheet passes or
        // fails alike at any reduction.
        if (!name || rect.size.width <= 0 || rect.size.height <= 0 || rect.maxX() > float(texture->pixelWidth()) ||
            rect.maxY() > float(texture->pixelHeight()) || rect.minX() < 0 || rect.minY() < 0) {
            log::warn("{}:{}: a frame without a name or outside its texture", sheet, e->GetLineNum());
            return false;
        }
        frames.emplace_back(name, SpriteFrame::create(texture, rect, offset, original));
    }
    auto& names = sheets_[sheet];
    for (auto& [name, frame] : frames) {
        names.push_back(name);
        frames_[name] = std::move(frame);
    }
    return true;
}

void FrameCache::removeSheet(const std::string& sheet) {
    auto found = sheets_.find(sheet);
    if (found == sheets_.end()) return;
    // The names noted by addSheet tell which frames to drop; those added under other names stay.
    for (const auto& name : found->second) frames_.erase(name);
    sheets_.erase(found);
}

SpriteFrame* FrameCache::get(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

SpriteFrame* FrameCache::getOrWarn(const std::string& name) const {
    SpriteFrame* frame = get(name);
    if (!frame) log::warn("no sprite frame named {}", name);
    return frame;
}

void FrameCache::add(const std::string& name, Ref<SpriteFrame> frame) { frames_[name] = std::move(frame); }
void FrameCache::remove(const std::string& name) { frames_.erase(name); }

void FrameCache::clear() {
    frames_.clear();
    sheets_.clear();
}

// ---- sprites

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Sprite> Sprite::create() { return make<Sprite>(); }

Ref<Sprite> Sprite::createWithFrame(SpriteFrame* frame) {
    auto sprite = make<Sprite>();
    sprite->setFrame(frame);
    return sprite;
}

Ref<Sprite> Sprite::createWithFrameName(const std::string& name) {
    auto sprite = make<Sprite>();
    // An unknown name is warned about and still yields a sprite, which draws nothing until it is
    // given a frame.
    sprite->setFrameName(name);
    return sprite;
}

Ref<Sprite> Sprite::createWithFile(const std::string& file) {
    auto sprite = make<Sprite>();
    sprite->initWithFile(file);
    return sprite;
}

Ref<Sprite> Sprite::createWithTexture(Texture* texture) {
    auto sprite = make<Sprite>();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setFrame(SpriteFrame* frame) {
    frame_ = frame;
    // Takes the untrimmed size, so that frames trimmed differently keep the same layout. A null
    // frame leaves the size alone.
    if (frame) setContentSize(frame->originalSize());
}

bool Sprite::setFrameName(const std::string& name) {
    SpriteFrame* frame = FrameCache::instance().getOrWarn(name);
    // An unknown name keeps the present frame instead of blanking the sprite.
    if (frame) setFrame(frame);
    return frame != nullptr;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::instance().get(file);
    if (texture) setTexture(texture);
    return texture != nullptr;
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        frame_ = nullptr;
        return;
    }
    setFrame(SpriteFrame::whole(texture));
}

Rect Sprite::drawnRect() const {
    if (!frame_) return {};
    Size trimmed = frame_->trimmedSize();
    Size size = contentSize();
    // Scale the frame to the content size, so that a sprite given another size stretches.
    Size original = frame_->originalSize();
    // An original width of 100 shown at a content width of 200 gives sx = 2. A side of zero gives
    // 1, which avoids dividing by it.
    float sx = original.width > 0 ? size.width / original.width : 1;
    float sy = original.height > 0 ? size.height / original.height : 1;
    Vec2 offset = frame_->offset();
    // The offset runs from the centre of the original to the centre of the trimmed part, so a flip
    // only changes its sign.
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    // With original width 100, trimmed width 60, offset 10 and sx 2, the left edge is (50 + 10 -
    // 30) * 2 = 60 and the width 120, spanning 60 to 180 of 200. Flipped, it starts at (50 - 10 -
    // 30) * 2 = 20 and spans 20 to 140, the mirror image.
    return {{(original.width / 2 + offset.x - trimmed.width / 2) * sx,
             (original.height / 2 + offset.y - trimmed.height / 2) * sy},
            {trimmed.width * sx, trimmed.height * sy}};
}

void Sprite::draw(DrawContext& context, const Transform& toWorld) {
    if (!frame_) return;
    Color3 c = color();
    // The blend mode is state of the shared context; it is put back below so that the next node is
    // not drawn with this sprite's mode.
    Blend previous = context.blend();
    context.setBlend(blend_);
    context.quad(frame_->texture(), frame_->rect(), toWorld, drawnRect(), {c.r, c.g, c.b, displayedOpacity()}, flipX_,
                 flipY_);
    context.setBlend(previous);
}

}  // namespace engine
