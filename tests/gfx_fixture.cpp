/*
 * Paints small test pictures in code, wraps each drawing test in an offscreen OpenGL session and
 * compares finished pictures with stored PNG files. Images are rows of four bytes per pixel, red,
 * green, blue and alpha, which the painters start clear and fill pixel by pixel. The test assets
 * must be registered before their pictures are asked for, so the fixture does that before it opens
 * the session. The picture source paints the tests' own names and leaves other names to the
 * engine, while the flat pictures take their colours from a hash of the name and so repeat from
 * run to run.
 */
#include "gfx_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/assets.h"
#include "engine/data.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/window.h"

namespace {

// Does not check its arguments: x and y must lie inside the image, and each channel in 0 to 255,
// since the casts keep only the low eight bits. In an image 32 wide, pixel (5, 6) starts at byte
// (6 * 32 + 5) * 4 = 788.
void put(gfx::image& im, int x, int y, int r, int g, int b, int a) {
    std::uint8_t* p = &im.rgba[(std::size_t(y) * std::size_t(im.w) + std::size_t(x)) * 4];
    p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b), p[3] = std::uint8_t(a);
}

// All bytes are zero, so pixels that a painter leaves alone stay fully transparent.
gfx::image blank(int w, int h) { return {w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0)}; }

// An arrow pointing right: a body in the frame's colour and a white head.
std::vector<gfx::image> arrow() {
    const int rgb[3][3] = {{230, 40, 40}, {40, 200, 60}, {50, 90, 240}};
    std::vector<gfx::image> out;
    for (const auto& c : rgb) {
        gfx::image im = blank(32, 16);
        for (int y = 4; y < 12; ++y)
            for (int x = 0; x < 22; ++x) put(im, x, y, c[0], c[1], c[2], 255);
        // The head narrows to the right around 7.5, the middle of rows 0 to 15. At x = 22 the
        // limit is 8 and all 16 rows are filled; at x = 31 it is 0.8 and only rows 7 and 8 are.
        for (int x = 22; x < 32; ++x)
            for (int y = 0; y < 16; ++y)
                if (std::abs(y - 7.5) <= (32 - x) * 0.8) put(im, x, y, 255, 255, 255, 255);
        out.push_back(std::move(im));
    }
    return out;
}

std::vector<gfx::image> ball() {
    gfx::image im = blank(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Distance from the middle in radii, measured at the pixel's centre, hence the 0.5.
            // Opacity falls with the square of what is left to the rim: halfway out, 255 * 0.25
            // gives 63. From 1 outward the pixel stays clear.
            double d = std::hypot(x + 0.5 - 12, y + 0.5 - 12) / 12;
            if (d < 1) put(im, x, y, 255, 255, 255, int(255 * (1 - d) * (1 - d)));
        }
    return {im};
}

gfx::image tile() {
    gfx::image im = blank(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            put(im, x, y, dark ? 20 : 40, dark ? 30 : 50, dark ? 70 : 110, 255);
        }
    // Both dots lie on dark squares. Without them the tile would look the same when shifted by 16
    // pixels both ways, and such an offset would not show.
    put(im, 5, 6, 255, 255, 255, 255);
    put(im, 21, 19, 255, 255, 200, 255);
    return im;
}

// A mostly clear picture: a white dot on its left edge, a soft orange blot across the corner of
// four 16-texel cells, a cyan dot and a green one on the last column of a cell whose right
// neighbour is clear.
gfx::image dots() {
    gfx::image im = blank(64, 48);
    put(im, 0, 10, 255, 255, 255, 255);
    // Columns and rows 30 and 31 lie before the cell edge at 32, and 32 lies after it, so the blot
    // reaches into four cells. Only its middle pixel is opaque.
    for (int y = 30; y <= 32; ++y)
        for (int x = 30; x <= 32; ++x) put(im, x, y, 255, 140, 0, x == 31 && y == 31 ? 255 : 160);
    put(im, 50, 40, 0, 255, 255, 255);
    put(im, 47, 20, 40, 255, 40, 255);
    return im;
}

}  // namespace

void ensure_gfx_assets() {
    // The arrow stands for the whole set, as all entries are added in one manifest; later calls
    // return here.
    if (eng::assets().sprite("gfxt_arrow") != eng::no_resource) return;
    // Sizes and frame count repeat what the painters above produce, so the two have to be changed
    // together.
    eng::assets().add_manifest(eng::parse_data(
        "sprite gfxt_arrow 32 16 8 8 frames 3\n"
        "sprite gfxt_ball 24 24 12 12\n"
        "background gfxt_tile 32 32\n"
        "background gfxt_dots 64 48\n"
        "font gfxt_font \"DejaVu Sans:bold\" 16\n",
        "gfx_test_assets"));
}

gfx::picture_source gfx_pictures() {
    gfx::picture_source p;
    p.sprite = [](const eng::sprite_info& s) {
        if (s.name == "gfxt_arrow") return arrow();
        if (s.name == "gfxt_ball") return ball();
        return gfx::render_sprite(s);
    };
    p.background = [](const eng::background_info& b) {
        if (b.name == "gfxt_tile") return tile();
        if (b.name == "gfxt_dots") return dots();
        return gfx::render_background(b);
    };
    return p;
}

void gl_test::SetUp() {
    ensure_gfx_assets();
    // Saved before the change so that TearDown can put the display size back for tests that
    // follow.
    old_w_ = eng::display_width(), old_h_ = eng::display_height();
    eng::set_display_size(disp_w, disp_h);
    std::string why;
    // A skip returns from here with open_ still false. TearDown runs all the same, so it closes
    // the session only if open_ is set but restores the display size in either case.
    if (!gfx::open_offscreen(out_w > 0 ? out_w : disp_w, out_h > 0 ? out_h : disp_h, gfx_pictures(), &why)) GTEST_SKIP() << "no OpenGL context: " << why;
    open_ = true;
    // From here every test starts with the same drawing state, whatever the one before it left
    // set.
    gfx::set_blend(gfx::blend::normal);
    gfx::set_alpha(1);
    gfx::set_colour(eng::c_white);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
    gfx::set_font(-1);
    gfx::shader_reset();
}

void gl_test::TearDown() {
    if (open_) gfx::close_offscreen();
    eng::set_display_size(old_w_, old_h_);
}

namespace {
std::uint32_t name_hash(const std::string& name) {
    std::uint32_t h = 2166136261u;
    // This is 32-bit FNV-1a, with the product wrapping modulo 2^32. The cast keeps a negative char
    // from being sign-extended into the upper bits. Unlike std::hash, it gives the same values
    // with every standard library.
    for (char c : name) h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}
}  // namespace

std::vector<gfx::image> flat_sprite(const eng::sprite_info& s) {
    const std::uint32_t h = name_hash(s.name);
    std::vector<gfx::image> frames;
    for (int f = 0; f < s.frames; ++f) {
        // The offset gives each frame of a sprite a different hash, and so in general another
        // colour.
        const std::uint32_t k = h + std::uint32_t(f) * 0x9e3779b9u;
        // Seven bits of the hash per channel give 60 to 187, so the body stays darker than the rim
        // at 230.
        const std::uint8_t r = 60 + (k & 0x7f), g = 60 + ((k >> 8) & 0x7f), b = 60 + ((k >> 16) & 0x7f);
        gfx::image im = blank(s.width, s.height);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // The rim is two pixels wide on each side, so a sprite of four pixels or fewer
                // either way is all rim.
                const bool rim = x < 2 || y < 2 || x >= s.width - 2 || y >= s.height - 2;
                put(im, x, y, rim ? 230 : r, rim ? 230 : g, rim ? 230 : b, 255);
            }
        frames.push_back(std::move(im));
    }
    return frames;
}

gfx::image flat_background(const eng::background_info& b) {
    const std::uint32_t k = name_hash(b.name);
    gfx::image im = blank(b.width, b.height);
    // Red and green fall in 10 to 41 and blue in 20 to 51, below the least channel value of a flat
    // sprite, 60, so sprites stand out.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) put(im, x, y, 10 + (k & 0x1f), 10 + ((k >> 8) & 0x1f), 20 + ((k >> 16) & 0x1f), 255);
    return im;
}

// Alpha is dropped: (255, 140, 0) gives 0xff8c00 at any opacity. The coordinates must lie inside
// the image.
unsigned pixel(const gfx::image& im, int x, int y) {
    const std::uint8_t* p = &im.rgba[(std::size_t(y) * std::size_t(im.w) + std::size_t(x)) * 4];
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

::testing::AssertionResult matches_image(const gfx::image& im, const std::string& name, int tol, double share) {
    namespace fs = std::filesystem;
    fs::path want = fs::path(DRAKMOOR_TEST_DIR) / "images" / name;
    // In this mode the stored picture is rewritten and the result is a success without any
    // comparison.
    if (const char* u = std::getenv("DRAKMOOR_UPDATE_IMAGES"); u && std::string(u) == "1") {
        fs::create_directories(want.parent_path());
        if (!gfx::save_png(im, want.string())) return ::testing::AssertionFailure() << "cannot write " << want;
        return ::testing::AssertionSuccess() << "regenerated " << want;
    }
    // This run's picture is written before the reference is opened, so the failure messages below
    // can name a file to look at.
    fs::path got = fs::temp_directory_path() / ("drakmoor_" + name);
    gfx::save_png(im, got.string());
    SDL_Surface* raw = IMG_Load(want.string().c_str());
    if (!raw)
        return ::testing::AssertionFailure() << "no reference " << want << " (DRAKMOOR_UPDATE_IMAGES=1 makes it); "
                                             << "this run's picture is " << got;
    // RGBA32 means the byte order red, green, blue, alpha on any machine, which matches the
    // image's own bytes whatever format the PNG was loaded in.
    SDL_Surface* ref = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!ref) return ::testing::AssertionFailure() << "cannot read " << want;
    // The loop below walks both pictures with the width and height of im, so the sizes have to
    // agree first.
    if (ref->w != im.w || ref->h != im.h) {
        SDL_FreeSurface(ref);
        return ::testing::AssertionFailure() << "size " << im.w << "x" << im.h << ", reference " << ref->w << "x"
                                             << ref->h << " (" << got << ")";
    }
    SDL_LockSurface(ref);
    std::size_t bad = 0;
    int worst = 0;
    for (int y = 0; y < im.h; ++y) {
        // Rows of the reference are pitch bytes apart, which can be more than width * 4; rows of
        // im have no padding.
        const std::uint8_t* r = static_cast<const std::uint8_t*>(ref->pixels) + y * ref->pitch;
        const std::uint8_t* g = &im.rgba[std::size_t(y) * std::size_t(im.w) * 4];
        for (int x = 0; x < im.w; ++x) {
            int d = 0;
            // A pixel's difference is that of its worst colour channel; alpha is not compared.
            // (10, 14, 40) against (12, 44, 40) gives 30, which counts as one bad pixel at a
            // tolerance of 24.
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(r[x * 4 + c]) - int(g[x * 4 + c])));
            worst = std::max(worst, d);
            if (d > tol) ++bad;
        }
    }
    SDL_UnlockSurface(ref);
    SDL_FreeSurface(ref);
    // At 240 by 160 there are 38400 pixels, so a share of 0.005 lets 192 differ and fails at 193.
    double part = double(bad) / (double(im.w) * im.h);
    if (part > share)
        return ::testing::AssertionFailure() << bad << " pixels (" << part * 100 << "%) differ by more than " << tol
                                             << " (worst " << worst << "); this run's picture is " << got;
    return ::testing::AssertionSuccess();
}
