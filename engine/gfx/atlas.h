// Packing pictures into texture pages: shelves of rows, tallest pictures first, every picture
// with a border of repeated edge pixels so smooth scaling never reads a neighbour. The layout
// depends on the sizes alone, so the same sprites give the same pages on every machine.
#pragma once
#include <cstdint>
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
// a shared page gets a page of its own). Page sizes are trimmed to what they use.
layout pack(const std::vector<std::pair<int, int>>& sizes, int page_size);

// Copies a picture into a page at p, premultiplied, with its edges repeated into the border.
void blit_premultiplied(image& page, const image& im, place p);

}  // namespace gfx::atlas
