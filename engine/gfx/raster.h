// Sprite and background pictures, drawn on the CPU from the recipes of the manifests. The same
// pictures give the precise collision masks, so logic runs without a window collide exactly as
// a drawn game does. Drawing is deterministic: the same recipe gives the same pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets.h"

namespace gfx {

// An RGBA picture, 8 bits a channel, straight (not premultiplied) alpha, rows top to bottom.
struct image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::uint8_t alpha(int x, int y) const { return rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3]; }
};

// Every frame of a sprite, from its recipe.
std::vector<image> render_sprite(const eng::sprite_info& s);
// A background picture, from its recipe.
image render_background(const eng::background_info& b);

// Checks a recipe without drawing it; throws eng::data_error at the first bad line.
void check_recipe(const std::vector<eng::data_line>& recipe);

// Fills a sprite's precise masks from its pictures (alpha above half).
void build_precise_mask(eng::sprite_info& s);

}  // namespace gfx
