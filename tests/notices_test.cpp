// Notices and damage numbers: how long each lives, and what holds it.
#include <gtest/gtest.h>

#include "craft_fixture.h"
#include "stage/notices.h"

using namespace craft_test;

namespace {

// Frames until the notice made now is gone (up to a limit); `each` runs before every frame.
template <class F>
int lifetime(sim& s, eng::instance* n, F each, int limit = 300) {
    eng::handle h = n->self();
    int f = 0;
    while (s.rt().get(h) && f < limit) {
        each();
        s.run(1);
        ++f;
    }
    return s.rt().get(h) ? -1 : f;
}

int lifetime(sim& s, eng::instance* n) {
    return lifetime(s, n, [] {});
}

}  // namespace

TEST(notices, lifetimes) {
    struct life_case {
        const char* notice;
        double drawdmg, crit;
        bool with_craft;
        int frames;  // 0: gone at its creation
    };
    const life_case cases[] = {
        {"o_draw_exp", 0, 0, true, 100},       {"o_draw_power2", 0, 0, true, 100},
        {"o_draw_newgun", 0, 0, true, 100},    {"o_draw_rocket", 0, 0, true, 100},
        {"o_draw_overload", 0, 0, true, 100},  {"o_draw_hp", 0, 0, true, 100},
        {"o_draw_installed", 0, 0, false, 100},
        // Drawn after the craft is gone: shows nothing, still ends on time.
        {"o_draw_rocket", 0, 0, false, 100},
        {"o_xdraw_levelup", 0, 0, true, 60},   {"o_draw_power", 0, 0, true, 100},
        {"o_draw_bonusstage", 0, 0, true, 100},
        // Damage numbers: hidden, critical hits only, all.
        {"o_draw_damage", 0, 0, true, 0},      {"o_draw_damage", 1, 0, true, 1},
        {"o_draw_damage", 1, 1, true, 100},    {"o_draw_damage", 2, 0, true, 100},
        {"o_draw_dmg2", 2, 1, true, 100},      {"o_draw_dmg2", 0, 1, true, 0},
    };
    for (const life_case& c : cases) {
        sim s{{.room = "room_stage11"}};
        enter(s, "room_stage11");
        auto* craft = fly(s);
        s.g().drawdmg = c.drawdmg;
        s.g().crit = c.crit;
        eng::instance* n = s.create(c.notice, 300, 300);
        if (!c.with_craft) craft->destroy();
        if (c.frames == 0) {
            EXPECT_FALSE(s.rt().get(n->self())) << c.notice << " drawdmg " << c.drawdmg;
            continue;
        }
        EXPECT_EQ(lifetime(s, n), c.frames) << c.notice << " drawdmg " << c.drawdmg << " crit " << c.crit;
    }
}

TEST(notices, damage_number_text) {
    sim s{{.room = "room_stage11"}};
    enter(s, "room_stage11");
    auto& g = s.g();
    g.drawdmg = 2;
    g.playerdmgnow = 17;
    g.crit = 1;
    auto* a = static_cast<game::o_draw_damage*>(s.create("o_draw_damage", 0, 0));
    auto* b = static_cast<game::o_draw_dmg2*>(s.create("o_draw_dmg2", 0, 0));
    g.crit = 0;
    auto* c = static_cast<game::o_draw_damage*>(s.create("o_draw_damage", 0, 0));
    EXPECT_EQ(a->damage, "17CRITICAL");
    EXPECT_EQ(b->damage, "34CRITICAL");
    EXPECT_EQ(c->damage, "17");
    EXPECT_EQ(c->hspeed, 5);
    EXPECT_EQ(c->vspeed, -5);
}

TEST(notices, brask_notice_lasts_as_long_as_brask_mode) {
    sim s{{.room = "room_stage11"}};
    enter(s, "room_stage11");
    fly(s);
    auto& g = s.g();
    g.brask = 90;
    eng::instance* n = s.create("o_draw_braskmode", 0, 0);
    // A second charge while the first runs above 150: a flash but no second notice.
    g.brask = 200;
    std::uint64_t m = mark(s);
    EXPECT_FALSE(s.rt().get(s.create("o_draw_braskmode", 0, 0)->self()));
    EXPECT_EQ(made(made_since(s, m), "o_fx_blackblend"), 1);
    // The stage controller counts Brask mode down; the notice ends with it.
    int life = lifetime(s, n, [&] { g.brask = std::max(0.0, g.brask - 1); });
    EXPECT_EQ(life, 200);
}

TEST(notices, level_up_holds_the_hull_and_the_banner_holds_brask) {
    sim s{{.room = "room_stage11"}};
    enter(s, "room_stage11");
    fly(s);
    auto& g = s.g();
    s.create("o_xdraw_levelup", 0, 0);
    for (int f = 0; f < 30; ++f) {
        g.playerhp -= 7;  // hits during the frame
        s.run(1);
        EXPECT_EQ(g.playerhp, g.playerhpmax);
    }
    s.create("o_draw_bonusstage", 0, 0);
    g.brask = 0;
    s.run(1);
    EXPECT_EQ(g.brask, 1);
}
