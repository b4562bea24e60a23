#include "Pictures.h"

#include <fmt/format.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <tinyxml2.h>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace pack {

namespace {

// Pixels between frames, of which the inner half repeats the frame's edge. Frames start on even pixels and take an
// even number of them, and so do the gaps, so that a sheet held at half its resolution (on a frame of one pixel a
// point) still has whole pixels for each frame and a ring of its edge around it.
constexpr int kGap = 4;
constexpr int kRing = kGap / 2;
constexpr int kMaxTextureSide = 4096;

int even(int pixels) { return pixels + (pixels & 1); }

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The smallest box holding every pixel that is not fully transparent; a blank picture keeps a 2 x 2 centre.
Box opaqueBox(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, row + 4 * x, 4);
            if ((pixel >> 24) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {width / 2 - 1, height / 2 - 1, std::min(2, width), std::min(2, height)};
    return {left, top, right - left + 1, bottom - top + 1};
}

void copyPixels(cairo_surface_t* from, const Box& source, cairo_surface_t* to, int toX, int toY) {
    const int fromStride = cairo_image_surface_get_stride(from), toStride = cairo_image_surface_get_stride(to);
    const unsigned char* fromData = cairo_image_surface_get_data(from);
    unsigned char* toData = cairo_image_surface_get_data(to);
    const int toWidth = cairo_image_surface_get_width(to), toHeight = cairo_image_surface_get_height(to);
    // A ring of pixels repeats the edge, so that filtering at the frame's border samples its own colour.
    for (int y = -kRing; y < source.h + kRing; ++y) {
        const int sy = std::clamp(y, 0, source.h - 1) + source.y;
        const int ty = toY + y;
        if (ty < 0 || ty >= toHeight) continue;
        for (int x = -kRing; x < source.w + kRing; ++x) {
            const int sx = std::clamp(x, 0, source.w - 1) + source.x;
            const int tx = toX + x;
            if (tx < 0 || tx >= toWidth) continue;
            std::memcpy(toData + static_cast<std::ptrdiff_t>(ty) * toStride + 4 * tx,
                        fromData + static_cast<std::ptrdiff_t>(sy) * fromStride + 4 * sx, 4);
        }
    }
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string points(double pixels) { return fmt::format("{:g}", pixels / kPixelsPerPoint); }

}  // namespace

Surface makeSurface(double widthPoints, double heightPoints) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              static_cast<int>(std::lround(widthPoints * kPixelsPerPoint)),
                                              static_cast<int>(std::lround(heightPoints * kPixelsPerPoint))));
}

Context drawOn(cairo_surface_t* surface) {
    Context context(cairo_create(surface));
    cairo_scale(context.get(), kPixelsPerPoint, kPixelsPerPoint);
    return context;
}

std::string encodePng(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, appendToString, &out);
    return out;
}

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to the encoder.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

}  // namespace

bool encodeJpeg(cairo_surface_t* surface, int quality, std::string& out) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);  // made before the jump point

    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const unsigned char* pixels = data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, pixels + 4 * x, 4);  // premultiplied, so this is the picture on black
            row[3 * x] = static_cast<unsigned char>(pixel >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(pixel);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

bool packSheet(std::vector<SheetFrame>& frames, const std::string& textureName, std::string& sheet,
               std::string& texture, std::string& error) {
    struct Placed {
        const SheetFrame* frame;
        Box box;
        int x = 0, y = 0;
    };
    std::vector<Placed> placed;
    long long area = 0;
    int widest = 0;
    for (const SheetFrame& frame : frames) {
        Box box = opaqueBox(frame.picture.get());
        // Widened to even pixels of the picture, as far as it reaches.
        const int pictureW = cairo_image_surface_get_width(frame.picture.get());
        const int pictureH = cairo_image_surface_get_height(frame.picture.get());
        const int right = std::min(pictureW, box.x + box.w + ((box.x + box.w) & 1));
        const int bottom = std::min(pictureH, box.y + box.h + ((box.y + box.h) & 1));
        box.x &= ~1, box.y &= ~1;
        box.w = right - box.x, box.h = bottom - box.y;
        placed.push_back({&frame, box});
        area += static_cast<long long>(even(box.w) + kGap) * (even(box.h) + kGap);
        widest = std::max(widest, even(box.w) + kGap);
    }
    // Tallest first on shelves as wide as a square of the total area would be.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.box.h > b.box.h; });
    const int width =
        even(std::max(widest + kGap, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.1))));
    int x = kGap, y = kGap, shelf = 0;
    for (Placed& p : placed) {
        if (x + p.box.w + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += even(p.box.w) + kGap;
        shelf = std::max(shelf, even(p.box.h));
    }
    const int height = y + shelf + kGap;
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        error = fmt::format("the frames need {} x {} pixels, more than a texture of {} holds", width, height,
                            kMaxTextureSide);
        return false;
    }
    Surface atlas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(atlas.get());
    for (const Placed& p : placed) {
        cairo_surface_flush(p.frame->picture.get());
        copyPixels(p.frame->picture.get(), p.box, atlas.get(), p.x, p.y);
    }
    cairo_surface_mark_dirty(atlas.get());
    texture = encodePng(atlas.get());

    // Frames are listed in the order of their recipes, which keeps the file easy to read.
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("sheet");
    root->SetAttribute("texture", textureName.c_str());
    document.InsertEndChild(root);
    for (const SheetFrame& frame : frames) {
        const Placed& p =
            *std::find_if(placed.begin(), placed.end(), [&](const Placed& q) { return q.frame == &frame; });
        const int sourceW = cairo_image_surface_get_width(frame.picture.get());
        const int sourceH = cairo_image_surface_get_height(frame.picture.get());
        tinyxml2::XMLElement* element = document.NewElement("frame");
        element->SetAttribute("name", frame.name.c_str());
        element->SetAttribute("x", p.x);
        element->SetAttribute("y", p.y);
        element->SetAttribute("w", p.box.w);
        element->SetAttribute("h", p.box.h);
        element->SetAttribute("offsetX", points(p.box.x + p.box.w / 2.0 - sourceW / 2.0).c_str());
        element->SetAttribute("offsetY", points(sourceH / 2.0 - (p.box.y + p.box.h / 2.0)).c_str());
        element->SetAttribute("sourceW", points(sourceW).c_str());
        element->SetAttribute("sourceH", points(sourceH).c_str());
        root->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    sheet = printer.CStr();
    return true;
}

}  // namespace pack
