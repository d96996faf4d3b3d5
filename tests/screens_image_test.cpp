// Whole screens drawn offscreen through OpenGL and compared with committed pictures: the title,
// the ship selection, the results screen, and the world select on a wide phone, where the room
// stands letterboxed in the middle and the GUI spans the display. Sprites and backgrounds are
// flat boxes of their own colours, so the pictures check where things stand and what they
// write, not the game's art.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "gfx_fixture.h"
#include "sim.h"
#include "stage/stage_end.h"

namespace {

struct screen_case {
    const char* picture;
    const char* room;
    eng::platform platform;
    int w, h;
    int frames;
    std::function<void(sim&)> set_up;  // run before the frames
};

void results_over_the_stage(sim& s) {
    s.g().kills = 12, s.g().coinscollected = 3, s.g().score = 4321;
    if (const eng::instance* craft = s.first("o_player")) s.create("o_target", craft->x, craft->y);
    for (int f = 0; f < 300 && !s.first<game::o_scorecap>(); ++f) s.run(1);
}

const screen_case screens[] = {
    {"screen_title.png", "room_menu", eng::platform::windows, 960, 640, 200, nullptr},
    {"screen_ship_selection.png", "room_options", eng::platform::windows, 960, 640, 200, nullptr},
    {"screen_results.png", "room_stage11", eng::platform::windows, 960, 640, 130, results_over_the_stage},
    {"screen_world_select_1920x1080.png", "room_chooseworld", eng::platform::android, 1920, 1080, 130, nullptr},
};

class screen_image : public ::testing::TestWithParam<screen_case> {};

TEST_P(screen_image, matches_the_committed_picture) {
    const screen_case& c = GetParam();
    sim s{{.room = c.room, .platform = c.platform, .display_w = c.w, .display_h = c.h}};
    s.run(2);
    if (c.set_up) c.set_up(s);
    s.run(c.frames - 1);
    gfx::picture_source flat;
    flat.sprite = flat_sprite;
    flat.background = flat_background;
    std::string why;
    if (!gfx::open_offscreen(c.w, c.h, flat, &why)) GTEST_SKIP() << "no OpenGL context: " << why;
    s.run(1);
    const gfx::image frame = gfx::read_frame();
    gfx::close_offscreen();
    EXPECT_TRUE(matches_image(frame, c.picture));
}

INSTANTIATE_TEST_SUITE_P(screens, screen_image, ::testing::ValuesIn(screens),
                         [](const ::testing::TestParamInfo<screen_case>& i) {
                             std::string n = i.param.picture;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
