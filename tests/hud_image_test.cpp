// One frame of the in-stage HUD at a fixed state, drawn offscreen through OpenGL and compared
// with a committed picture. Every sprite is drawn as a flat box of its own colour, so the
// picture checks where the HUD puts things and what it writes, not the game's art.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/control.h"
#include "core/game_state.h"
#include "engine/device.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "gfx_fixture.h"
#include "hud_fixture.h"


TEST(hud_image, a_stage_frame_with_combo_bars_score_quick_bar_and_counters) {
    sim s{{.room = "room_stage11"}};  // the desktop's 960 x 640
    hud_test::clear_room(s);
    // The HUD alone over black: no backgrounds of the stage's level data.
    for (int l = 0; l < 8; ++l) s.rt().layer(l).visible = false;
    s.rt().background_colour() = eng::c_black;
    game::o_control* c = s.first<game::o_control>();
    ASSERT_NE(c, nullptr);
    auto& g = s.g();
    g.stop = 0;
    g.playerhpmax = 101, g.playerhp = 64;
    g.playerlevel = 3, g.playerenergy = 12;
    g.score = 123456, c->scorecount = 120000;  // catching up: drawn red
    g.cash = 25000;
    g.kombo = 3, g.kombosum = 300, g.kombocd = 31, c->kombolocal = 3;
    g.overload = 2, g.special1 = 1, g.special2 = 0;  // the repair slot is empty and keeps its place
    g.chooseship = 2, g.ecore = 7;
    g.spread = 1, g.powerup = 2, g.rocketup = 0, g.repair = 1;

    gfx::picture_source flat;
    flat.sprite = flat_sprite;
    std::string why;
    if (!gfx::open_offscreen(960, 640, flat, &why)) GTEST_SKIP() << "no OpenGL context: " << why;
    s.run(1);
    const gfx::image frame = gfx::read_frame();
    gfx::close_offscreen();

    EXPECT_EQ(c->scorecount, 120256);
    EXPECT_EQ(g.kombototal, 390);
    EXPECT_TRUE(matches_image(frame, "hud_frame.png"));
}
