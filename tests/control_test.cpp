#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "core/control.h"
#include "engine/services.h"

using namespace control_test;

namespace {

void own(game::game_state& g, std::initializer_list<int> rows) {
    for (int r : rows) g.buyed.at(r, 0) = 1;
}

}  // namespace

TEST(control, derived_values_by_level_difficulty_world_and_items) {
    struct derived_case {
        double level, difficulty, world, armor_skill, maingun;
        std::vector<int> owned;
        double armor, foedmg, foeshotcd, bulletspeed;
    };
    const derived_case cases[] = {
        {5, 1, 1, 10, 1, {19, 13}, 83, 0.84, 74, 6.5},     // formation C counts in mode B
        {5, 1, 1, 10, 0, {19, 13}, 63, 2.24, 74, 6.5},     // ... not in mode A
        {1, 1, 1, 0, 0, {11, 19}, 49, 3.5, 74, 6.5},       // only the best armour item counts
        {1, 0, 1, 0, 0, {}, 1, 5.88, 79, 5.5},
        {1, 5, 7, 0, 0, {}, 1, 10.78, 48, 13.5},
        {40, 2, 3, 10, 1, {19, 13}, 118, 0, 67, 8.5},      // past 100 points a hit does nothing, never heals
    };
    for (const derived_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " difficulty " << c.difficulty << " world "
                                        << c.world << " mode " << c.maingun);
        sim s{{.room = "room_stage11"}};
        auto& g = s.g();
        g.playerlevel = c.level;
        g.difficulty = c.difficulty;
        g.stagesystem.at(0, 0) = c.world;
        g.skillsystem.at(0, 0) = c.armor_skill;
        g.maingun = c.maingun;
        for (int r : c.owned) g.buyed.at(r, 0) = 1;
        s.run(1);
        EXPECT_DOUBLE_EQ(g.armor, c.armor);
        EXPECT_DOUBLE_EQ(g.skillsystem.at(0, 3).num(), c.armor);
        EXPECT_NEAR(g.foedmg, c.foedmg, 1e-9);
        EXPECT_DOUBLE_EQ(g.dif_foeshotcd, c.foeshotcd);
        EXPECT_DOUBLE_EQ(g.foebulletspeed, c.bulletspeed);
        EXPECT_DOUBLE_EQ(g.playerdmg_init, 12 + c.level);
        EXPECT_DOUBLE_EQ(g.playerenergymax, 19 + c.level * c.level);
    }
}

TEST(control, a_stage_started_straight_after_the_start_up_has_its_derived_values_from_its_start) {
    // No menu room's controller ran before it: the stage's own controller derives them as the
    // room starts, before the craft and the foes placed after it read them.
    const std::string dir = temp_dir();
    {
        std::ofstream(dir + "/drakmoor100.ini") << "[savegame]\nplayerlevel=4\ndifficulty=2\nplayerdmg_init=9\n";
    }
    sim s{{.room = "room_stage11", .save_dir = dir}};
    auto& g = s.g();
    ASSERT_EQ(s.rt().room_name(), "room_stage11");
    EXPECT_DOUBLE_EQ(g.playerdmg, 16);
    EXPECT_DOUBLE_EQ(g.dif_foeshotcd, 80 - (5 * 2 + 1));
    EXPECT_DOUBLE_EQ(g.foebulletspeed, 5 + 2 + 0.5);
    std::filesystem::remove_all(dir);
}

TEST(control, economy_rockets_melee_and_records) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    g.rocketup = 2;
    s.run(2);
    // Core level 1, difficulty 1, default bases: the same range on every frame.
    EXPECT_EQ(g.cashmin, 22);
    EXPECT_EQ(g.cashmax, 78);
    EXPECT_EQ(g.playerenergymax, 20);
    EXPECT_EQ(g.rocketcd_init, 44);
    EXPECT_EQ(g.meleedmg, 1);
    EXPECT_EQ(g.buyed.at(30, 0).num(), 0);

    own(g, {12, 16, 18, 32, 35, 51, 52, 54});
    g.skillsystem.at(1, 0) = 3;
    g.playerlevel = 3;
    s.run(1);
    EXPECT_NEAR(g.meleedmg, 2.2, 1e-9);
    EXPECT_EQ(g.buyed.at(30, 0).num(), 5);
    EXPECT_EQ(g.buyed.at(30, 1).num(), 5);
    EXPECT_EQ(g.rocketup_init, 1);
    EXPECT_EQ(g.rocketspeed, 20 + 3 + 4 + 8);
    EXPECT_EQ(g.playerenergymax, 28);
    own(g, {53});
    s.run(1);
    EXPECT_EQ(g.rocketup_init, 2);
    own(g, {55});
    s.run(1);
    EXPECT_EQ(g.rocketup_init, 4);

    // A saved rocket level beyond the table still leaves a salvo period of a frame.
    g.rocketup = 40;
    s.run(1);
    EXPECT_EQ(g.rocketcd_init, 1);
}

TEST(control, shot_sprites_follow_the_fire_mode_upgrades) {
    auto sp = [](const char* n) { return double(eng::assets().sprite(n)); };
    struct shot_case {
        std::vector<int> owned;
        bool selector;
        const char* rail;
        const char* plasma;
    };
    const shot_case cases[] = {
        {{}, false, "sp_shot_rail", "sp_shot_plasma"},
        {{47}, false, "sp_shot_rail2", "sp_shot_plasma"},      // the rail level-3 item alone
        {{41}, false, "sp_shot_rail1", "sp_shot_plasma"},
        {{42, 45}, false, "sp_shot_rail", "sp_shot_plasma2"},
        {{41, 42}, true, "sp_shot_rail1", "sp_shot_plasma1"},  // the level-1 rule acts beside the selector
    };
    for (const shot_case& c : cases) {
        sim s{{.room = "room_skilltree"}};  // a menu room with a controller and no ship selector
        auto& g = s.g();
        for (int r : c.owned) g.buyed.at(r, 0) = 1;
        if (c.selector) {
            s.create("o_xbut_selectwing", 100, 100);
            g.shot1sprite = -7, g.shot2sprite = -7;
        }
        s.run(2);  // the record moves in one step and reaches the shots in the next
        EXPECT_EQ(g.shot1sprite, sp(c.rail)) << c.rail;
        EXPECT_EQ(g.shot2sprite, sp(c.plasma)) << c.plasma;
    }
    // With the selector up, the record is not copied into the shots.
    sim s{{.room = "room_options"}};
    s.create("o_xbut_selectwing", 100, 100);
    s.g().shot1sprite = -7;
    s.run(3);
    EXPECT_EQ(s.g().shot1sprite, -7);
}

TEST(control, combo_banks_the_pool_when_the_window_runs_out) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(1);
    const double start = g.score;
    // Three kills with a pool of 300: 10 percent of the pool per combo count.
    g.kombo = 3;
    g.kombosum = 300;
    s.run(1);
    EXPECT_EQ(g.kombocd, 59);
    EXPECT_EQ(g.kombototal, 390);
    EXPECT_EQ(g.kombomax, 3);
    s.run(59);
    EXPECT_EQ(g.score, start);
    s.run(1);
    EXPECT_EQ(g.score, start + 390);
    EXPECT_EQ(g.kombo, 0);
    EXPECT_EQ(g.kombosum, 0);
    EXPECT_EQ(g.kombototal, 0);

    // Coins alone: the pool grows and the window restarts, but nothing is banked.
    g.kombosum = 200;
    g.kombocd = 60;
    s.run(120);
    EXPECT_EQ(g.score, start + 390);
    EXPECT_EQ(g.kombosum, 0);

    // A hurt cuts the window to its last frame: banked on the frame after next.
    g.kombo = 1;
    g.kombosum = 100;
    s.run(1);
    g.kombocd = 1;
    s.run(1);
    EXPECT_EQ(g.score, start + 390);
    s.run(1);
    EXPECT_EQ(g.score, start + 390 + 110);
}

TEST(control, brask_fades_the_near_layers_and_parallax_follows_the_craft) {
    sim s{{.room = "room_stage11"}};
    for (eng::instance* i : s.rt().all(stand_in_craft(s))) i->destroy();  // the stage's own craft
    auto& g = s.g();
    eng::instance* craft = s.create("o_player", 200, 300);
    g.brask = 1;
    s.run(1);
    EXPECT_EQ(g.brask, 0);
    EXPECT_EQ(s.rt().layer(2).alpha, 1);
    EXPECT_EQ(s.rt().layer(6).alpha, 1);
    // Stage parallax: divisors 8, 6, 4, 2; speed factor 2.
    EXPECT_DOUBLE_EQ(s.rt().layer(1).y, -300.0 / 8);
    EXPECT_DOUBLE_EQ(s.rt().layer(3).y, 250 - 300.0 / 6);
    EXPECT_DOUBLE_EQ(s.rt().layer(5).y, 400 - 300.0 / 4);
    EXPECT_DOUBLE_EQ(s.rt().layer(7).y, 660 - 300.0 / 2);
    EXPECT_DOUBLE_EQ(s.rt().layer(7).hspeed, -(40 + 1.0 / 5));  // Brask before the countdown
    EXPECT_DOUBLE_EQ(s.rt().layer(1).hspeed, -4);                // ... and after it

    // From 150 frames up the layers are fully transparent, not negative.
    g.brask = 240;
    s.run(1);
    EXPECT_EQ(s.rt().layer(2).alpha, 0);
    s.run(88);
    EXPECT_EQ(g.brask, 151);
    EXPECT_EQ(s.rt().layer(6).alpha, 0);
    s.run(2);
    EXPECT_NEAR(s.rt().layer(6).alpha, 1 - 149.0 / 150, 1e-12);

    // The craft's height is capped at the view's height + 100.
    craft->y = 2000;
    g.brask = 0;
    s.run(1);
    EXPECT_DOUBLE_EQ(s.rt().layer(7).y, 660 - 740.0 / 2);
}

TEST(control, parallax_modes_and_menu_rooms) {
    struct parallax_case {
        const char* room;
        double speedmod, layer7_speed;
    };
    // The craft that a room places is taken away, so the stand-in is the only one.
    auto only_craft = [](sim& s, double x, double y) {
        for (eng::instance* i : s.rt().all(stand_in_craft(s))) i->destroy();
        s.create("o_player", x, y);
    };
    for (auto [room, speedmod, l7] : {parallax_case{"room_stage_bonus", 4, -80}, {"room_tutorial", 2.4, -38.4}}) {
        sim s{{.room = room}};
        only_craft(s, 200, 240);
        s.run(1);
        auto* c = s.first<game::o_control>();
        EXPECT_DOUBLE_EQ(c->speedmod, speedmod) << room;
        EXPECT_DOUBLE_EQ(s.rt().layer(7).hspeed, l7) << room;
        EXPECT_DOUBLE_EQ(s.rt().layer(1).hspeed, -2 * speedmod) << room;
    }
    // The tutorial's own heights.
    {
        sim s{{.room = "room_tutorial"}};
        only_craft(s, 200, 252);
        s.run(1);
        EXPECT_DOUBLE_EQ(s.rt().layer(1).y, -252.0 / 21);
        EXPECT_DOUBLE_EQ(s.rt().layer(2).y, 80 - 252.0 / 18);
        EXPECT_DOUBLE_EQ(s.rt().layer(4).y, 150 - 252.0 / 15);
        EXPECT_DOUBLE_EQ(s.rt().layer(6).y, 200 - 252.0 / 12);
        EXPECT_DOUBLE_EQ(s.rt().layer(7).y, 450 - 252.0 / 12);
    }
    // A menu room only counts Brask mode down; without a craft a stage keeps speed factor 1.
    {
        sim s{{.room = "room_hangar"}};
        s.create("o_control", 480, 320);  // the hangar holds none of its own
        s.g().brask = 10;
        s.rt().layer(1).hspeed = 5;
        s.run(3);
        EXPECT_EQ(s.g().brask, 7);
        EXPECT_EQ(s.rt().layer(1).hspeed, 5);
    }
    {
        sim s{{.room = "room_stage21"}};
        s.first("o_player")->destroy();  // the stage's craft is taken away before its first frame
        s.run(1);
        EXPECT_DOUBLE_EQ(s.rt().layer(1).hspeed, -2);
        EXPECT_DOUBLE_EQ(s.rt().layer(7).hspeed, 0);
    }
}

TEST(control, low_hull_warning_shows_once_a_room) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(1);
    EXPECT_EQ(s.count("o_fx_warning"), 0);
    g.playerhp = 20;
    s.run(1);
    EXPECT_EQ(s.count("o_fx_warning"), 1);
    s.run(20);
    EXPECT_EQ(s.count("o_fx_warning"), 0);
    g.playerhp = 100;
    s.run(1);
    g.playerhp = 10;
    s.run(5);
    EXPECT_EQ(s.count("o_fx_warning"), 0);
    // The hull is clamped to its maximum.
    g.playerhp = 130;
    s.run(1);
    EXPECT_EQ(g.playerhp, g.playerhpmax);
}

TEST(control, voice_cues_and_no_ouch_at_a_stage_start) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(2);
    // A new controller made while the hull is low, then the craft's stage start refills it.
    g.playerhp = 50;
    s.create("o_control", 480, 320);
    g.playerhp = g.playerhpmax;
    s.run(1);
    EXPECT_FALSE(playing("voc_autsch"));
    g.playerhp -= 5;
    s.run(1);
    EXPECT_TRUE(playing("voc_autsch"));
    EXPECT_FALSE(playing("voc_gerausch"));
    g.playerenergy += 1;
    s.run(1);
    EXPECT_TRUE(playing("voc_gerausch"));
}

TEST(control, room_start_resets) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(1);
    g.playerdmg = 3, g.kombototal = 5, g.kombocd = 7, g.kills = 9;
    g.powerup_init = 2, g.rocketup_init = 1, g.powerup = 8, g.rocketup = 8;
    g.playerlevel = 4;
    s.run(1);
    s.rt().room_goto(s.rt().find_room("room_hangar"));
    s.run(1);
    s.create("o_control", 480, 320);  // the hangar holds none of its own
    s.run(1);
    EXPECT_EQ(g.playerdmg, 16);  // the level gained shows from the next room start on
    EXPECT_EQ(g.kills, 0);
    EXPECT_EQ(g.powerup, 2);
    EXPECT_EQ(g.rocketup, 1);
    EXPECT_EQ(g.kombocd, 59);
}

TEST(control, tick_repeats_only_with_achievements_and_auto_login) {
    struct tick_case {
        eng::platform platform;
        double autologin;
        int ticks_in_260_frames;
    };
    for (auto [p, autologin, ticks] : {tick_case{eng::platform::windows, 1, 1}, {eng::platform::ios, 1, 5},
                                       {eng::platform::android, 0, 1}, {eng::platform::android, 1, 5}}) {
        sim s{{.room = "room_stage11", .platform = p}};
        auto& g = s.g();
        g.autologin = autologin;
        for (int w : {1, 3, 6}) g.colonize.at(w, 1) = 1;  // three Habitats
        const double cash = g.cash;
        s.run(49);
        EXPECT_EQ(g.cash, cash);
        s.run(211);
        EXPECT_EQ(g.cash, cash + 3 * ticks) << eng::platform_name(p) << " auto-login " << autologin;
    }
}

TEST(control, tick_posts_due_achievements_once_and_offers_the_no_lives_hints) {
    sim s{{.room = "room_stage11", .platform = eng::platform::android}};
    auto& g = s.g();
    g.items = 1;
    g.buyed.at(22, 0) = 1;
    g.stagesystem.at(2, 4) = g.stagesystem.at(2, 5) = g.stagesystem.at(2, 6) = 1;
    g.died = 2;
    struct t_hints : eng::instance {};  // the hints themselves would freeze the room
    stand_in<t_hints>(s, "o_tut_nolives");
    const std::size_t before = eng::gs_posts().size();
    s.run(50);
    std::vector<std::string> posted;
    for (std::size_t i = before; i < eng::gs_posts().size(); ++i) posted.push_back(eng::gs_posts()[i].id);
    std::vector<std::string> expected = {g.achy.at(2, 1).text(), g.achy.at(4, 1).text(), g.achy.at(13, 1).text()};
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(g.achy.at(2, 0).num(), 1);
    EXPECT_EQ(g.achy.at(3, 0).num(), 0);
    EXPECT_EQ(s.count("o_tut_nolives"), 1);
    s.run(50);
    EXPECT_EQ(eng::gs_posts().size(), before + 3);

    // An unavailable service leaves the achievement to the next tick.
    eng::services_config().game_service_available = false;
    g.items = 10;
    s.run(50);
    EXPECT_EQ(g.achy.at(3, 0).num(), 0);
    eng::services_config().game_service_available = true;
    s.run(50);
    EXPECT_EQ(g.achy.at(3, 0).num(), 1);
}

TEST(control, frame_rate_watch_lowers_details_to_medium_only) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    g.details = 3;
    s.rt().set_fps(15);
    s.run(1);
    EXPECT_EQ(g.tavfps, 15);
    EXPECT_EQ(g.details, 2);
    s.run(1);
    EXPECT_EQ(g.details, 1);
    s.run(10);
    EXPECT_EQ(g.details, 1);
    s.rt().set_fps(60);
    s.run(10);
    EXPECT_EQ(g.details, 1);
    EXPECT_EQ(g.tavfps, 60);
}

TEST(control, stage_rooms_start_a_track_and_menu_rooms_do_not) {
    struct room_case {
        const char* room;
        bool stage;
    };
    for (auto [room, stage] : {room_case{"room_stage11", true}, {"room_stage_bonus3", true},
                               {"room_stage_random", true}, {"room_tutorial", true}, {"room_options", false},
                               {"room_chooseworld", false}}) {
        sim s{{.room = room}};
        EXPECT_EQ(s.count("o_control"), 1) << room;
        EXPECT_EQ(s.count("o_music"), stage ? 1 : 0) << room;
        EXPECT_EQ(s.first<game::o_control>()->in_menu_room(), game::is_menu_room(room)) << room;
    }
    // A boss in the room makes it a stage room too: boss 1's stage has no other end.
    sim s{{.room = "room_stage13"}};
    EXPECT_EQ(s.count("o_target"), 0);
    EXPECT_EQ(s.count("o_boss_parent"), 1);
    EXPECT_EQ(s.count("o_music"), 1);
}

TEST(control, a_declared_name_takes_the_class_registered_later) {
    struct later : eng::instance {
        int made = 7;
    };
    sim s{{.room = "room_getcoins"}};
    eng::registry& r = s.rt().objects();
    eng::object_id declared = r.declare("o_declared_only").id;
    r.finish();
    ASSERT_NE(declared, eng::no_object);
    EXPECT_FALSE(r.at(declared).has_class);
    r.add<later>("o_declared_only");
    r.finish();
    EXPECT_EQ(r.find("o_declared_only"), declared);
    auto* i = dynamic_cast<later*>(s.create("o_declared_only", 0, 0));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->made, 7);
    EXPECT_EQ(eng::oid<later>(), declared);
}
