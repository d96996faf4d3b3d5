// The recipe drawer: the same pixels every run, frames that change as their values say, masks
// that follow the picture, errors that name their line, and art for every sprite of the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/raster.h"

namespace {

// One sprite from manifest text, as the manifests declare it.
eng::sprite_info sprite_of(const std::string& text) {
    // Only the first sprite of the text comes back, copied out because the database dies on
    // return.
    eng::asset_db db;
    db.add_manifest(eng::parse_data(text, "fixture.txt"));
    return db.sprites().at(0);
}

int opaque_pixels(const gfx::image& im) {
    int n = 0;
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) n += im.alpha(x, y) > 127;
    return n;
}

// The four bytes run red, green, blue, alpha. In a 64-wide picture (32, 4) starts at byte (4 * 64
// + 32) * 4 = 1152. Nothing checks the range, and the pointer lasts only as long as the image's
// buffer.
const std::uint8_t* px(const gfx::image& im, int x, int y) { return &im.rgba[(std::size_t(y) * im.w + x) * 4]; }

TEST(raster, same_recipe_gives_same_pixels_and_the_name_seeds_randomness) {
    const char* recipe =
        "  circle 0 0 20 lin 40e0ff 203050 rim 2 101820 bevel 5 0.5 glow 4\n"
        "  scatter 20 0 0 40 40 circle 0 0 1?3 fill ffd040\n"
        "  planet 0 0 12 surface 305080 80a0c0 craters 5 atmo 60a0ff 3\n";
    auto a = gfx::render_sprite(sprite_of(std::string("sprite sp_a 64 64 32 32 frames 2\n") + recipe));
    auto b = gfx::render_sprite(sprite_of(std::string("sprite sp_a 64 64 32 32 frames 2\n") + recipe));
    // Only the name differs here, so the unequal pixels below can come from nothing but its effect
    // on the random parts of the recipe.
    auto other = gfx::render_sprite(sprite_of(std::string("sprite sp_b 64 64 32 32 frames 2\n") + recipe));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].rgba, b[0].rgba);
    EXPECT_EQ(a[1].rgba, b[1].rgba);
    EXPECT_EQ(a[0].rgba, a[1].rgba);  // nothing varies with the frame
    EXPECT_NE(a[0].rgba, other[0].rgba);
}

TEST(raster, values_and_filters_change_with_the_frame) {
    auto f = gfx::render_sprite(sprite_of(
        "sprite sp_t 64 64 32 32 frames 3\n"
        "  circle 0 0 4..20 fill 000000|ff0000|00ff00\n"
        "  @1 rect 0 -28 4 4 fill white\n"));
    ASSERT_EQ(f.size(), 3u);
    // The disc grows from 4 to 20 pixels; its colour is taken by frame.
    EXPECT_LT(opaque_pixels(f[0]), opaque_pixels(f[1]));
    EXPECT_LT(opaque_pixels(f[1]), opaque_pixels(f[2]));
    // The origin (32, 32) is the disc's centre and lies inside it even at radius 4, so this pixel
    // shows the colour alone: black, red and green on frames 0, 1 and 2.
    EXPECT_EQ(px(f[1], 32, 32)[0], 255);
    EXPECT_EQ(px(f[2], 32, 32)[1], 255);
    EXPECT_EQ(px(f[0], 32, 32)[0], 0);
    // The filtered square shows on frame 1 only.
    EXPECT_EQ(px(f[0], 32, 4)[3], 0);
    // The square sits at y 32 - 28 = 4. The largest disc reaches up only to 32 - 20 = 12, so
    // nothing but the filtered line can fill this pixel.
    EXPECT_EQ(px(f[1], 32, 4)[3], 255);
    EXPECT_EQ(px(f[2], 32, 4)[3], 0);

    // A cycle returns to its start, so idle loops are seamless; a spin turns the picture.
    auto c = gfx::render_sprite(sprite_of(
        "sprite sp_c 32 32 16 16 frames 4\n"
        "  transform rot 0..270\n"
        "  rect 8 0 12 4 fill white alpha 1~0.2\n"));
    // The bar's centre is 8 from the origin and its length 12, so it covers 2 to 14, and a probe
    // 10 away from (16, 16) hits it.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_GT(px(c[0], 26, 16)[3], 200);   // pointing right at first
    // The alpha cycle dims the later frames, so the limit falls from 200 to 50, which even its low
    // end clears: 0.2 * 255 = 51.
    EXPECT_GT(px(c[1], 16, 6)[3], 50);     // then up (counter-clockwise)
    EXPECT_EQ(px(c[1], 26, 16)[3], 0);
    EXPECT_GT(px(c[3], 16, 26)[3], 50);    // and down at 270 degrees
}

TEST(raster, precise_masks_follow_the_pictures_alpha) {
    eng::sprite_info s = sprite_of(
        "sprite sp_m 40 40 20 20 frames 2 mask precise\n"
        "  circle 0 0 16 fill white\n"
        "  circle 0 0 6 cut\n"
        "  @1 rect 0 18 40 4 fill white\n");
    gfx::build_precise_mask(s);
    ASSERT_EQ(s.precise.size(), 2u);
    auto pics = gfx::render_sprite(s);
    for (std::size_t f = 0; f < 2; ++f)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(s.precise[f].at(x, y), pics[f].alpha(x, y) > 127) << f << " " << x << "," << y;
    EXPECT_FALSE(s.precise[0].at(20, 20));  // the hole
    // (20, 8) is 12 above the centre, between the hole's radius 6 and the disc's 16. (20, 38) is
    // 18 below it, outside the disc, so only the bar can fill it.
    EXPECT_TRUE(s.precise[0].at(20, 8));    // the ring
    EXPECT_FALSE(s.precise[0].at(2, 2));    // the corner
    EXPECT_FALSE(s.precise[0].at(20, 38));
    EXPECT_TRUE(s.precise[1].at(20, 38));   // frame 1's bar

    // A size whose rows do not fill whole bytes of bits: every pixel is still its own.
    eng::sprite_info odd = sprite_of(
        "sprite sp_o 13 7 0 0 mask precise\n"
        "  rect 6 3 6 4 fill white\n"
        "  rect 12.5 3.5 1 7 fill white\n");
    gfx::build_precise_mask(odd);
    ASSERT_EQ(odd.precise.size(), 1u);
    const gfx::image pic = gfx::render_sprite(odd).at(0);
    // Runs one pixel past the edges, where the mask must answer false by itself. The picture is
    // asked only inside, since && stops before alpha() otherwise.
    for (int y = -1; y <= 7; ++y)
        for (int x = -1; x <= 13; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < 13 && y < 7;
            ASSERT_EQ(odd.precise[0].at(x, y), inside && pic.alpha(x, y) > 127) << x << "," << y;
        }
    EXPECT_TRUE(odd.precise[0].at(12, 6));  // the last pixel
    // In row order this pixel follows (12, 5), which the narrow right-hand bar fills, so an index
    // one too low would read true here.
    EXPECT_FALSE(odd.precise[0].at(0, 6));
}

TEST(raster, recipe_errors_name_the_file_and_line) {
    struct bad {
        const char* line;
        const char* says;
    };
    for (const bad& b : {bad{"  blob 0 0 5", "unknown recipe op 'blob'"},
                         bad{"  circle 0 x 5", "bad number 'x'"},
                         bad{"  circle 0 0", "missing circle"},
                         bad{"  circle 0 0 5 fill #ff0000", "missing colour"},
                         bad{"  circle 0 0 5 fill ff00zz", "bad colour 'ff00zz'"},
                         bad{"  circle 0 0 5 sparkle", "unknown option 'sparkle'"},
                         bad{"  poly 0 0 4 4 8", "poly needs three or more x y pairs"},
                         bad{"  @3-1 circle 0 0 5", "the range runs backwards"},
                         bad{"  mirror z", "mirror wants x, y, xy or none"},
                         bad{"  stars 10 size 1", "missing size"},
                         bad{"  scatter 5 0 0 10 10 planet 0 0 4", "scatter takes a shape"}}) {
        eng::asset_db db;
        db.add_manifest(eng::parse_data(std::string("sprite sp_ok 8 8 4 4\n  circle 0 0 2\nsprite sp_bad 8 8 4 4\n  rect 0 0 2 2\n") +
                                            b.line + "\n",
                                        "sprites_test.txt"));
        try {
            gfx::check_all_recipes(db);
            ADD_FAILURE() << "accepted: " << b.line;
        } catch (const eng::data_error& e) {
            EXPECT_EQ(e.file, "sprites_test.txt") << b.line;
            EXPECT_EQ(e.line, 5) << b.line;
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST(raster, a_bad_recipe_in_a_batch_reaches_the_caller) {
    eng::asset_db db;
    db.add_manifest(eng::parse_data("sprite sp_1 8 8 4 4\n  circle 0 0 2\nsprite sp_2 8 8 4 4\n  circle 0 0 q\n", "batch.txt"));
    EXPECT_THROW(gfx::render_sprites(db.sprites(), 0, 2), eng::data_error);
}

TEST(raster, every_sprite_and_background_of_the_game_has_a_picture) {
    eng::asset_db db;
    db.load(DRAKMOOR_DATA_DIR);
    // Without this floor an empty data directory would let the loops below pass with nothing to
    // look at.
    ASSERT_GT(db.sprites().size(), 100u);
    gfx::check_all_recipes(db);
    auto all = gfx::render_sprites(db.sprites());
    ASSERT_EQ(all.size(), db.sprites().size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const eng::sprite_info& s = db.sprites()[i];
        ASSERT_EQ(int(all[i].size()), s.frames) << s.name;
        int seen = 0;
        for (const gfx::image& im : all[i]) {
            ASSERT_EQ(im.w, s.width) << s.name;
            ASSERT_EQ(im.h, s.height) << s.name;
            // Alpha is every fourth byte from 3. The sum runs over all the frames, so a blank
            // frame passes as long as another one draws.
            for (std::size_t k = 3; k < im.rgba.size(); k += 4) seen += im.rgba[k] > 0;
        }
        EXPECT_GT(seen, 0) << s.name << " draws nothing";
    }
    for (const eng::background_info& b : db.backgrounds()) {
        gfx::image im = gfx::render_background(b);
        int seen = 0;
        for (std::size_t k = 3; k < im.rgba.size(); k += 4) seen += im.rgba[k] > 0;
        EXPECT_GT(seen, 0) << b.name << " draws nothing";
    }
}

}  // namespace
