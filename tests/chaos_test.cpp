// Every room survives a player who taps, drags, double taps and presses keys at random: no
// crash, no runaway instance count, and the globals stay finite.
#include <gtest/gtest.h>

#include <cmath>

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
