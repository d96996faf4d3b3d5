#include <gtest/gtest.h>

#include <string>

#include "control_fixture.h"
#include "core/control.h"
#include "core/room_flow.h"

using namespace control_test;

TEST(room_flow, every_fader_changes_the_room_on_its_eleventh_step_and_only_once) {
    for (const game::fade_target& f : game::fade_targets) {
        SCOPED_TRACE(f.object);
        sim s{{.room = "room_getcoins"}};
        s.create(f.object, 0, 0);
        s.run(10);
        EXPECT_EQ(s.rt().room_name(), "room_getcoins");
        auto* veil = static_cast<game::fader*>(s.first(f.object));
        ASSERT_NE(veil, nullptr);
        EXPECT_NEAR(veil->alpha, 1, 1e-9);  // full black on the tenth step
        s.run(1);
        EXPECT_EQ(s.rt().room_name(), f.room);
        EXPECT_EQ(s.count(f.object), 0);
        s.run(30);
        EXPECT_EQ(s.rt().room_name(), f.room);
    }
    // Two faders to the same target both lead there, once.
    sim s{{.room = "room_getcoins"}};
    s.create("o_rc_hangar", 0, 0);
    s.run(1);
    s.create("o_rc_hangar", 0, 0);
    s.run(11);
    EXPECT_EQ(s.rt().room_name(), "room_hangar");
    s.run(5);
    EXPECT_EQ(s.rt().room_name(), "room_hangar");
}

TEST(room_flow, bonus_fader_reads_the_world_when_its_veil_is_complete) {
    struct bonus_case {
        int world;
        const char* room;
    };
    for (auto [world, room] : {bonus_case{1, "room_stage_bonus"}, {3, "room_stage_bonus3"}, {6, "room_stage_bonus6"}}) {
        sim s{{.room = "room_chooseworld"}};
        s.g().stagesystem.at(0, 0) = 7;
        s.create("o_rc_bonus", 0, 0);
        s.run(5);
        s.g().stagesystem.at(0, 0) = world;
        s.run(6);
        EXPECT_EQ(s.rt().room_name(), room);
    }
}

TEST(room_flow, fader_keeps_the_room_running_also_over_a_frozen_room) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(1);
    s.create("o_rc_stageselect", 0, 0);
    g.kombocd = 30;  // the stage's craft starts with the combo window closed
    const double cd = g.kombocd;
    s.run(5);
    EXPECT_EQ(g.kombocd, cd - 5);  // the controller runs on under the veil
    // Frozen by the pause menu: the veil still darkens and the room still changes.
    eng::instance_deactivate_all(nullptr);
    s.create("o_rc_hangar", 0, 0);
    s.run(11);
    EXPECT_EQ(s.rt().room_name(), "room_hangar");
}

TEST(room_flow, restart_fader_restarts_at_once_and_moves_the_music_on) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(3);
    EXPECT_EQ(g.audio, eng::assets().sound("m_stage1"));
    const std::uint64_t old = s.first("o_control")->serial();
    g.kills = 4;
    g.cash = 1234;
    s.create("o_rc_restart", 0, 0);
    s.run(1);
    EXPECT_EQ(s.rt().room_name(), "room_stage11");
    EXPECT_NE(s.first("o_control"), nullptr);
    EXPECT_NE(s.first("o_control")->serial(), old);
    EXPECT_EQ(g.kills, 0);     // the new controller's room start
    EXPECT_EQ(g.cash, 1234);   // globals keep their values
    EXPECT_EQ(g.audio, eng::assets().sound("m_stage2"));
    EXPECT_TRUE(playing("m_stage2"));
    EXPECT_FALSE(playing("m_stage1"));
}

TEST(room_flow, stage_music_rotates_over_eight_tracks) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    for (int stage = 1; stage <= 9; ++stage) {
        std::string track = "m_stage" + std::to_string((stage - 1) % 8 + 1);
        SCOPED_TRACE(track);
        EXPECT_EQ(g.audio, eng::assets().sound(track));
        EXPECT_TRUE(playing(track));
        EXPECT_EQ(g.audioplayed, stage % 8);
        s.rt().room_restart();
        s.run(1);
    }
}

TEST(room_flow, stage_track_plays_on_through_menus_until_a_game_restart) {
    sim s{{.room = "room_menu"}};
    auto& g = s.g();
    // The title music is held but not started by the start-up.
    EXPECT_EQ(g.audio, eng::assets().sound("m_melo1_loop"));
    EXPECT_FALSE(playing("m_melo1_loop"));
    audio::play(eng::assets().sound("m_melo1_loop"), 1, true);
    go(s, "room_stage21");
    EXPECT_FALSE(playing("m_melo1_loop"));  // the stage stops the track held in `audio`
    EXPECT_TRUE(playing("m_stage1"));
    go(s, "room_chooseworld", 100);
    go(s, "room_hangar", 100);
    EXPECT_TRUE(playing("m_stage1"));
    EXPECT_EQ(g.audioplayed, 1);

    // A game restart stops every sound and begins the rotation again.
    s.create("o_skipper", 0, 0);
    s.run(1);
    EXPECT_FALSE(playing("m_stage1"));
    EXPECT_EQ(g.audioplayed, 0);
    s.run(5);
    EXPECT_EQ(s.rt().room_name(), "room_intro");
    go(s, "room_stage12");
    EXPECT_TRUE(playing("m_stage1"));
}

TEST(room_flow, loading_pause_freezes_the_room_for_100_frames) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    s.run(1);
    auto* pause = static_cast<game::o_loading*>(s.create("o_loading", 0, 0));
    EXPECT_EQ(pause->loading, 100);  // the bar is full
    EXPECT_EQ(s.count("o_control"), 0);
    g.kombocd = 30;  // the stage's craft starts with the combo window closed
    const double cd = g.kombocd;
    s.run(99);
    EXPECT_EQ(pause->loading, 1);
    EXPECT_EQ(s.count("o_control"), 0);
    // The hundredth step empties the bar and lets the room go; the controller, which steps
    // before the pause, moves again in the next frame.
    s.run(1);
    EXPECT_EQ(s.count("o_loading"), 0);
    EXPECT_EQ(s.count("o_control"), 1);
    EXPECT_EQ(g.kombocd, cd);
    s.run(1);
    EXPECT_EQ(g.kombocd, cd - 1);
}

TEST(room_flow, flush_room_passes_on_to_the_next_room) {
    sim s{{.room = "room_getcoins"}};
    const eng::room_id flush = s.rt().find_room("room_flush");
    ASSERT_LT(std::size_t(flush) + 1, s.rt().room_count()) << "a room follows it in the order";
    go(s, "room_flush");
    EXPECT_EQ(s.rt().room(), flush + 1);
}
