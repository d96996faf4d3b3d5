/*
 * Packs sprite frames into texture pages and fills those pages with premultiplied pixels. Sprites
 * are first sorted into groups by the page names they give, the records of one group are copied
 * out, and build_pages takes such records through layout, white blocks and drawing to a page_set.
 * The layout is settled and every page allocated before the drawing threads start, so they write
 * into buffers that no longer move or grow.
 */
#include "engine/gfx/atlas.h"

#include <algorithm>
#include <numeric>

#include "engine/parallel.h"

namespace gfx::atlas {

namespace {

// Shelves on pages up to max_w wide and page_size high; a picture too large for a shared page gets
// a page of its own.
layout shelves(const std::vector<std::pair<int, int>>& sizes, int page_size, int max_w) {
    layout out;
    out.at.resize(sizes.size());
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Tallest first, then widest, then input order: a total order, so the layout is stable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Negative sizes are sorted as given here but count as 0 when placed.
        if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });
    // One row of a page: y is its top, h its height and x the first free column. As pictures come
    // tallest first, the one that opens a shelf is at least as tall as those that join it later.
    struct shelf {
        int y = 0, h = 0, x = 0;
    };
    // used_h is where the next shelf would start and used_w the furthest right a shelf reaches;
    // both give the trimmed page size at the end. A page marked own holds a single picture and is
    // passed over for the others.
    struct shelf_page {
        std::vector<shelf> shelves;
        int used_w = 0, used_h = 0;
        bool own = false;
    };
    std::vector<shelf_page> pages;
    // First fit: the picture joins the first shelf with room left, else opens a new shelf below
    // the last one, else the page refuses it. Here w and h include the border, while the place
    // written to at is past it. The caller fills in the page number.
    auto try_page = [&](shelf_page& pg, int w, int h, place& at) {
        for (shelf& sh : pg.shelves)
            if (sh.x + w <= max_w && h <= sh.h) {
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
        // From here on sizes include the border on both sides: a 30 by 20 picture takes 34 by 24.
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
        // Shared pages are rounded up to a multiple of 4 within their limits, so a used width of
        // 258 gives 260. A page of one picture keeps its exact size.
        int w = pg.own ? pg.used_w : std::min(max_w, (pg.used_w + 3) / 4 * 4);
        int h = pg.own ? pg.used_h : std::min(page_size, (pg.used_h + 3) / 4 * 4);
        out.pages.emplace_back(std::max(1, w), std::max(1, h));
        out.white.push_back(!pg.own);
    }
    return out;
}

std::size_t area(const layout& l) {
    std::size_t n = 0;
    for (auto [w, h] : l.pages) n += std::size_t(w) * std::size_t(h);
    return n;
}

}  // namespace

layout pack(const std::vector<std::pair<int, int>>& sizes, int page_size) {
    // Shelves as wide as the page waste the height above every short picture of a row: narrower
    // shelves are tried too: the fewest pages win, then the least area.
    int widest = 256;
    for (auto [w, h] : sizes) {
        // The extra 8 pixels are the white block with its border, so in the narrower tries even
        // the widest picture fits beside it on a new page's first shelf. Pictures that need a page
        // of their own have no say in the shelf width.
        int pw = std::max(0, w) + 2 * pad, ph = std::max(0, h) + 2 * pad;
        if (pw <= page_size && ph <= page_size) widest = std::max(widest, pw + white_size + 2 * pad);
    }
    layout best = shelves(sizes, page_size, page_size);
    // Widths go up in steps of 256 from the first that holds the widest picture: one 300 wide
    // needs 300 + 4 + 8 = 312, so the tries start at 512. The full page width was tried first and
    // wins ties, as a later layout must be strictly better.
    for (int w = std::min(page_size, (widest + 255) / 256 * 256); w < page_size; w += 256) {
        layout l = shelves(sizes, page_size, w);
        if (l.pages.size() < best.pages.size() || (l.pages.size() == best.pages.size() && area(l) < area(best)))
            best = std::move(l);
    }
    return best;
}

// The loops run pad pixels past each side of the picture while src clamps back to the nearest edge
// pixel, which fills the border. Pixels that fall outside the page are skipped.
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
            // Adding 127 before the division rounds to nearest: 200 at alpha 128 is 25600 / 255 =
            // 100.4, stored as 100. Full alpha leaves the colour unchanged.
            d[0] = std::uint8_t((s[0] * a + 127) / 255);
            d[1] = std::uint8_t((s[1] * a + 127) / 255);
            d[2] = std::uint8_t((s[2] * a + 127) / 255);
            d[3] = std::uint8_t(a);
        }
    }
}

image premultiplied(const image& im) {
    image pm{im.w, im.h, std::vector<std::uint8_t>(im.rgba.size())};
    // At 0, 0 on a page of the picture's own size the whole border falls outside and is clipped,
    // so only the premultiplied pixels remain.
    if (im.w > 0 && im.h > 0) blit_premultiplied(pm, im, {0, 0, 0});
    return pm;
}

int grouping::find(std::string_view name) const {
    for (std::size_t g = 0; g < names.size(); ++g)
        if (names[g] == name) return int(g);
    return -1;
}

// Groups are numbered as their names first turn up, so the numbers depend on sprite order. A
// sprite that names "common" itself joins group 0, like one that names nothing.
grouping group_sprites(const std::vector<eng::sprite_info>& all) {
    grouping out;
    out.names.emplace_back("common");
    out.members.emplace_back();
    out.of_sprite.resize(all.size());
    for (std::size_t s = 0; s < all.size(); ++s) {
        std::vector<int>& mine = out.of_sprite[s];
        if (all[s].pages.empty()) mine.push_back(0);
        for (const std::string& name : all[s].pages) {
            int g = out.find(name);
            if (g < 0) {
                g = int(out.names.size());
                out.names.push_back(name);
                out.members.emplace_back();
            }
            // A page named twice by one sprite counts once, or the sprite would be drawn twice in
            // that group.
            if (std::find(mine.begin(), mine.end(), g) == mine.end()) mine.push_back(g);
        }
        std::sort(mine.begin(), mine.end());
        for (int g : mine) out.members[std::size_t(g)].push_back(eng::sprite_id(s));
    }
    return out;
}

// Counted from the layout, so the answer stays the same after the pixels have been emptied.
std::size_t page_set::bytes() const {
    std::size_t n = 0;
    for (auto [w, h] : lay.pages) n += std::size_t(w) * std::size_t(h) * 4;
    return n;
}

std::vector<eng::sprite_info> members_of(const std::vector<eng::sprite_info>& all,
                                         const std::vector<eng::sprite_id>& members) {
    std::vector<eng::sprite_info> out;
    out.reserve(members.size());
    for (eng::sprite_id s : members) {
        // The ids index all directly and are not checked, so they must come from the same list, as
        // those of group_sprites do.
        const eng::sprite_info& from = all[std::size_t(s)];
        eng::sprite_info c;
        c.name = from.name;
        c.width = from.width, c.height = from.height;
        c.xorig = from.xorig, c.yorig = from.yorig;
        c.frames = from.frames;
        c.recipe = from.recipe;
        c.where = from.where;
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// The picture at the sprite's own size: cut where it is larger, clear where it is smaller.
image fitted(image im, int w, int h) {
    if (im.w == w && im.h == h && im.rgba.size() == std::size_t(w) * std::size_t(h) * 4) return im;
    image out{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0)};
    int cw = std::min(w, im.w), ch = std::min(h, im.h);
    // A pixel buffer shorter than its stated size is not read at all; the frame comes out clear.
    if (im.rgba.size() < std::size_t(std::max(0, im.w)) * std::size_t(std::max(0, im.h)) * 4) cw = ch = 0;
    for (int y = 0; y < ch; ++y)
        std::copy_n(&im.rgba[std::size_t(y) * std::size_t(im.w) * 4], std::size_t(cw) * 4,
                    &out.rgba[std::size_t(y) * std::size_t(w) * 4]);
    return out;
}

}  // namespace

page_set build_pages(const std::vector<eng::sprite_info>& sprites, int page_size, const sprite_drawer& draw,
                     unsigned threads, int reserve_w, int reserve_h) {
    page_set out;
    std::vector<std::pair<int, int>> sizes;
    for (const eng::sprite_info& s : sprites) {
        // A sprite without frames still takes one place: frame counts 3, 0 and 2 give first
        // indices 0, 3 and 4.
        out.first.push_back(sizes.size());
        for (int f = 0; f < std::max(1, s.frames); ++f) sizes.emplace_back(s.width, s.height);
    }
    out.drawn.assign(sprites.size(), 0);
    const bool reserve = reserve_w > 0 && reserve_h > 0;
    // The reserved block goes in as one more picture at the end of the input, so its place can be
    // taken off again and lay.at is left with sprite frames alone.
    if (reserve) sizes.emplace_back(reserve_w, reserve_h);
    out.lay = pack(sizes, page_size);
    if (reserve) {
        // A block too large for a shared page leaves reserved.page at -1, which tells the caller
        // that it got none.
        if (out.lay.white[std::size_t(out.lay.at.back().page)])
            out.reserved = out.lay.at.back(), out.reserved_w = reserve_w, out.reserved_h = reserve_h;
        out.lay.at.pop_back();
    }
    // With nothing to place there is still one page, just large enough for the white block: 4
    // pixels and a border of 2 on each side.
    if (out.lay.pages.empty()) out.lay.pages.emplace_back(8, 8), out.lay.white.push_back(true);
    for (std::size_t p = 0; p < out.lay.pages.size(); ++p) {
        auto [w, h] = out.lay.pages[p];
        out.pages.push_back({w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0)});
        if (out.lay.white[p]) {
            const std::size_t n = std::size_t(white_size) * white_size * 4;
            image white{white_size, white_size, std::vector<std::uint8_t>(n, 255)};
            // With its repeated edge the block covers the page's top left 8 by 8 pixels.
            blit_premultiplied(out.pages[p], white, {0, pad, pad});
        }
    }
    // The biggest first, so no thread is left with a planet at the end.
    std::vector<std::size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // An estimate of the drawing work: area times recipe length times frames. The 1 added keeps a
    // sprite with an empty recipe from weighing nothing, and working in double avoids integer
    // overflow.
    auto cost = [&](std::size_t i) {
        const eng::sprite_info& s = sprites[i];
        return double(s.width) * s.height * double(s.recipe.size() + 1) * s.frames;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    // Every frame has a place of its own and borders never overlap, so the threads write apart.
    eng::parallel_for(
        order.size(),
        [&](std::size_t k) {
            std::size_t i = order[k];
            const eng::sprite_info& s = sprites[i];
            // The drawer can be called from several threads at once, so it must not change shared
            // state unguarded.
            std::vector<image> frames = draw ? draw(s) : render_sprite(s);
            // Surplus frames are dropped, since the places after this sprite's last one belong to
            // the next sprite.
            int n = std::min(int(frames.size()), std::max(1, s.frames));
            for (int f = 0; f < n; ++f) {
                const place& at = out.lay.at[out.first[i] + std::size_t(f)];
                image im = fitted(std::move(frames[std::size_t(f)]), s.width, s.height);
                blit_premultiplied(out.pages[std::size_t(at.page)], im, at);
            }
            out.drawn[i] = n;
        },
        threads);
    return out;
}

}  // namespace gfx::atlas
