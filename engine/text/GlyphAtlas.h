#pragma once
// Pages of 8-bit coverage into which rasterised glyphs are packed, shelf by shelf. When every page is full the atlas
// starts again empty and says so through its generation, so that whoever holds regions asks for them again.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::text {

struct AtlasRegion {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, y downwards from the page's top row
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = kDefaultPageSize, int maxPages = kDefaultMaxPages);

    // Copies a coverage image in; none when it is larger than a page. May start the atlas again.
    std::optional<AtlasRegion> add(int width, int height, const uint8_t* coverage, int pitch);
    void clear();

    int generation() const { return generation_; }
    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const uint8_t* pixels(int page) const { return pages_[page].coverage.data(); }

    // A small block of full coverage on page 0, for solid fills.
    AtlasRegion solid() const { return {0, 0, 0, kSolidSize, kSolidSize}; }

    // The rows of a page changed since the last call, as [first, last); empty when none.
    struct Rows {
        int first = 0, last = 0;
    };
    Rows takeChangedRows(int page);

    static constexpr int kDefaultPageSize = 1024;
    static constexpr int kDefaultMaxPages = 4;

private:
    static constexpr int kSolidSize = 4;
    static constexpr int kGap = 1;  // between glyphs, so that filtering never reaches a neighbour

    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        std::vector<uint8_t> coverage;
        std::vector<Shelf> shelves;
        int bottom = 0;  // the first free row under the shelves
        Rows changed;
    };

    void addPage();
    std::optional<AtlasRegion> place(Page& page, int index, int width, int height);
    static void markChanged(Page& page, int first, int last);

    int pageSize_;
    int maxPages_;
    int generation_ = 0;
    std::vector<Page> pages_;
};

}  // namespace engine::text
