// The logo splash, the screen title with its gong and title music, and the title's own keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "engine/gfx/draw.h"
#include "frontend/title.h"
#include "frontend_fixture.h"

using namespace frontend_test;

namespace {

eng::sound_id track(const char* name) { return eng::assets().sound(name); }

// A stage track playing, as a stage leaves it, on a screen without music of its own.
void stage_music_playing(sim& s) {
    // The playing track and the id in g().audio are set together, because the title tests check
    // both after the change of music.
    audio::play(track("m_stage3"), 1, true);
    s.g().audio = track("m_stage3");
}

}  // namespace

TEST(splash, fades_in_sounds_fades_out_and_fades_to_the_title) {
    sim s;
    ASSERT_EQ(s.rt().room_name(), "room_intro");
    bool sounded = false;
    int fader_at = 0;
    // The limit of 140 frames makes a splash that never ends fail at the room check below instead
    // of looping forever. With the fader due near frame 117, it leaves about 20 frames for the
    // change of room.
    for (int f = 1; f <= 140 && s.rt().room_name() == "room_intro"; ++f) {
        s.run(1);
        // Checked after each frame and remembered, since the sound may be over by the time the
        // loop ends.
        sounded = sounded || playing("s_uppad");
        // Keeps the first frame on which the fader exists; 0 means it has not been seen. The check
        // below accepts 114 to 120.
        if (fader_at == 0 && s.count("o_rc_titel") == 1) fader_at = f;
    }
    EXPECT_TRUE(sounded);
    EXPECT_NEAR(fader_at, 50 + 67, 3) << "about 50 frames in, about 67 out";
    EXPECT_EQ(s.rt().room_name(), "room_menu");
}

TEST(splash, a_press_or_back_skips_to_one_fader) {
    for (const char* input : {"tap", "back"}) {
        SCOPED_TRACE(input);
        sim s;
        // Wrapped in a string_view because == on two char pointers would compare addresses, not
        // text.
        if (std::string_view(input) == "tap") tap(s, 700, 100);
        else key(s, "back");
        s.run(1);
        EXPECT_EQ(s.count("o_rc_titel"), 1);
        // Neither a second press nor the Back key makes a second fader.
        tap(s, 300, 500);
        s.run(2);
        key(s, "back");
        s.run(2);
        EXPECT_EQ(s.count("o_rc_titel"), 1);
        bool sounded = false;
        // With the fader already made, the title has to follow within 8 more frames, and the
        // splash sound must not start in any of them.
        for (int f = 0; f < 8 && s.rt().room_name() == "room_intro"; ++f) {
            s.run(1);
            sounded = sounded || playing("s_uppad");
        }
        EXPECT_EQ(s.rt().room_name(), "room_menu");
        EXPECT_FALSE(sounded) << "the logo never finished fading in";
        EXPECT_EQ(s.g().stop, 1);
    }
}

TEST(screen_title, heading_zooms_to_its_size_then_flashes) {
    struct zoom_case {
        const char* room;
        int frames;
        double size;
        const char* heading;
    };
    // Only the first entry names its type; the list takes its element type from it, so the others
    // can be plain braces. The frame counts are the frames on which each heading reaches its full
    // size.
    for (auto [room, frames, size, heading] : {zoom_case{"room_menu", 90, 1, "DRAKMOOR K"},
                                               {"room_menuoptions", 50, 0.6, "OPTIONS"},
                                               {"room_getcoins", 30, 0.4, "GET FREE COINS"}}) {
        SCOPED_TRACE(room);
        sim s{{.room = room}};
        auto* t = static_cast<game::o_draw_titel*>(s.first("o_draw_titel"));
        ASSERT_NE(t, nullptr);
        // The heading is held in two parts, so only the joined text can be compared.
        EXPECT_EQ(t->titlex + t->addon, heading);
        EXPECT_EQ(t->awx, 480);
        EXPECT_EQ(t->awy, 80);
        s.run(20);
        EXPECT_TRUE(t->alpha_full);
        // Together with the 20 frames above this stops one frame short of full size: 20 + 69 = 89
        // for the title. The next frame must reach the size, and the one after it makes the flash.
        s.run(frames - 21);
        EXPECT_LT(t->draze, size - 1e-5);
        s.run(1);
        EXPECT_NEAR(t->draze, size, 1e-5);
        EXPECT_EQ(s.count("o_fx_white"), 0);
        s.run(1);
        EXPECT_EQ(s.count("o_fx_white"), 1);
        // By now the blinking is over, and the heading must have kept its size instead of growing
        // on.
        s.run(20);
        EXPECT_EQ(t->blink, 0);
        EXPECT_NEAR(t->draze, size, 1e-5);
    }
}

TEST(screen_title, gong_at_45_and_the_title_music_from_its_start_at_90) {
    for (const char* room : {"room_menu", "room_menuoptions", "room_getcoins"}) {
        SCOPED_TRACE(room);
        sim s{{.room = "room_credits"}};
        stage_music_playing(s);
        enter(s, room);  // the title is made in this frame, and its timers count it
        // Entering counted as frame 1, so this reaches frame 44, the last without the gong. One
        // more is 45; 44 more make 89, where the stage track still plays; the last makes 90, where
        // the title music replaces it.
        s.run(43);
        EXPECT_FALSE(playing("s_egong"));
        s.run(1);
        EXPECT_TRUE(playing("s_egong"));
        s.run(44);
        EXPECT_TRUE(playing("m_stage3"));
        EXPECT_FALSE(playing("m_melo1_loop"));
        s.run(1);
        EXPECT_FALSE(playing("m_stage3"));
        EXPECT_TRUE(playing("m_melo1_loop"));
        EXPECT_EQ(s.g().audio, track("m_melo1_loop"));
    }
}

TEST(screen_title, leaving_before_the_music_timer_starts_the_title_music) {
    struct leave_case {
        bool stage_track;  // a stage track plays as the title opens, else the title music
    };
    for (auto [stage_track] : {leave_case{true}, {false}}) {
        SCOPED_TRACE(stage_track);
        sim s{{.room = "room_credits"}};
        // Either the stage track has to give way on leaving, or the title music already plays and
        // has to go on. The checks after leaving are the same for both.
        if (stage_track) stage_music_playing(s);
        else game::keep_title_music_playing();
        enter(s, "room_menu");
        // With the frame of entering this is frame 31, well before the music timer at 90, so the
        // music found below was started by leaving and not by the timer.
        s.run(30);
        enter(s, "room_credits");
        EXPECT_FALSE(playing("m_stage3"));
        EXPECT_TRUE(playing("m_melo1_loop"));
        EXPECT_EQ(s.g().audio, track("m_melo1_loop"));
    }
}

TEST(screen_title, back_on_the_title_takes_quit_away_and_stays) {
    for (eng::platform p : {eng::platform::android, eng::platform::ios}) {
        SCOPED_TRACE(eng::platform_name(p));
        sim s{{.room = "room_credits", .platform = p}};
        // Any value but 0 would do; it makes the reset on entering the title visible.
        s.g().chooseship = 3;
        enter(s, "room_menu");
        EXPECT_EQ(s.g().chooseship, 0) << "the title starts the ship selection from the first wing";
        EXPECT_EQ(s.count("x_but_quitgame"), p == eng::platform::ios ? 0 : 1);
        s.run(settle_frames);
        // On Android this takes the quit button from 1 to 0. On iOS there is none to take away, so
        // there the test shows only that the title stays.
        key(s, "back");
        s.run(2);
        EXPECT_EQ(s.count("x_but_quitgame"), 0);
        EXPECT_EQ(s.rt().room_name(), "room_menu");
    }
}

TEST(screen_title, title_buttons_by_platform) {
    struct presence {
        eng::platform platform;
        bool moregames, quit;
    };
    // Windows is the one platform here without the more-games button, and iOS the one without
    // quit.
    for (auto [p, moregames, quit] : {presence{eng::platform::windows, false, true}, {eng::platform::ios, true, false},
                                      {eng::platform::android, true, true}, {eng::platform::winphone, true, true}}) {
        SCOPED_TRACE(eng::platform_name(p));
        sim s{{.room = "room_menu", .platform = p}};
        EXPECT_EQ(s.count("o_but_new"), 1);
        EXPECT_EQ(s.count("o_but_credits"), 1);
        EXPECT_EQ(s.count("o_xbux_menuoptions"), 1);
        EXPECT_EQ(s.count("o_xbut_moregames"), moregames ? 1 : 0);
        EXPECT_EQ(s.count("x_but_quitgame"), quit ? 1 : 0);
        // Nothing on the title takes the buttons away, whatever `stop` becomes.
        s.run(settle_frames);
        s.g().stop = 0;
        s.run(2);
        EXPECT_EQ(s.count("o_xbut_moregames"), moregames ? 1 : 0);
    }
}

TEST(screen_title, more_games_opens_the_makers_catalogue) {
    sim s{{.room = "room_menu", .platform = eng::platform::android}};
    s.run(settle_frames);
    tap(s, 240, 565);
    s.run(1);
    EXPECT_EQ(eng::last_opened_url(), s.g().url_more);
    // Without this check, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(s.g().url_more.empty());
}

// The display ship of the title and of the ship selection, through all three formations of the
// fire-mode demo: neither its wings nor its beam and rockets cross a label of the screen.
TEST(screen_title, the_display_ship_and_its_beam_keep_clear_of_the_labels) {
    for (const char* room : {"room_menu", "room_options"}) {
        SCOPED_TRACE(room);
        sim s{{.room = room}};
        s.run(60);
        int looked = 0;
        // Each pass runs three frames and records only the first, so f counts frames: 100 samples
        // spread over 300 frames.
        for (int f = 0; f < 300; f += 3) {
            std::vector<gfx::drawn_item> drawn;
            gfx::record_drawing(&drawn);
            s.run(1);
            // The recorder holds a pointer to this pass's local vector, so it has to be detached
            // before the vector goes out of scope.
            gfx::record_drawing(nullptr);
            s.run(2);
            std::map<const void*, std::string> names;
            // Drawn items carry only their owner's address, so names are looked up through the
            // instances alive after the pass. An owner that is gone by then gets an empty name and
            // is passed over as a ship part.
            for (const eng::instance* i : s.rt().instances()) names[i] = i->object_name();
            for (const gfx::drawn_item& ship : drawn) {
                // This reference stays valid although names[t.owner] below may add entries,
                // because a std::map does not move its elements.
                const std::string& n = names[ship.owner];
                if (ship.is_text || (n != "o_player" && n != "o_wing1" && n != "o_wing2" && n != "o_laser" &&
                                     n != "o_rocket2"))
                    continue;
                ++looked;
                for (const gfx::drawn_item& t : drawn)
                    if (t.is_text && !t.gui && t.alpha > 0.15) {
                        // Two boxes meet only if they overlap on both axes. The comparison is
                        // strict, so touching edges are allowed: a ship ending at x 200 beside a
                        // label starting at 200 gives 200 > 200, which is false. Labels at an
                        // alpha of 0.15 or less and GUI text are not considered.
                        const bool meets = std::min(t.at.x1, ship.at.x1) > std::max(t.at.x0, ship.at.x0) &&
                                           std::min(t.at.y1, ship.at.y1) > std::max(t.at.y0, ship.at.y0);
                        EXPECT_FALSE(meets) << n << " crosses \"" << t.text << "\" of " << names[t.owner];
                    }
            }
        }
        // Guards against an empty pass: if no ship part were ever recognised, the overlap check
        // would never run. Over 100 samples this asks for more than one part per sample on
        // average.
        EXPECT_GT(looked, 100);
    }
}
