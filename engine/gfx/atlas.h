// Packing pictures into texture pages: shelves of rows, tallest pictures first, every picture
// with a border of repeated edge pixels so smooth scaling never reads a neighbour. The layout
// depends on the sizes alone, so the same sprites give the same pages on every machine.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/raster.h"

namespace gfx::atlas {

constexpr int pad = 2;

struct place {
    int page = 0;
    int x = 0, y = 0;  // the picture's top left inside the page (past its border)
};

// Every shared page keeps a small white block at its top left, so shapes can be drawn from the
// same page as the sprites around them without changing textures.
constexpr int white_size = 4;

struct layout {
    std::vector<place> at;                   // one per input size, in input order
    std::vector<std::pair<int, int>> pages;  // page sizes (width, height)
    std::vector<bool> white;                 // whether a page holds the white block at (pad, pad)
};

// Places pictures of the given sizes on pages no larger than page_size (a picture too large for
// a shared page gets a page of its own), in as few pages and as little area as shelves of
// several widths give. Page sizes are trimmed to what they use.
layout pack(const std::vector<std::pair<int, int>>& sizes, int page_size);

// Copies a picture into a page at p, premultiplied, with its edges repeated into the border.
void blit_premultiplied(image& page, const image& im, place p);
// The picture premultiplied, as every texture is kept (backgrounds).
image premultiplied(const image& im);

// The sprites sorted by the texture pages they go on. Group 0 is the common page: every sprite
// whose record names no page. A sprite on several pages has a copy on each, so the pages of a
// group stand alone and a room loads only what it names.
struct grouping {
    std::vector<std::string> names;                    // names[0] is "common"
    std::vector<std::vector<eng::sprite_id>> members;  // per group, in sprite order
    std::vector<std::vector<int>> of_sprite;           // per sprite, its groups in rising order
    int find(std::string_view name) const;             // -1 for a name no sprite gives
};
grouping group_sprites(const std::vector<eng::sprite_info>& all);

// What draws a sprite's frames; empty: the recipe drawer.
using sprite_drawer = std::function<std::vector<image>(const eng::sprite_info&)>;

// A group's pictures on their pages: premultiplied pixels and where every frame lies. The layout
// follows from the sprites' sizes alone, so a group's pages are the same whenever they are made.
struct page_set {
    layout lay;
    std::vector<image> pages;        // emptied once uploaded
    std::vector<std::size_t> first;  // per member, the index of its frame 0 in lay.at
    std::vector<int> drawn;          // per member, the frames its drawer gave (the rest stay blank)
    place reserved{-1, 0, 0};        // the block kept clear, when one was asked for
    int reserved_w = 0, reserved_h = 0;
    std::size_t bytes() const;       // the pages' pixels
};

// The group's sprites as the drawer needs them (no collision masks), for drawing them on other
// threads while the database may change.
std::vector<eng::sprite_info> members_of(const std::vector<eng::sprite_info>& all,
                                         const std::vector<eng::sprite_id>& members);

// Lays the sprites out and draws them on up to `threads` threads (0: the cores, at most 8), the
// biggest first, each frame copied to its place as soon as it is drawn. A picture of another
// size than its sprite is cut or widened to it. A block of reserve_w × reserve_h is kept clear
// on a shared page (the glyphs' place on the common page).
page_set build_pages(const std::vector<eng::sprite_info>& sprites, int page_size, const sprite_drawer& draw = {},
                     unsigned threads = 0, int reserve_w = 0, int reserve_h = 0);

}  // namespace gfx::atlas
