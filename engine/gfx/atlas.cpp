#include "engine/gfx/atlas.h"

#include <algorithm>
#include <numeric>

namespace gfx::atlas {

layout pack(const std::vector<std::pair<int, int>>& sizes, int page_size) {
    layout out;
    out.at.resize(sizes.size());
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Tallest first, then widest, then input order: a total order, so the layout is stable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });
    struct shelf {
        int y = 0, h = 0, x = 0;
    };
    struct shelf_page {
        std::vector<shelf> shelves;
        int used_w = 0, used_h = 0;
        bool own = false;
    };
    std::vector<shelf_page> pages;
    auto try_page = [&](shelf_page& pg, int w, int h, place& at) {
        for (shelf& sh : pg.shelves)
            if (sh.x + w <= page_size && h <= sh.h) {
                at.x = sh.x + pad, at.y = sh.y + pad;
                sh.x += w;
                pg.used_w = std::max(pg.used_w, sh.x);
                return true;
            }
        if (pg.used_h + h > page_size) return false;
        pg.shelves.push_back({pg.used_h, h, w});
        at.x = pad, at.y = pg.used_h + pad;
        pg.used_h += h;
        pg.used_w = std::max(pg.used_w, w);
        return true;
    };
    for (std::size_t k : order) {
        int w = std::max(0, sizes[k].first) + 2 * pad, h = std::max(0, sizes[k].second) + 2 * pad;
        place& at = out.at[k];
        if (w > page_size || h > page_size) {
            pages.push_back({{}, w, h, true});
            at = {int(pages.size()) - 1, pad, pad};
            continue;
        }
        bool placed = false;
        for (std::size_t p = 0; p < pages.size() && !placed; ++p)
            if (!pages[p].own && try_page(pages[p], w, h, at)) {
                at.page = int(p);
                placed = true;
            }
        if (!placed) {
            // A new page opens its first shelf with the white block and then this picture.
            int ws = white_size + 2 * pad;
            pages.emplace_back();
            pages.back().shelves.push_back({0, std::max(h, ws), ws});
            pages.back().used_h = std::max(h, ws);
            pages.back().used_w = ws;
            try_page(pages.back(), w, h, at);
            at.page = int(pages.size()) - 1;
        }
    }
    for (const shelf_page& pg : pages) {
        int w = pg.own ? pg.used_w : std::min(page_size, (pg.used_w + 3) / 4 * 4);
        int h = pg.own ? pg.used_h : std::min(page_size, (pg.used_h + 3) / 4 * 4);
        out.pages.emplace_back(std::max(1, w), std::max(1, h));
        out.white.push_back(!pg.own);
    }
    return out;
}

void blit_premultiplied(image& page, const image& im, place p) {
    if (im.w <= 0 || im.h <= 0) return;
    auto src = [&](int x, int y) {
        x = std::clamp(x, 0, im.w - 1), y = std::clamp(y, 0, im.h - 1);
        return &im.rgba[(std::size_t(y) * std::size_t(im.w) + std::size_t(x)) * 4];
    };
    for (int y = -pad; y < im.h + pad; ++y) {
        int py = p.y + y;
        if (py < 0 || py >= page.h) continue;
        for (int x = -pad; x < im.w + pad; ++x) {
            int px = p.x + x;
            if (px < 0 || px >= page.w) continue;
            const std::uint8_t* s = src(x, y);
            std::uint8_t* d = &page.rgba[(std::size_t(py) * std::size_t(page.w) + std::size_t(px)) * 4];
            unsigned a = s[3];
            d[0] = std::uint8_t((s[0] * a + 127) / 255);
            d[1] = std::uint8_t((s[1] * a + 127) / 255);
            d[2] = std::uint8_t((s[2] * a + 127) / 255);
            d[3] = std::uint8_t(a);
        }
    }
}

}  // namespace gfx::atlas
