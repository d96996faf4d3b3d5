// Placeholder pictures until the recipe drawer lands: a filled ellipse over the sprite.
#include "engine/gfx/raster.h"

#include <cmath>

namespace gfx {

std::vector<image> render_sprite(const eng::sprite_info& s) {
    std::vector<image> out;
    for (int f = 0; f < s.frames; ++f) {
        image im{s.width, s.height, std::vector<std::uint8_t>(std::size_t(s.width) * std::size_t(s.height) * 4, 0)};
        double cx = s.width / 2.0, cy = s.height / 2.0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                double nx = (x + 0.5 - cx) / cx, ny = (y + 0.5 - cy) / cy;
                if (nx * nx + ny * ny > 1) continue;
                std::uint8_t* p = &im.rgba[(std::size_t(y) * std::size_t(s.width) + std::size_t(x)) * 4];
                p[0] = 200, p[1] = 220, p[2] = 255, p[3] = 255;
            }
        out.push_back(std::move(im));
    }
    return out;
}

image render_background(const eng::background_info& b) {
    return image{b.width, b.height, std::vector<std::uint8_t>(std::size_t(b.width) * std::size_t(b.height) * 4, 0)};
}

void check_recipe(const std::vector<eng::data_line>&) {}

void build_precise_mask(eng::sprite_info& s) {
    s.precise.clear();
    for (const image& im : render_sprite(s)) {
        eng::frame_bits fb;
        fb.w = im.w, fb.h = im.h;
        fb.bits.resize(std::size_t(im.w) * std::size_t(im.h));
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) fb.bits[std::size_t(y) * std::size_t(im.w) + std::size_t(x)] = im.alpha(x, y) > 127;
        s.precise.push_back(std::move(fb));
    }
}

}  // namespace gfx
