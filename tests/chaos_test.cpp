// Every room survives a player who taps, drags, double taps and presses keys at random: no
// crash, no runaway instance count, and the globals stay finite.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game.h"
#include "engine/random.h"
#include "sim.h"

TEST(chaos, every_room_survives_random_input) {
    sim probe;
    const std::size_t rooms = probe.rt().room_count();
    for (std::size_t r = 1; r < rooms; ++r) {
        const std::string room = probe.rt().room_at(eng::room_id(r))->name;
        for (eng::platform plat : {eng::platform::windows, eng::platform::android}) {
            SCOPED_TRACE(room);
            sim s{{.room = room, .seed = 7 + r, .platform = plat}};
            eng::rng pick{r * 31 + int(plat)};
            const char* keys[] = {"escape", "back", "1", "2", "3", "enter", "ctrl", "alt"};
            std::string script;
            for (int f = 2; f < 600; f += 1 + int(pick.below(12))) {
                double x = pick.range(0, 960), y = pick.range(0, 640);
                switch (pick.below(6)) {
                    case 0: script += std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n"; break;
                    case 1: script += std::to_string(f) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n"; break;
                    case 2: script += std::to_string(f) + " up\n"; break;
                    case 3: script += std::to_string(f) + " right\n"; break;
                    case 4: script += std::to_string(f) + " key " + keys[pick.below(8)] + "\n"; break;
                    default: break;
                }
            }
            s.script(script);
            s.run(600);
            EXPECT_LT(s.rt().live_count(), 20000u);
            for (double v : {s.g().playerhp, s.g().cash, s.g().score, s.g().kombosum, s.g().brask})
                EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(chaos, instances_at_extreme_coordinates_do_not_break_the_frame) {
    sim s{{.room = "room_stage11"}};
    s.run(2);
    // Craft, shots, foes, bosses, pickups and notices, far beyond the room and near the limits of
    // a real; a pair at 1e17 overlaps where one pixel step no longer moves a real.
    const char* prefixes[] = {"o_foe", "o_boss", "o_shot", "o_rocket", "o_laser", "o_drone", "o_player", "o_wing",
                              "o_draw_", "o_fx_", "o_dollar", "o_coiny", "o_uboot", "o_plane", "o_fb_mine", "o_overload"};
    std::vector<std::string> types;
    for (const eng::object_def& d : s.rt().objects().all())
        for (const char* p : prefixes)
            if (d.has_class && d.name.rfind(p, 0) == 0) types.push_back(d.name);
    ASSERT_GT(types.size(), 60u);
    const double spots[][2] = {{1e300, 1e300}, {-1e300, 320}, {480, -1e300}, {1e17, 1e17}, {1e17 + 8, 1e17}};
    for (const auto& at : spots)
        for (const std::string& t : types) s.create(t, at[0], at[1]);
    const std::uint64_t before = s.frame();
    s.run(10);
    EXPECT_EQ(s.frame(), before + 10);
    EXPECT_NO_THROW(game::state_json(s.rt()));
}
