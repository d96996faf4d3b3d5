// Drawing tests: pictures of the tests' own (so the committed images do not follow the game's
// art), an offscreen OpenGL session, and image comparison.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"

// Adds the tests' sprites (gfxt_arrow: 3 frames red, green, blue; gfxt_ball: a soft white
// ball), backgrounds gfxt_tile and gfxt_dots (mostly clear) and font gfxt_font to the asset
// database, once.
void ensure_gfx_assets();
gfx::picture_source gfx_pictures();

// An offscreen GL context with a display of w × h; the test is skipped when none can be made.
class gl_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int disp_w = 240, disp_h = 160;
    int out_w = 0, out_h = 0;  // the output's pixels; 0: the display's

private:
    int old_w_ = 0, old_h_ = 0;
    bool open_ = false;
};

// A box the sprite's size for each frame: a colour of its name and frame, with a pale rim. Drawn
// in place of the game's art, a picture shows where things go and what they write.
std::vector<gfx::image> flat_sprite(const eng::sprite_info& s);
// A background of one dark colour of its name.
gfx::image flat_background(const eng::background_info& b);

// Pixel of a picture as 0xRRGGBB.
unsigned pixel(const gfx::image& im, int x, int y);

// Compares a picture with tests/images/NAME (regenerated instead when DRAKMOOR_UPDATE_IMAGES=1):
// at most `share` of the pixels may differ by more than `tol` in a channel.
::testing::AssertionResult matches_image(const gfx::image& im, const std::string& name, int tol = 24,
                                         double share = 0.005);
