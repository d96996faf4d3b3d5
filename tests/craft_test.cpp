// The craft: volleys, cadence, salvos, steering and clamps, the fire-mode switch, the death
// fall and the display ship's fly-out.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "craft_fixture.h"

using namespace craft_test;

namespace {

// Names that count as main-gun fire. next_volley and the fly-out test look at nothing else, so a
// gun shot type left out of this set would go unseen there, and a volley made of it alone would be
// run past. o_shot, o_shot2 and o_droneshot1 are fired by drones as well, so a count is the gun's
// alone only while no drone shoots.
const std::set<std::string> k_gun = {"o_shot",   "o_shotd",    "o_droneshot1", "o_shots",  "o_shots2",
                                     "o_shots2b", "o_shots12b", "o_shots1s2",   "o_shots2bx", "o_shotsx1",
                                     "o_shotsx2", "o_shot2",    "o_shot22",     "o_shot23", "o_shot23bx",
                                     "o_shot2b",  "o_shot22b",  "o_laser"};

// Runs to the next main-gun volley; returns what it made and the frames it took.
std::map<std::string, int> next_volley(sim& s, int* frames = nullptr) {
    // The limit turns a silent gun into a failed expectation instead of an endless loop. The
    // longest gap the cadence test expects is 13 frames, so 40 leaves ample room.
    for (int f = 1; f <= 40; ++f) {
        // Marked anew each frame, so v holds one frame's shots and never a running sum.
        std::uint64_t m = mark(s);
        s.run(1);
        std::map<std::string, int> v;
        for (auto& [name, n] : made_since(s, m))
            if (k_gun.count(name)) v[name] = n;
        if (!v.empty()) {
            // Counted from 1. Called straight after a volley, this is the gap between the two
            // volleys.
            if (frames) *frames = f;
            return v;
        }
    }
    // On a timeout *frames is left untouched. The cadence test starts its counters at 0, so a
    // missing volley shows up there as a gap of 0.
    return {};
}

// Text for failure messages, in the map's sorted order, such as "o_shot=2 o_shotd=4 ".
std::string describe(const std::map<std::string, int>& m) {
    std::string out;
    for (auto& [k, n] : m) out += k + "=" + std::to_string(n) + " ";
    return out;
}

}  // namespace

// Plays every case up to its numbered volley and compares that volley alone, as the same settings
// can give different shots from one volley to the next.
TEST(craft, volley_composition_by_mode_power_and_volley_number) {
    struct volley_case {
        double mode, spread, powerup, rocketup;
        int volley;  // which volley of the stage (the toggles and countdowns run over volleys)
        std::map<std::string, int> want;
    };
    // Expected for volley 1 as well as volley 2: at spread 10 the orb (o_shotsx1) is in both even
    // at power 0, while at spread 5 and power 9 it is only in the second.
    const std::map<std::string, int> rail_full = {
        {"o_shot", 2},     {"o_shotd", 4},    {"o_shots", 2},     {"o_shots2", 2},  {"o_shots2b", 2},
        {"o_shots12b", 2}, {"o_shots1s2", 2}, {"o_shots2bx", 2},  {"o_shotsx1", 1}};
    const std::map<std::string, int> plasma_full = {
        {"o_shot2", 2},  {"o_shot22", 4},  {"o_shot23", 2},     {"o_shot23bx", 2},
        {"o_shot2b", 2}, {"o_shot22b", 2}, {"o_droneshot1", 1}, {"o_shotsx1", 1}};
    // Modes 0, 1 and 2 are rail, plasma and laser. The neighbouring rows pin the thresholds: in
    // plasma, power 9 gives the orb only in volley 2, power 10 already in volley 1, and 9 in
    // rocketup works like 9 in powerup. With the laser at power 6, the pair of o_shotsx2 is
    // missing from volley 1 and present in volley 2.
    const volley_case cases[] = {
        {0, 0, 0, 0, 1, {{"o_shot", 2}, {"o_shotd", 2}}},
        {0, 1, 0, 0, 1, {{"o_shot", 2}, {"o_shotd", 4}}},
        // The lower wave shot comes in the 3rd volley, the upper in the 4th.
        {0, 2, 0, 0, 2, {{"o_shot", 2}, {"o_shotd", 4}}},
        {0, 2, 0, 0, 3, {{"o_shot", 2}, {"o_shotd", 4}, {"o_shotsx2", 1}}},
        {0, 2, 0, 0, 4, {{"o_shot", 2}, {"o_shotd", 4}, {"o_shotsx2", 1}}},
        {0, 2, 0, 0, 5, {{"o_shot", 2}, {"o_shotd", 4}}},
        // No orb at spread 4 or less, whatever the power.
        {0, 4, 10, 10, 2, {{"o_shot", 2}, {"o_shotd", 4}, {"o_shots", 2}, {"o_shots2", 2}}},
        // Only the first orb row: every second volley.
        {0, 5, 9, 0, 1, {{"o_shot", 2}, {"o_shotd", 4}, {"o_shots", 2}, {"o_shots2", 2}, {"o_shots2b", 2}}},
        {0, 5, 9, 0, 2,
         {{"o_shot", 2}, {"o_shotd", 4}, {"o_shots", 2}, {"o_shots2", 2}, {"o_shots2b", 2}, {"o_shotsx1", 1}}},
        {0, 10, 0, 0, 1, rail_full},
        {0, 10, 0, 0, 2, rail_full},
        {1, 0, 0, 0, 1, {{"o_shot2", 2}}},
        {1, 0, 9, 0, 1, {{"o_shot2", 2}}},
        {1, 0, 9, 0, 2, {{"o_shot2", 2}, {"o_shotsx1", 1}}},
        {1, 0, 10, 0, 1, {{"o_shot2", 2}, {"o_shotsx1", 1}}},
        {1, 0, 0, 9, 2, {{"o_shot2", 2}, {"o_shotsx1", 1}}},
        {1, 10, 0, 0, 1, plasma_full},
        {2, 0, 0, 0, 1, {{"o_laser", 1}}},
        {2, 0, 6, 0, 1, {{"o_laser", 1}}},
        {2, 0, 6, 0, 2, {{"o_laser", 1}, {"o_shotsx2", 2}}},
        {2, 10, 0, 0, 1, {{"o_laser", 1}, {"o_shotsx1", 1}}},
        {2, 10, 0, 0, 2, {{"o_laser", 1}, {"o_shotsx2", 2}, {"o_shotsx1", 1}}},
    };
    for (const volley_case& c : cases) {
        // A new sim for each case, or the toggles and countdowns would carry over from the case
        // before and shift the volley numbers.
        sim s{{.room = "room_stage11", .platform = eng::platform::android}};
        enter(s, "room_stage11");
        fly(s, c.spread, c.powerup, c.rocketup);
        // Written directly rather than through scr_modechange, which would bring its own immediate
        // shot into the count.
        s.g().maingun = c.mode;
        std::map<std::string, int> got;
        // Each pass overwrites got, so only the last volley is left to compare.
        for (int v = 1; v <= c.volley; ++v) got = next_volley(s);
        // Whole maps are compared, so an extra gun shot type fails just as a missing one does.
        EXPECT_EQ(got, c.want) << "mode " << c.mode << " spread " << c.spread << " powerup " << c.powerup
                               << " rocketup " << c.rocketup << " volley " << c.volley << ": " << describe(got);
    }
}

TEST(craft, fire_cadence_per_mode) {
    // With the base reload of 6 frames.
    struct cadence { double mode, powerup; int gap; };
    // Naming the type in the first element is enough for the list: the bare braces after it are
    // converted to cadence. The last two rows differ only in power, which shortens the laser's gap
    // from 13 to 12.
    for (auto [mode, powerup, gap] : {cadence{0, 0, 7}, {1, 0, 9}, {2, 0, 13}, {2, 10, 12}}) {
        sim s{{.room = "room_stage11", .platform = eng::platform::android}};
        enter(s, "room_stage11");
        fly(s, 0, powerup);
        s.g().maingun = mode;
        // The expected gaps hold only for this reload, so another starting value stops the test
        // here instead of showing up as wrong gaps.
        ASSERT_EQ(s.g().mainguncd, 6);
        // The wait for the first volley runs from the craft's creation and is no reload gap, so it
        // is not measured.
        next_volley(s);
        int f1 = 0, f2 = 0;
        next_volley(s, &f1);
        // A second gap shows that the rhythm holds and the first was no leftover of the start.
        next_volley(s, &f2);
        EXPECT_EQ(f1, gap) << "mode " << mode << " powerup " << powerup;
        EXPECT_EQ(f2, gap) << "mode " << mode << " powerup " << powerup;
    }
}

TEST(craft, salvo_size_by_rocketup) {
    // Indexed by rocketup, one entry for each of 0 to 10, so it must grow with the loop's bound.
    // The steps are uneven: 2 and 3 both give three rockets, 6 to 9 all give six, and 10 gives
    // seven.
    const int sizes[] = {1, 2, 3, 3, 4, 5, 6, 6, 6, 6, 7};
    for (int r = 0; r <= 10; ++r) {
        sim s{{.room = "room_stage11", .platform = eng::platform::android}};
        enter(s, "room_stage11");
        fly(s, 0, 0, r);
        // Makes the salvo due at once, so the single frame below holds exactly one.
        s.g().rocketcd = 0;
        std::uint64_t m = mark(s);
        s.run(1);
        EXPECT_EQ(made(made_since(s, m), "o_rocket2"), sizes[r]) << "rocketup " << r;
        // The countdown is refilled in the frame of the salvo and has not begun to run down by its
        // end.
        EXPECT_EQ(s.g().rocketcd, s.g().rocketcd_init);
    }
}

TEST(craft, steering_follows_and_clamps) {
    struct steer_case {
        eng::platform platform;
        std::string script;  // frames counted from the craft's creation
        int frames;
        double x, y;
    };
    // The craft starts at (480, 320) and is held within x 50 to 910 and y 40 to 600. A drag from
    // (700, 500) to (720, 480) travels +20, -20 and ends at (500, 300). In the case past the left
    // edge, the finger's 50 back to the right gives 50 + 50 = 100; were the overshoot remembered,
    // the craft would still be at 50. In the last case the two drags add up: 480 + 40 + 10 = 530.
    const steer_case cases[] = {
        // The desktop craft sits at the pointer.
        {eng::platform::windows, "1 move 600 200", 3, 600, 200},
        {eng::platform::windows, "1 move 0 0", 3, 50, 40},
        {eng::platform::windows, "1 move 2000 2000", 3, 910, 600},
        // On phones a press anywhere does not move the craft; the drag moves it by the finger's travel.
        {eng::platform::android, "1 down 700 500", 3, 480, 320},
        {eng::platform::android, "1 down 700 500\n3 move 720 480", 5, 500, 300},
        {eng::platform::ios, "1 down 100 100\n3 move 50 150", 5, 430, 370},
        // Past the left edge and back: the craft turns with the finger at once.
        {eng::platform::android, "1 down 480 320\n3 move -200 320", 5, 50, 320},
        {eng::platform::android, "1 down 480 320\n3 move -200 320\n5 move -150 320", 7, 100, 320},
        // A released finger leaves the craft where it is; the next drag starts a new anchor.
        {eng::platform::android, "1 down 480 320\n3 move 520 320\n5 up\n7 down 100 100\n9 move 110 100", 11, 530,
         320},
    };
    for (const steer_case& c : cases) {
        sim s{{.room = "room_stage11", .platform = c.platform}};
        enter(s, "room_stage11");
        auto* craft = fly(s);
        // Moves the script's frame numbers to start from the present, since frames may have passed
        // before the craft was made.
        script_from_now(s, c.script);
        // Each case runs two frames beyond its last event, so the craft has time to answer it.
        s.run(c.frames);
        EXPECT_NEAR(craft->x, c.x, 1e-9) << c.script;
        EXPECT_NEAR(craft->y, c.y, 1e-9) << c.script;
    }
}

TEST(craft, fire_mode_switch_on_each_platform) {
    struct switch_case {
        eng::platform platform;
        std::string script;
        double maingun;
    };
    // Three right clicks go 0, 1, 2 and back to 0. The two late taps on Windows Phone fix the
    // limit of its rhythm: after a lift at frame 2, a second press at frame 29 still switches and
    // one at frame 30 does not.
    const switch_case cases[] = {
        {eng::platform::windows, "1 right", 1},
        {eng::platform::windows, "1 right\n3 right\n5 right", 0},
        // A double tap is the right button on iOS and Android: one switch.
        {eng::platform::android, "1 down 300 300\n2 up\n6 down 300 300\n7 up", 1},
        {eng::platform::ios, "1 down 300 300\n2 up\n6 down 300 300\n7 up", 1},
        // Windows Phone reads the tap rhythm itself, so one double tap switches once.
        {eng::platform::winphone, "1 down 300 300\n2 up\n6 down 300 300\n7 up", 1},
        {eng::platform::winphone, "1 down 300 300\n2 up\n29 down 300 300\n30 up", 1},
        {eng::platform::winphone, "1 down 300 300\n2 up\n30 down 300 300\n31 up", 0},
        {eng::platform::winphone, "1 down 300 300\n2 up", 0},
    };
    for (const switch_case& c : cases) {
        sim s{{.room = "room_stage11", .platform = c.platform}};
        enter(s, "room_stage11");
        fly(s);
        script_from_now(s, c.script);
        // Long enough for every script here, the latest of which ends at frame 31.
        s.run(40);
        EXPECT_EQ(s.g().maingun, c.maingun) << eng::platform_name(c.platform) << ": " << c.script;
    }
}

TEST(craft, mode_switch_fires_the_new_mode_at_once) {
    sim s{{.room = "room_stage11", .platform = eng::platform::android}};
    enter(s, "room_stage11");
    auto* c = fly(s);
    next_volley(s);
    // The rail gap is 7 frames, so no volley is due in the next one, and whatever fires there
    // comes from the switch.
    s.run(2);  // mid-reload
    c->scr_modechange();
    std::uint64_t m = mark(s);
    s.run(1);
    EXPECT_EQ(made(made_since(s, m), "o_shot2"), 2);
    // From laser back to rail the next laser volley makes the shock ring again.
    c->scr_modechange();
    // Lets the laser fire once, which leaves fxreset at 0. Only then does the 1 checked below
    // prove that the third switch set it.
    s.run(1);
    EXPECT_EQ(c->fxreset, 0);
    c->scr_modechange();
    EXPECT_EQ(s.g().maingun, 0);
    EXPECT_EQ(c->fxreset, 1);
}

TEST(craft, death_fall_timeline_into_the_repair_dialog) {
    for (std::string room : {"room_stage11", "room_stage_bonus"}) {
        sim s{{.room = room, .platform = eng::platform::android}};
        enter(s, room);
        auto* c = fly(s);
        s.run(5);
        s.g().playerhp = 0;
        s.run(1);  // the step that finds the hull gone
        // The timeline below counts from this step, so its frame numbers mean nothing unless the
        // fall has begun here.
        ASSERT_EQ(s.g().playerdown, 1);
        ASSERT_EQ(s.g().stop, 1);
        std::map<std::string, std::vector<int>> when;
        double y0 = c->y;
        // Runs nine frames past the last expected event at 61, so an effect or dialog made a
        // second time would be noticed.
        for (int k = 1; k <= 70; ++k) {
            std::uint64_t m = mark(s);
            s.run(1);
            for (auto& [name, n] : made_since(s, m))
                if (name == "o_fx_exp1" || name == "o_screenfx" || name == "o_playerdown" ||
                    name == "o_rc_stageselect")
                    when[name].push_back(k);
        }
        // Comparing the full list checks the number of explosions as well as their frames.
        EXPECT_EQ(when["o_fx_exp1"], (std::vector<int>{1, 10, 20, 25})) << room;
        EXPECT_EQ(when["o_screenfx"], (std::vector<int>{15, 40})) << room;
        bool bonus = room == "room_stage_bonus";
        EXPECT_EQ(when[bonus ? "o_rc_stageselect" : "o_playerdown"], (std::vector<int>{61})) << room;
        // Looking up a name that never appeared adds an empty list, so this passes exactly when
        // nothing was made.
        EXPECT_TRUE(when[bonus ? "o_playerdown" : "o_rc_stageselect"].empty()) << room;
        // The craft starts at y 320 in a view 640 high, so a fall of 600 takes it well below the
        // lower edge.
        EXPECT_GT(c->y, y0 + 600) << "the craft falls out of the view";
    }
}

TEST(craft, display_ship_flies_out_and_returns_as_another_type) {
    struct fly_case { double side, from, to; };
    // Side 0 goes to the next type and side 1 to the one before, both wrapping round: 5 to 0 and 0
    // to 5.
    for (auto [side, from, to] : {fly_case{0, 0, 1}, {0, 5, 0}, {1, 0, 5}, {1, 3, 2}}) {
        sim s{{.room = "room_menu"}};
        enter(s, "room_menu");
        auto* c = fly(s);
        auto& g = s.g();
        // The wrap-round cases depend on 5 being the last type.
        ASSERT_EQ(g.chooseshipmax, 5);
        g.chooseship = from;
        g.changeside = side;
        // Set last, as this flag starts the flight and the choice and side must be in place by
        // then.
        g.changeship = 1;
        int shots = 0;
        // Ends with the frame that clears the flag; the 200 keeps a flight that never finishes
        // from hanging the test.
        for (int f = 0; f < 200 && g.changeship == 1; ++f) {
            std::uint64_t m = mark(s);
            s.run(1);
            for (auto& [name, n] : made_since(s, m)) shots += k_gun.count(name) ? n : 0;
        }
        EXPECT_EQ(g.changeship, 0);
        EXPECT_EQ(g.chooseship, to) << "side " << side << " from " << from;
        // Compared exactly: the ship must end right on the centre line with no speed left, or it
        // would drift on.
        EXPECT_EQ(c->x, 480);
        EXPECT_EQ(c->hspeed, 0);
        EXPECT_EQ(shots, 0) << "no volley during the fly-out";
    }
}
