// Scenery: clouds, the planet, the view picture holder, shock rings, the radial blur and the
// scanline overlay; their lifetimes, gates and removal rules, and the pictures through OpenGL.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "core/control.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "gfx_fixture.h"
#include "stage/scenery.h"

using namespace control_test;
using game::obj_effects_shockring;
using game::obj_effects_surface;
using game::o_cloud;
using game::o_cloudfast;
using game::o_rad0;

namespace {

constexpr eng::colour field = eng::rgb(200, 40, 40);

// An empty room of the standard view on a platform; no controller, so `tavfps` and `brask`
// stay what the test sets.
struct scene {
    sim s;
    explicit scene(eng::platform p = eng::platform::windows, double fps = 60, int disp_w = 960, int disp_h = 640)
        : s{{.room = "room_getcoins", .platform = p, .display_w = disp_w, .display_h = disp_h}} {
        eng::room_data r;
        r.name = "room_scenery_test";
        r.bg_colour = field;
        r.views[0].enabled = true;
        s.rt().add_room(std::move(r));
        go(s, "room_scenery_test");
        s.g().tavfps = fps;
        s.g().brask = 0;
        s.g().kombo = 0;
    }
    // A second view over the same play field, as the desktop's blur wants; or, shifted, over
    // another part of the room, so the room is drawn twice a frame.
    void second_view(double shift = 0) {
        eng::view_def& v = s.rt().view(1);
        v = s.rt().view(0);
        v.surface = -1;
        v.x += shift;
    }
    template <class T>
    T* make(const char* name, double x, double y) {
        return dynamic_cast<T*>(s.create(name, x, y));
    }
    int rings() { return s.count("obj_effects_shockring"); }
};

}  // namespace

TEST(scenery, shock_rings_show_only_where_the_picture_can_bend) {
    struct gate {
        eng::platform platform;
        double fps;
        bool holder;
        int rings;
    };
    const gate cases[] = {
        {eng::platform::windows, 60, true, 1}, {eng::platform::ios, 60, true, 1},
        {eng::platform::android, 60, true, 0},  // the holder removes itself there
        {eng::platform::winphone, 60, true, 0}, {eng::platform::windows, 25, true, 0},
        {eng::platform::windows, 25.5, true, 1}, {eng::platform::windows, 60, false, 0},
    };
    for (const gate& c : cases) {
        SCOPED_TRACE(testing::Message() << eng::platform_name(c.platform) << " at " << c.fps << " fps, holder "
                                        << c.holder);
        scene sc(c.platform, c.fps);
        if (c.holder) sc.s.create("obj_effects_surface", 0, 0);
        sc.s.create("obj_effects_shockring", 480, 320);
        EXPECT_EQ(sc.rings(), c.rings);
        sc.s.run(1);
        EXPECT_EQ(sc.rings(), c.rings);
        // The blur belongs to the Windows desktop alone.
        sc.s.create("o_rad0", 0, 0);
        EXPECT_EQ(sc.s.count("o_rad0"), c.platform == eng::platform::windows ? 1 : 0);
    }
}

TEST(scenery, a_shock_ring_grows_for_72_passes_or_ends_at_its_timer) {
    // One view: 72 frames, and a ring that has started finishes when the rate drops.
    {
        scene sc;
        sc.s.create("obj_effects_surface", 0, 0);
        auto* r = sc.make<obj_effects_shockring>("obj_effects_shockring", 480, 320);
        ASSERT_NE(r, nullptr);
        sc.s.g().tavfps = 10;
        sc.s.run(1);
        EXPECT_EQ(r->radius, 5);
        sc.s.run(71);
        ASSERT_EQ(sc.rings(), 1);
        EXPECT_EQ(r->radius, 360);
        sc.s.run(1);
        EXPECT_EQ(sc.rings(), 0);
    }
    // A second view, the same play field or another part of the room, does not speed it up: it
    // grows once a frame.
    for (double shift : {0.0, 300.0}) {
        SCOPED_TRACE(testing::Message() << "view 1 shifted by " << shift);
        scene sc;
        sc.second_view(shift);
        sc.s.create("obj_effects_surface", 0, 0);
        auto* r = sc.make<obj_effects_shockring>("obj_effects_shockring", 480, 320);
        sc.s.run(36);
        EXPECT_EQ(r->radius, 180);
        sc.s.run(37);
        EXPECT_EQ(sc.rings(), 0);
    }
    // With no view drawn it never grows, and its timer ends it after 100 frames.
    {
        scene sc;
        sc.s.create("obj_effects_surface", 0, 0);
        sc.s.rt().view(0).enabled = false;
        auto* r = sc.make<obj_effects_shockring>("obj_effects_shockring", 480, 320);
        sc.s.run(99);
        ASSERT_EQ(sc.rings(), 1);
        EXPECT_EQ(r->radius, 0);
        sc.s.run(1);
        EXPECT_EQ(sc.rings(), 0);
    }
}

TEST(scenery, the_holder_keeps_view_0_in_its_target_and_rings_keep_the_one_they_took) {
    scene sc;
    auto* h = sc.make<obj_effects_surface>("obj_effects_surface", 0, 0);
    auto* early = sc.make<obj_effects_shockring>("obj_effects_shockring", 480, 320);
    EXPECT_EQ(early->tex.id, -1) << "made before the holder's first pass: nothing to bend";
    sc.s.run(1);
    const int first = h->surf;
    ASSERT_TRUE(gfx::surface_exists(first));
    EXPECT_EQ(sc.s.rt().view(0).surface, first);
    EXPECT_EQ(gfx::surface_width(first), 960);
    EXPECT_EQ(gfx::surface_height(first), 640);

    auto* r = sc.make<obj_effects_shockring>("obj_effects_shockring", 480, 320);
    EXPECT_EQ(r->tex.id, first);
    // Room points map straight onto the target of the standard view.
    EXPECT_DOUBLE_EQ(r->ux * 960 + r->u0, 1);
    EXPECT_DOUBLE_EQ(r->vy * 320 + r->v0, 0.5);

    // A lost device takes the target; the next pass makes a new one for view 0.
    gfx::lose_context();
    sc.s.run(1);
    EXPECT_NE(h->surf, first);
    EXPECT_TRUE(gfx::surface_exists(h->surf));
    EXPECT_EQ(sc.s.rt().view(0).surface, h->surf);
    EXPECT_EQ(r->tex.id, first);

    // Room end frees it.
    const int last = h->surf;
    go(sc.s, "room_scenery_test");
    EXPECT_FALSE(gfx::surface_exists(last));
    EXPECT_EQ(sc.s.count("obj_effects_surface"), 0);
}

TEST(scenery, clouds_take_their_look_and_leave_when_clouds_are_off) {
    scene sc;
    for (int i = 0; i < 20; ++i) {
        auto* c = sc.make<o_cloud>("o_cloud", 400, 0);
        EXPECT_GE(c->image_angle, 0);
        EXPECT_LE(c->image_angle, 359);
        EXPECT_GE(c->image_alpha, 0.4);
        EXPECT_LE(c->image_alpha, 0.8);
        for (double s : {c->image_xscale, c->image_yscale}) EXPECT_TRUE(s >= 2 && s <= 6) << s;
        EXPECT_TRUE(c->depth >= -12 && c->depth <= 1) << c->depth;
        EXPECT_EQ(c->hspeed, -1);
        auto* f = sc.make<o_cloudfast>("o_cloudfast", 400, 200);
        EXPECT_EQ(f->image_angle, 0);
        EXPECT_TRUE(f->image_alpha >= 0.2 && f->image_alpha <= 0.4) << f->image_alpha;
        EXPECT_TRUE(f->image_xscale >= 2 && f->image_xscale <= 10) << f->image_xscale;
        EXPECT_TRUE(f->image_yscale >= -1 && f->image_yscale <= 1) << f->image_yscale;
        EXPECT_TRUE(f->depth >= -12 && f->depth <= 1) << f->depth;
    }
    sc.s.g().clouds = 0;
    sc.s.create("o_cloud", 400, 0);
    sc.s.create("o_cloudfast", 400, 0);
    EXPECT_EQ(sc.s.count("o_cloud"), 20);
    EXPECT_EQ(sc.s.count("o_cloudfast"), 20);
    // They end with the room.
    go(sc.s, "room_scenery_test");
    EXPECT_EQ(sc.s.count("o_cloud") + sc.s.count("o_cloudfast"), 0);
}

TEST(scenery, clouds_rush_in_range_jump_back_once_left_behind_and_creep_until_seen) {
    scene sc;
    sc.s.g().brask = 150;
    auto* in = sc.make<o_cloud>("o_cloud", 400, 0);
    auto* streak = sc.make<o_cloudfast>("o_cloudfast", 400, 0);
    auto* leaving = sc.make<o_cloud>("o_cloud", -1990, 0);
    auto* far_left = sc.make<o_cloud>("o_cloud", -2500, 0);
    auto* far_right = sc.make<o_cloudfast>("o_cloudfast", 3000, 0);
    sc.s.run(1);
    EXPECT_NEAR(in->hspeed, -34.2, 1e-9);
    EXPECT_NEAR(streak->hspeed, -34.2, 1e-9);
    EXPECT_EQ(leaving->din, 1);
    sc.s.g().brask = 0;
    sc.s.run(1);  // -1991 - 34.2 lies beyond the range: back 3200 px further right
    EXPECT_NEAR(leaving->x, -2025.2 + 3200, 1e-9);
    EXPECT_EQ(leaving->din, 0);
    sc.s.run(1);
    EXPECT_EQ(leaving->din, 1);
    EXPECT_NEAR(leaving->hspeed, -19.2, 1e-9);

    // Never drawn: the far-left one drifts at 1 px per frame and never comes back; the
    // far-right one creeps in the same way until it is within 2000 px of the view's right edge.
    EXPECT_EQ(far_left->x, -2503);
    EXPECT_EQ(far_left->din, 0);
    EXPECT_EQ(far_right->x, 2997);
    sc.s.run(37);
    EXPECT_EQ(far_right->x, 2960);
    EXPECT_EQ(far_right->schiebe, 0);
    EXPECT_EQ(far_right->hspeed, -1);
    sc.s.run(1);
    EXPECT_EQ(far_right->schiebe, 1);
    EXPECT_NEAR(far_right->hspeed, -19.2, 1e-9);
    EXPECT_EQ(far_left->x, -2541);
    EXPECT_EQ(far_left->din, 0);
}

TEST(scenery, clouds_rise_as_the_craft_sinks_and_streaks_keep_their_height) {
    scene sc;
    stand_in_craft(sc.s);
    auto* c = sc.make<o_cloud>("o_cloud", 400, 0);
    auto* f = sc.make<o_cloudfast>("o_cloudfast", 400, 123);
    sc.s.run(1);
    EXPECT_NEAR(c->y, -740.0 / 12, 1e-9) << "no craft yet: the view's height + 100";
    eng::instance* craft = sc.s.create("o_player", 200, 300);
    sc.s.run(1);
    EXPECT_NEAR(c->y, -25, 1e-9);
    craft->y = 900;  // capped at the view's height + 100
    sc.s.run(1);
    EXPECT_NEAR(c->y, -740.0 / 12, 1e-9);
    craft->y = 120;
    sc.s.run(1);
    craft->destroy();
    sc.s.run(3);
    EXPECT_NEAR(c->y, -10, 1e-9) << "without the craft the last height stays";
    EXPECT_EQ(f->y, 123);
}

TEST(scenery, the_planet_is_the_worlds_and_a_bigger_one_is_nearer) {
    const char* names[8] = {"sp_world0_tutorial", "sp_world1_earthx300", "sp_world2_moon220",
                            "sp_world3_ice280",   "sp_world4_sand",      "sp_world5_water350",
                            "sp_world6_darkmoon210", "sp_world7_fire400"};
    scene sc;
    for (int w = 0; w < 8; ++w) {
        sc.s.g().stagesystem.at(0, 0) = w;
        eng::instance* p = sc.s.create("o_fx_planet", 900, 200);
        ASSERT_NE(eng::assets().sprite_at(p->sprite_index), nullptr);
        EXPECT_EQ(eng::assets().sprite_at(p->sprite_index)->name, names[w]);
        const double s = p->image_xscale;
        EXPECT_TRUE(s >= 0.6 && s <= 1) << s;
        EXPECT_EQ(p->image_yscale, s);
        EXPECT_EQ(p->hspeed, -s);
        EXPECT_NEAR(p->image_alpha, s - 0.4, 1e-12);
    }
}

TEST(scenery, the_blur_and_glow_follow_brask_and_the_combo) {
    scene sc;
    auto* b = sc.make<o_rad0>("o_rad0", 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(gfx::surface_exists(b->surface2));
    EXPECT_EQ(sc.s.rt().view(1).surface, b->surface2);
    sc.s.g().brask = 150;
    sc.s.g().kombo = 20;
    sc.s.run(1);
    EXPECT_NEAR(b->blur, 0.18, 1e-9);
    EXPECT_NEAR(b->bright, 1.8 + 0.2, 1e-9);
    // A lost target is made again for view 1.
    const int old = b->surface2;
    gfx::lose_context();
    sc.s.run(1);
    EXPECT_NE(b->surface2, old);
    EXPECT_TRUE(gfx::surface_exists(b->surface2));
    EXPECT_EQ(sc.s.rt().view(1).surface, b->surface2);
    // Room end frees it.
    const int last = b->surface2;
    go(sc.s, "room_scenery_test");
    EXPECT_FALSE(gfx::surface_exists(last));
}

TEST(scenery, the_scanlines_and_clouds_move_once_a_frame_whatever_the_views) {
    scene sc;
    auto* o = dynamic_cast<game::o_scanlinesxx*>(sc.s.create("o_scanlinesxx", 0, 0));
    auto* leaving = sc.make<o_cloud>("o_cloud", -1980, 0);
    sc.s.run(3);
    EXPECT_NEAR(o->move, 0.12, 1e-9);
    for (double shift : {0.0, 300.0}) {
        sc.second_view(shift);
        sc.s.run(1);
    }
    EXPECT_NEAR(o->move, 0.2, 1e-9);
    // Left behind in the second frame, the cloud jumped 3200 px to the right once, not once for
    // each view: 1 px of creep, four frames at the stage's speed and one jump.
    EXPECT_EQ(leaving->din, 1);
    EXPECT_NEAR(leaving->x, -1981 - 19.2 * 4 + 3200, 1e-9);
}

// ---- the pictures through OpenGL ---------------------------------------------------------------

namespace {

// A picture to bend: a left-to-right ramp from red to blue under white bars 16 px apart, the
// first at x 8.
void draw_test_picture(int w, int h) {
    gfx::draw_rectangle_colour(0, 0, w, h, eng::c_red, eng::c_blue, eng::c_blue, eng::c_red, false);
    gfx::set_colour(eng::c_white);
    for (int x = 8; x < w; x += 16) gfx::draw_rectangle(x, 0, x + 4, h, false);
}

}  // namespace

TEST_F(gl_test, a_shock_ring_bends_the_picture_in_a_band_around_its_circle) {
    int pic = gfx::surface_create(disp_w, disp_h);
    ASSERT_TRUE(gfx::surface_set_target(pic));
    draw_test_picture(disp_w, disp_h);
    gfx::surface_reset_target();

    eng::runtime bare;  // the ring grows in a frame's first pass, which a bare runtime is in
    eng::set_runtime(&bare);
    obj_effects_shockring ring;
    ring.x = 120, ring.y = 80;
    ring.tex = gfx::surface_texture(pic);
    ring.ux = 1.0 / disp_w, ring.vy = 1.0 / disp_h;
    ring.radius = 35;  // drawn at 40, with a push of 64 px
    gfx::begin_frame();
    gfx::begin_view(0, 0, disp_w, disp_h, 0, 0, 0, disp_w, disp_h);
    gfx::draw_surface(pic, 0, 0);
    ring.draw();
    gfx::end_frame();
    gfx::image im = gfx::read_frame();
    EXPECT_EQ(ring.radius, 40);
    EXPECT_TRUE(matches_image(im, "scenery_ring.png"));
    // Drawn into the very target it bends, as in view 0's picture, the ring reads a copy of the
    // part around it and gives the same picture.
    int same = gfx::surface_create(disp_w, disp_h);
    ASSERT_TRUE(gfx::surface_set_target(same));
    draw_test_picture(disp_w, disp_h);
    gfx::surface_reset_target();
    ring.tex = gfx::surface_texture(same);
    ring.radius = 35;
    gfx::begin_frame();
    gfx::begin_view(0, 0, disp_w, disp_h, 0, 0, 0, disp_w, disp_h, same);
    ring.draw();
    gfx::begin_gui(disp_w, disp_h);
    gfx::draw_surface(same, 0, 0);
    gfx::end_frame();
    EXPECT_TRUE(matches_image(gfx::read_frame(), "scenery_ring.png"));
    gfx::surface_free(same);
    eng::set_runtime(nullptr);

    // On the ring's circle the picture from 64 px further out shows (x 224 lies between two
    // bars); beyond the band's outer edge, 90 px out, it is the picture itself.
    auto undisturbed = [&](int x, int y) {
        gfx::begin_frame();
        gfx::begin_view(0, 0, disp_w, disp_h, 0, 0, 0, disp_w, disp_h);
        gfx::draw_surface(pic, 0, 0);
        gfx::end_frame();
        return pixel(gfx::read_frame(), x, y);
    };
    auto near = [](unsigned a, unsigned b) {
        for (int sh : {0, 8, 16})
            if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 12) return false;
        return true;
    };
    const unsigned at_ring = pixel(im, 160, 80), corner = pixel(im, 10, 10), right = pixel(im, 235, 80);
    EXPECT_TRUE(near(at_ring, undisturbed(224, 80))) << std::hex << at_ring;
    EXPECT_FALSE(near(at_ring, undisturbed(160, 80))) << std::hex << at_ring;
    EXPECT_TRUE(near(corner, undisturbed(10, 10))) << std::hex << corner;
    EXPECT_TRUE(near(right, undisturbed(235, 80))) << std::hex << right;
    gfx::surface_free(pic);
}

namespace {

// A stage drawn for real: the scene above on a small offscreen display, through OpenGL.
struct drawn_scene {
    scene sc{eng::platform::windows, 60, 240, 160};
    bool ok = false;
    // On an output of out_w x 160 pixels: wider than the display, it is letterboxed.
    explicit drawn_scene(int out_w = 240) {
        ensure_gfx_assets();
        eng::view_def& v = sc.s.rt().view(0);
        v.w = 240, v.h = 160, v.port_w = 240, v.port_h = 160;
        sc.s.rt().set_gui_size(240, 160);
        ok = gfx::open_offscreen(out_w, 160, gfx_pictures());
    }
    ~drawn_scene() {
        if (ok) gfx::close_offscreen();
    }
    unsigned centre() {
        sc.s.run(1);
        return pixel(gfx::read_frame(), 120, 80);
    }
};

unsigned channel(unsigned c, int sh) { return (c >> sh) & 255; }

// A checker on the bottom layer, seen through views 0 and 1 alike, view 0 into the holder.
obj_effects_surface* tiled_field_in_the_holder(drawn_scene& d) {
    eng::bg_layer& l = d.sc.s.rt().layer(0);
    l.bg = eng::assets().background("gfxt_tile"), l.visible = true, l.htiled = l.vtiled = true;
    d.sc.second_view();
    return d.sc.make<obj_effects_surface>("obj_effects_surface", 0, 0);
}

}  // namespace

TEST(scenery_gl, the_stage_still_shows_through_the_holder_while_everything_is_frozen) {
    drawn_scene d;
    if (!d.ok) GTEST_SKIP() << "no OpenGL context";
    d.sc.s.create("obj_effects_surface", 0, 0);
    d.sc.s.run(1);
    EXPECT_EQ(d.centre(), 0xC82828u);
    ASSERT_GE(d.sc.s.rt().view(0).surface, 0);
    eng::instance_deactivate_all(nullptr);
    EXPECT_EQ(d.centre(), 0xC82828u);
}

TEST(scenery_gl, the_desktop_shows_view_1_through_the_blur_but_not_in_the_frame_it_is_made_again) {
    drawn_scene d;
    if (!d.ok) GTEST_SKIP() << "no OpenGL context";
    d.sc.second_view();
    d.sc.s.create("obj_effects_surface", 0, 0);
    d.sc.s.create("o_rad0", 0, 0);
    d.sc.s.g().brask = 150;  // brightness 1.8: brighter than the field
    d.sc.s.run(1);
    const unsigned bright = d.centre();
    EXPECT_GT(channel(bright, 16), 0xC8u + 40) << std::hex << bright;
    gfx::lose_context();
    EXPECT_EQ(d.centre(), 0xC82828u) << "the blur shows nothing in the frame that remade its target";
    EXPECT_EQ(d.centre(), bright);
}

// The stage's picture is opaque over the room's colour: it takes the display's place without a
// clear under it, and only the bars around a letterboxed display are cleared.
TEST(scenery_gl, the_desktop_picture_fills_the_display_and_the_bars_are_cleared) {
    drawn_scene d(320);
    if (!d.ok) GTEST_SKIP() << "no OpenGL context";
    d.sc.second_view();
    d.sc.s.create("obj_effects_surface", 0, 0);
    d.sc.s.create("o_rad0", 0, 0);
    d.sc.s.run(3);
    // Whatever the output held before the frame, as a swapped window's buffer may.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    d.sc.s.run(1);
    const gfx::image im = gfx::read_frame();
    ASSERT_EQ(im.w, 320);
    int bars = 0, field_px = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x < 40 || x >= 280) bars += pixel(im, x, y) != 0;
            else field_px += pixel(im, x, y) == 0xC82828u;
        }
    EXPECT_EQ(bars, 0) << "the bars are black";
    EXPECT_EQ(field_px, 240 * 160) << "the field fills the display";
}

TEST(scenery_gl, the_desktop_blur_reads_view_0s_picture_and_replaces_the_plain_one) {
    drawn_scene d;
    if (!d.ok) GTEST_SKIP() << "no OpenGL context";
    auto* h = tiled_field_in_the_holder(d);
    d.sc.s.run(3);  // by the third frame the still layer is copied in, as it is under the blur
    const gfx::image plain = gfx::read_frame();
    const int plain_calls = gfx::last_frame_stats().draw_calls;
    auto* b = d.sc.make<o_rad0>("o_rad0", 0, 0);
    d.sc.s.run(2);
    const gfx::image blurred = gfx::read_frame();
    // One pass drew the play field into the holder's target for both views, and the blurred
    // picture took the plain one's place on the display.
    EXPECT_EQ(d.sc.s.rt().view_target(0), h->surf);
    EXPECT_EQ(d.sc.s.rt().view_target(1), h->surf);
    EXPECT_NE(b->surface2, h->surf);
    EXPECT_EQ(gfx::last_frame_stats().draw_calls, plain_calls);
    // The pointer rests at the room's origin: there the picture stays sharp; far from it the
    // checker's edges are smeared toward it.
    auto differing = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pixel(plain, x, y) != pixel(blurred, x, y);
        return n;
    };
    EXPECT_EQ(differing(0, 0, 24, 24), 0);
    EXPECT_GT(differing(160, 100, 240, 160), 400);
}

// A screen shake tilts the play field on the desktop too: the blurred view tilts with view 0, so
// the room is still drawn once for both, the shaken picture shows, and it stands straight again
// when the shake ends.
TEST(scenery_gl, a_screen_shake_tilts_the_blurred_picture_and_the_room_is_drawn_once) {
    drawn_scene d;
    if (!d.ok) GTEST_SKIP() << "no OpenGL context";
    auto* h = tiled_field_in_the_holder(d);
    d.sc.make<o_rad0>("o_rad0", 0, 0);
    d.sc.s.run(3);
    const gfx::image straight = gfx::read_frame();
    const int calls = gfx::last_frame_stats().draw_calls;
    d.sc.s.create("o_fx_screenshake", 0, 0);
    int shaken = 0;
    for (int f = 0; f < 9; ++f) {
        d.sc.s.run(1);
        SCOPED_TRACE(f);
        EXPECT_EQ(d.sc.s.rt().view(1).angle, d.sc.s.rt().view(0).angle);
        EXPECT_EQ(d.sc.s.rt().view_target(1), h->surf);
        EXPECT_LE(gfx::last_frame_stats().draw_calls, calls + 1);  // the layer drawn anew, tilted
        shaken += gfx::read_frame().rgba != straight.rgba;
    }
    EXPECT_GE(shaken, 8) << "the shake shows";
    d.sc.s.run(3);
    EXPECT_EQ(d.sc.s.count("o_fx_screenshake"), 0);
    EXPECT_EQ(d.sc.s.rt().view(1).angle, 0);
    EXPECT_EQ(gfx::read_frame().rgba, straight.rgba);
}

// Every menu screen stands on a sky that fills the view, and a planet picture shows one whole
// disc: tiled, a horizon cut at its picture's edges would split where two copies meet.
TEST(scenery, menu_screens_have_a_backdrop_and_no_planet_is_tiled_apart) {
    sim s;
    for (std::size_t r = 1; r < s.rt().room_count(); ++r) {
        const eng::room_data& room = *s.rt().room_at(eng::room_id(r));
        SCOPED_TRACE(room.name);
        bool sky = false;
        for (const eng::bg_layer& l : room.layers) {
            const eng::background_info* b = eng::assets().background_at(l.bg);
            if (!l.visible || !b) continue;
            sky = sky || (l.htiled && l.vtiled);
            for (const eng::data_line& op : b->recipe) {
                if (op.at(0) != "planet") continue;
                const double x = op.num(1), y = op.num(2), radius = op.num(3);
                EXPECT_FALSE(l.htiled && (x - radius < 0 || x + radius > b->width)) << b->name << " tiled sideways";
                EXPECT_FALSE(l.vtiled && (y - radius < 0 || y + radius > b->height)) << b->name << " tiled upwards";
            }
        }
        if (game::is_menu_room(room.name) || room.name == "room_menuoptions" || room.name == "room_getcoins")
            EXPECT_TRUE(sky) << "a bare screen";
    }
}
