/*
 * Packs glyph images into square pages, side by side on horizontal shelves. Only the last page is
 * tried for a new image; when it is full another page is opened, and at the page limit everything
 * is cleared, which raises the generation and voids the regions handed out before. The rows
 * written are gathered per page until a caller takes them.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine::text {
namespace {

// A glyph may go onto a shelf up to this much taller than itself; beyond that a new shelf wastes less.
constexpr int kShelfSlack = 4;

}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages)
    : pageSize_(std::max(pageSize, 2 * kSolidSize)), maxPages_(std::max(maxPages, 1)) {
    clear();
}

// A page is added at once, so add can rely on pages_.back().
void GlyphAtlas::clear() {
    pages_.clear();
    addPage();
    ++generation_;
}

void GlyphAtlas::addPage() {
    Page page;
    page.coverage.assign(static_cast<size_t>(pageSize_) * pageSize_, 0);
    if (pages_.empty()) {
        for (int row = 0; row < kSolidSize; ++row)
            std::memset(&page.coverage[static_cast<size_t>(row) * pageSize_], 255, kSolidSize);
        page.shelves.push_back({0, kSolidSize, kSolidSize + kGap});
        page.bottom = kSolidSize + kGap;
    }
    // The blank rows count as changed as well, since this page may take the index of one that
    // clear dropped.
    markChanged(page, 0, pageSize_);
    pages_.push_back(std::move(page));
}

std::optional<AtlasRegion> GlyphAtlas::place(Page& page, int index, int width, int height) {
    // A glyph 10 pixels high goes onto the first shelf that is 10 to 14 high and has room left;
    // the gap after it need not fit at the page's right edge.
    for (auto& shelf : page.shelves) {
        if (shelf.height >= height && shelf.height <= height + kShelfSlack && shelf.x + width <= pageSize_) {
            AtlasRegion region{index, shelf.x, shelf.y, width, height};
            shelf.x += width + kGap;
            return region;
        }
    }
    if (page.bottom + height > pageSize_) return std::nullopt;
    page.shelves.push_back({page.bottom, height, width + kGap});
    AtlasRegion region{index, 0, page.bottom, width, height};
    page.bottom += height + kGap;
    return region;
}

std::optional<AtlasRegion> GlyphAtlas::add(int width, int height, const uint8_t* coverage, int pitch) {
    if (width <= 0 || height <= 0) return AtlasRegion{0, 0, 0, 0, 0};
    if (width > pageSize_ || height > pageSize_) return std::nullopt;
    std::optional<AtlasRegion> region = place(pages_.back(), pageCount() - 1, width, height);
    if (!region) {
        if (pageCount() == maxPages_)
            clear();
        else
            addPage();
        region = place(pages_.back(), pageCount() - 1, width, height);
        if (!region) return std::nullopt;
    }
    Page& page = pages_[region->page];
    for (int row = 0; row < height; ++row) {
        std::memcpy(&page.coverage[static_cast<size_t>(region->y + row) * pageSize_ + region->x],
                    coverage + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(width));
    }
    markChanged(page, region->y, region->y + height);
    return region;
}

void GlyphAtlas::markChanged(Page& page, int first, int last) {
    // An empty range is replaced, not merged: joining {0, 0} with {40, 52} would give {0, 52}.
    if (page.changed.first == page.changed.last) {
        page.changed = {first, last};
    } else {
        page.changed.first = std::min(page.changed.first, first);
        page.changed.last = std::max(page.changed.last, last);
    }
}

GlyphAtlas::Rows GlyphAtlas::takeChangedRows(int page) {
    Rows rows = pages_[page].changed;
    pages_[page].changed = {};
    return rows;
}

}  // namespace engine::text
