// The drone pets and the screen bomb's blast.
#include <gtest/gtest.h>

#include "craft_fixture.h"
#include "core/groups.h"
#include "stage/drones.h"
#include "stage/overload.h"

using namespace craft_test;

namespace {

// What a drone of the kind fires, frame by frame after the craft's creation.
struct firing {
    // Counted from 1, the first frame run after the craft is made.
    int frame;
    std::map<std::string, int> what;
};

// Lists only the frames in which something was fired, so the length of the result is the number of
// firings, and an empty result means the drone held its fire.
std::vector<firing> drone_fire(const char* room, double kind, int frames) {
    sim s{{.room = room, .platform = eng::platform::android}};
    enter(s, room);
    // This entry picks the drone's kind and is set before the craft is made, so the drone is of
    // that kind from the start.
    s.g().buyed.at(30, 0) = kind;
    // The craft holds its own fire, so only the drone's shots are counted.
    fly(s)->set_alarm(0, 0);
    // Needed because the names counted below are also the craft's own: its gun makes o_shot and
    // o_shot2, and its salvos o_rocket2.
    s.g().fire = 0;
    std::vector<firing> out;
    for (int f = 1; f <= frames; ++f) {
        std::uint64_t m = mark(s);
        s.run(1);
        std::map<std::string, int> w;
        for (auto& [name, n] : made_since(s, m))
            if (name == "o_shot" || name == "o_shot2" || name == "o_droneshot1" || name == "o_rocket2") w[name] = n;
        if (!w.empty()) out.push_back({f, w});
    }
    return out;
}

}  // namespace

TEST(drones, periods_by_kind) {
    // droneshotcd 50: the first shot 50 frames after the stage starts, then every period,
    // a fractional period counted in whole frames.
    struct period_case { double kind; const char* shot; int period; };
    // Kinds 6 and 9 have no single shot type, as they change weapons from one firing to the next;
    // here only their rhythm is checked.
    const period_case cases[] = {
        {1, "o_droneshot1", 40}, {3, "o_shot", 20}, {4, "o_rocket2", 16}, {5, "o_shot2", 10},
        {8, "o_shot", 6},        {6, nullptr, 8},   {9, nullptr, 5},
    };
    for (const period_case& c : cases) {
        // Just long enough for four firings. Kind 1 fires at 50, 90, 130 and 170 in 171 frames; a
        // period even slightly too short or too long moves a frame checked below.
        auto fired = drone_fire("room_stage11", c.kind, 50 + 3 * c.period + 1);
        ASSERT_EQ(fired.size(), 4u) << "kind " << c.kind;
        for (int n = 0; n < 4; ++n) EXPECT_EQ(fired[std::size_t(n)].frame, 50 + n * c.period) << "kind " << c.kind;
        if (c.shot) EXPECT_EQ(fired[0].what, (std::map<std::string, int>{{c.shot, 1}})) << "kind " << c.kind;
    }
    EXPECT_EQ(game::drone_period(1, 5), 1) << "a period is at least one frame";
    EXPECT_EQ(game::drone_period(5, 3), 1);
}

TEST(drones, hunter_cycles_and_bonus_stages) {
    // Kind 6: rail shot; rocket; two rail shots; rocket; two rail shots.
    auto six = drone_fire("room_stage11", 6, 50 + 4 * 8 + 1);
    // With a period of 8 the firings fall at 50, 58, 66, 74 and 82. The first rail turn gives one
    // shot and the later ones two, so the cycle shows in full only from the third firing on.
    ASSERT_EQ(six.size(), 5u);
    EXPECT_EQ(six[0].what, (std::map<std::string, int>{{"o_shot", 1}}));
    EXPECT_EQ(six[1].what, (std::map<std::string, int>{{"o_rocket2", 1}}));
    EXPECT_EQ(six[2].what, (std::map<std::string, int>{{"o_shot", 2}}));
    EXPECT_EQ(six[3].what, (std::map<std::string, int>{{"o_rocket2", 1}}));
    EXPECT_EQ(six[4].what, (std::map<std::string, int>{{"o_shot", 2}}));
    // Kind 9: plasma shot; rocket; rail and plasma shot.
    auto nine = drone_fire("room_stage11", 9, 50 + 2 * 5 + 1);
    // A period of 5 puts these at 50, 55 and 60.
    ASSERT_EQ(nine.size(), 3u);
    EXPECT_EQ(nine[0].what, (std::map<std::string, int>{{"o_shot2", 1}}));
    EXPECT_EQ(nine[1].what, (std::map<std::string, int>{{"o_rocket2", 1}}));
    EXPECT_EQ(nine[2].what, (std::map<std::string, int>{{"o_shot", 1}, {"o_shot2", 1}}));

    // Kind 5 would have fired eight times by frame 120 in a normal stage, so an empty list is no
    // matter of a late start.
    EXPECT_TRUE(drone_fire("room_stage_bonus", 5, 120).empty()) << "gun drones hold their fire";
    EXPECT_TRUE(drone_fire("room_stage11", 2, 120).empty()) << "the reflector never fires";
    auto orb = drone_fire("room_stage_bonus", 7, 80);
    // The defence orb keeps its own rhythm: first at 30, then every 25 frames. The run ends on
    // frame 80 itself, so the third shot is just included.
    ASSERT_EQ(orb.size(), 3u) << "the defence orb fires in bonus stages too";
    EXPECT_EQ(orb[0].frame, 30);
    EXPECT_EQ(orb[1].frame, 55);
    EXPECT_EQ(orb[2].frame, 80);
}

TEST(drones, follow_the_craft_and_go_with_it) {
    sim s{{.room = "room_stage11", .platform = eng::platform::android}};
    enter(s, "room_stage11");
    s.g().buyed.at(30, 0) = 7;
    auto* c = fly(s);
    s.run(1);
    // Counting by o_drone takes in the types derived from it, so the one defence drone is found
    // under both names.
    EXPECT_EQ(s.count("o_drone"), 1) << "the defence drone counts as a drone for the foe bullets";
    EXPECT_EQ(s.count("o_pdefdrone"), 1);
    eng::instance* d = s.first("o_pdefdrone");
    EXPECT_EQ(d->x, c->x);
    c->destroy();
    // The drone is given a frame to follow the craft out of the room.
    s.run(1);
    EXPECT_EQ(s.count("o_pdefdrone"), 0);
}

TEST(drones, blast_life_and_growth) {
    struct blast_case {
        bool upgrades;
        double start_scale;
        int life;  // frames in which it steps
    };
    // Without upgrades the blast starts at scale 10 and grows by 1 a frame, reaching 15 in five
    // steps. With them it starts at 13 and lives eight steps, yet ends at 15 all the same.
    for (auto [upgrades, start, life] : {blast_case{false, 10, 5}, {true, 13, 8}}) {
        sim s{{.room = "room_stage11", .platform = eng::platform::android}};
        enter(s, "room_stage11");
        auto& g = s.g();
        for (int row : {62, 64, 65}) g.buyed.at(row, 0) = upgrades ? 1 : 0;
        // The expected start and life hold for these two starting values, so a change in either
        // stops the test here.
        ASSERT_EQ(g.overload, 2);
        ASSERT_EQ(g.bombspeed, 0);
        auto* c = fly(s);
        auto* b = static_cast<game::o_overload*>(s.create("o_overload", 0, 0));
        EXPECT_EQ(b->x, c->x) << "it starts at the craft";
        EXPECT_EQ(b->image_xscale, start);
        EXPECT_TRUE(b->is_a(eng::oid<game::o_pshot_parent>())) << "the blast hurts what it touches";
        // The blast is destroyed while the loop runs, and b must not be used after that. The
        // handle can still be asked, and gives null once the blast is gone.
        eng::handle h = b->self();
        std::vector<double> scales;
        std::uint64_t m = mark(s);
        // The limit ends the loop if the blast never goes; the count of 20 then fails against
        // life.
        while (s.rt().get(h) && scales.size() < 20) {
            s.run(1);
            // The frame in which the blast goes adds nothing, so the number of scales equals the
            // steps it lived through.
            if (auto* i = s.rt().get(h)) scales.push_back(i->image_xscale);
        }
        EXPECT_EQ(int(scales.size()), life);
        EXPECT_EQ(scales.back(), 15);
        if (!upgrades) EXPECT_EQ(scales, (std::vector<double>{11, 12, 13, 14, 15}));
        // The mark was set before the loop, so this covers the whole life of the blast and a
        // second flash would fail it.
        EXPECT_EQ(made(made_since(s, m), "o_fx_white"), 1) << "the closing flash";
    }
    // Without a craft it stays where it was made.
    sim s{{.room = "room_stage11"}};
    enter(s, "room_stage11");
    // No craft is made in this room, so neither the creation nor the two steps after it may shift
    // the blast.
    eng::instance* b = s.create("o_overload", 123, 45);
    s.run(2);
    EXPECT_EQ(b->x, 123);
    EXPECT_EQ(b->y, 45);
}
