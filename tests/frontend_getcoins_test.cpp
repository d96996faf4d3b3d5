// The free-credits screen: each one-time reward is paid once, 100 frames after its press, and
// saved with the balance; the rewarded videos pay what the service reports, 20 a day.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "core/game_state.h"
#include "engine/device.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "frontend/getcoins.h"
#include "frontend_fixture.h"

using namespace frontend_test;

namespace {

constexpr auto android = eng::platform::android;

struct spot {
    double x, y;
};
// Places in room_getcoins where the taps land. They have to agree with where the room puts its
// buttons, or a tap hits nothing and the payment checks fail.
constexpr spot facebook{300, 250}, twitter{480, 250}, youtube{660, 250}, rate{300, 420}, video{660, 420},
    back{480, 560};

// The free-credits screen opened from the hangar, settled.
struct screen {
    sim s;
    // The date counts days, with the time of day as its fraction: 46000.5 is the middle of day
    // 46000.
    explicit screen(eng::platform p = android, double date = 46000.5)
        : s{{.room = "room_credits", .platform = p, .date = date}} {
        enter(s, "room_getcoins");
        // Set after the room is entered, so each test starts from a round balance whatever the sim
        // began with.
        s.g().cash = 1000;
        s.run(settle_frames + 20);  // the social links have popped in too
    }
    void press_at(spot p) { press(s, p.x, p.y); }
};

}  // namespace

TEST(free_credits, a_headless_tap_on_a_link_logs_it_and_starts_no_browser) {
    // Every process the link opener would start is handed to this test when its parent leaves,
    // so a started opener shows as a child here; an empty PATH keeps a real browser from coming up.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::string empty_path = temp_dir();
    const char* old_path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved_path = old_path ? old_path : "";
    setenv("PATH", empty_path.c_str(), 1);
    screen sc;
    tap(sc.s, facebook.x, facebook.y);
    sc.s.run(1);
    // Put back before the first check, so a failing one cannot leave the rest of the test program
    // without its PATH.
    setenv("PATH", saved_path.c_str(), 1);
    std::filesystem::remove_all(empty_path);
    EXPECT_EQ(eng::last_opened_url(), eng::setting_text("link.facebook")) << "the link is logged";
    int status = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and its pid for one that has ended.
    // Just -1 with ECHILD means there is no child at all, so both other answers count as a started
    // opener.
    pid_t child = waitpid(-1, &status, WNOHANG);
    EXPECT_TRUE(child == -1 && errno == ECHILD) << "a link opener was started";
    while (child >= 0) child = waitpid(-1, &status, 0);  // reap any that came
}

TEST(free_credits, each_social_link_pays_500_once_and_saves) {
    screen sc;
    auto& g = sc.s.g();
    EXPECT_STREQ(game::o_youtube::offer_line(), "GET 500CR EACH");
    struct link_case {
        spot at;
        // Points into the game state, so the check after the payment reads the flag as it stands
        // then.
        double* flag;
        const char* page;
    };
    // The balance carries over from link to link: 1000, then 1500, 2000 and 2500.
    double expected = 1000;
    for (auto [at, flag, page] : {link_case{facebook, &g.gvc_fb, "link.facebook"}, {twitter, &g.gvc_tw, "link.twitter"},
                                  {youtube, &g.gvc_yt, "link.youtube"}}) {
        SCOPED_TRACE(page);
        tap(sc.s, at.x, at.y);
        sc.s.run(1);
        EXPECT_EQ(eng::last_opened_url(), eng::setting_text(page));
        // The press takes frame 1, these 98 end at frame 99, and the next single frame ends at 100
        // with nothing paid. The credits arrive in frame 101, 100 frames after the press.
        sc.s.run(98);
        EXPECT_EQ(g.cash, expected) << "not before 100 frames";
        sc.s.run(1);
        EXPECT_EQ(g.cash, expected);
        sc.s.run(1);
        expected += 500;
        EXPECT_EQ(g.cash, expected);
        EXPECT_EQ(*flag, 1);
        EXPECT_EQ(saved_value(sc.s, "h_init"), expected);
        // The thanks already show after the first link, while the other two still have their 500
        // to pay.
        EXPECT_STREQ(game::o_youtube::offer_line(), "THANK YOU!");
        // Pressed again: the page opens, nothing more is paid.
        tap(sc.s, at.x, at.y);
        // Longer than the 100-frame delay, so a second payment would have shown by now.
        sc.s.run(120);
        EXPECT_EQ(g.cash, expected);
    }
    EXPECT_EQ(saved_value(sc.s, "gvc_fb"), 1);
    EXPECT_EQ(saved_value(sc.s, "gvc_tw"), 1);
    EXPECT_EQ(saved_value(sc.s, "gvc_yt"), 1);
}

TEST(free_credits, a_second_press_puts_the_reward_off_and_leaving_drops_it) {
    screen sc;
    auto& g = sc.s.g();
    tap(sc.s, facebook.x, facebook.y);
    // The second press falls on frame 61 and restarts the wait. The first press alone would have
    // paid in frame 101; now the balance still stands at 1000 after frame 160 and rises in frame
    // 161.
    sc.s.run(60);
    tap(sc.s, facebook.x, facebook.y);
    sc.s.run(100);
    EXPECT_EQ(g.cash, 1000) << "100 frames after the second press, not the first";
    sc.s.run(1);
    EXPECT_EQ(g.cash, 1500);

    // Leaving within 100 frames: no credits, and the flag stays for a later visit.
    tap(sc.s, twitter.x, twitter.y);
    sc.s.run(50);
    tap(sc.s, back.x, back.y);
    sc.s.run(100);
    EXPECT_EQ(sc.s.rt().room_name(), "room_hangar");
    EXPECT_EQ(g.cash, 1500);
    // A social link's flag is set along with its payment, not at the press, so a reward dropped by
    // leaving can still be earned.
    EXPECT_EQ(g.gvc_tw, 0);
}

TEST(free_credits, a_social_link_pops_in_to_a_faint_icon) {
    struct pop_case {
        const char* link;
        int delay;
    };
    for (auto [link, delay] : {pop_case{"o_facebook", 40}, {"o_youtube", 55}, {"o_twitter", 70}}) {
        SCOPED_TRACE(link);
        sim s{{.room = "room_getcoins"}};
        eng::instance* i = s.first(link);
        // For a delay of 40, the icon is still tiny and invisible after 39 frames, short of full
        // size after 52 and there after 53.
        s.run(delay - 1);
        EXPECT_NEAR(i->image_xscale, 0.1, 1e-9);
        EXPECT_EQ(i->image_alpha, 0);
        s.run(13);
        // The same tolerance as in the check one frame later, so the two together pin the frame in
        // which the growth ends.
        EXPECT_LT(i->image_xscale, 0.8 - 1e-5);
        s.run(1);
        EXPECT_NEAR(i->image_xscale, 0.8, 1e-5);
        s.run(30);
        EXPECT_NEAR(i->image_yscale, 0.8, 1e-5);
        EXPECT_NEAR(i->image_alpha, 0.42, 1e-5);
    }
}

TEST(free_credits, rate_pays_5000_on_its_first_press_ever) {
    screen sc;
    auto& g = sc.s.g();
    auto* b = static_cast<game::o_xbut_rate*>(sc.s.first("o_xbut_rate"));
    EXPECT_EQ(b->butname, "RATE#GET 5000CR");
    tap(sc.s, rate.x, rate.y);
    sc.s.run(1);
    EXPECT_EQ(g.gvcr, 1) << "claimed at the press";
    EXPECT_EQ(eng::last_opened_url(), g.url_rate);
    sc.s.run(99);
    EXPECT_EQ(g.cash, 1000);
    sc.s.run(1);
    EXPECT_EQ(g.cash, 6000);
    EXPECT_EQ(saved_value(sc.s, "h_init"), 6000);
    EXPECT_EQ(saved_value(sc.s, "gvcr"), 1);
    EXPECT_NEAR(b->alpha, 0.54, 1e-9) << "dropped to 0.5, and the same frame's step raises it";
    sc.s.run(12);
    EXPECT_NEAR(b->alpha, 1, 0.05) << "and fades back";
    EXPECT_EQ(b->butname, "RATE#GET 5000CR") << "until the screen is entered again";
    sc.s.run(20);
    press(sc.s, rate.x, rate.y);
    sc.s.run(120);
    EXPECT_EQ(g.cash, 6000);

    enter(sc.s, "room_hangar");
    enter(sc.s, "room_getcoins");
    EXPECT_EQ(static_cast<game::std_button*>(sc.s.first("o_xbut_rate"))->butname, "RATE");

    // Pressed, then left at once: no credits, and the claim stands.
    screen early;
    // Unlike a social link, the rating is claimed at the press, so leaving 20 frames later
    // forfeits the 5000 credits for good.
    tap(early.s, rate.x, rate.y);
    early.s.run(20);
    tap(early.s, back.x, back.y);
    early.s.run(100);
    EXPECT_EQ(early.s.g().cash, 1000);
    EXPECT_EQ(early.s.g().gvcr, 1);
}

TEST(free_credits, a_video_pays_the_reported_amount_within_the_daily_allowance) {
    screen sc;
    auto& g = sc.s.g();
    auto* b = static_cast<game::o_xbut_playvid2*>(sc.s.first("o_xbut_playvid2"));
    EXPECT_EQ(b->butname, "PLAY VIDEO#GET 2500CR");
    // Cleared so that the date found after the tap can only have been written by the press.
    g.lastdate = 0;
    // A baseline, so the checks hold wherever the request counter stood before.
    const int asked = eng::ad_requests();
    tap(sc.s, video.x, video.y);
    sc.s.run(1);
    EXPECT_EQ(eng::ad_requests(), asked + 1);
    EXPECT_EQ(g.lastdate, 46000.5) << "the moment of the request";
    EXPECT_EQ(g.gvc, 20) << "counted at the reward, not the request";
    const auto& cfg = eng::services_config();
    sc.s.run(cfg.ad_start_frames + cfg.ad_length_frames + 2);
    EXPECT_EQ(g.gvc, 19);
    // The amount comes from the service's configuration, not from the figure on the button's
    // label.
    EXPECT_EQ(g.cash, 1000 + cfg.ad_amount);
    EXPECT_EQ(saved_value(sc.s, "h_init"), 1000 + cfg.ad_amount);
    EXPECT_EQ(saved_value(sc.s, "gvc"), 19);

    // None left today: a press asks for nothing.
    g.gvc = 0;
    press(sc.s, video.x, video.y);
    sc.s.run(300);
    EXPECT_EQ(eng::ad_requests(), asked + 1);
    EXPECT_EQ(g.gvc, 0);
}

TEST(free_credits, a_failed_video_or_an_answer_after_leaving_pays_nothing) {
    {
        screen sc;
        // Has to be lowered again by hand at the end of the block. The checks between are EXPECTs,
        // which do not return on failure, so the reset is always reached.
        eng::services_config().ads_fail = true;
        press(sc.s, video.x, video.y);
        sc.s.run(300);
        EXPECT_EQ(sc.s.g().cash, 1000);
        EXPECT_EQ(sc.s.g().gvc, 20);
        eng::services_config().ads_fail = false;
    }
    screen sc;
    press(sc.s, video.x, video.y);
    enter(sc.s, "room_hangar");
    sc.s.run(300);
    EXPECT_EQ(sc.s.g().cash, 1000);
    EXPECT_EQ(sc.s.g().gvc, 20);
}

TEST(free_credits, the_allowance_left_is_kept_on_the_same_day_only) {
    std::string dir = temp_dir();
    {
        screen sc;  // the save goes to the screen's own folder: copy it across
        press(sc.s, video.x, video.y);
        sc.s.run(300);
        ASSERT_EQ(sc.s.g().gvc, 19);
        std::filesystem::copy_file(sc.s.save_dir() + "/" + game::save_file_name,
                                   dir + "/" + game::save_file_name);
    }
    struct day_case {
        double date;
        double gvc;
    };
    // What counts is the whole day number, not the hours passed: 46000.9 is still day 46000 and
    // keeps 19, while 46001.1, just 0.6 of a day after the video, has the full 20 again.
    for (auto [date, gvc] : {day_case{46000.9, 19}, {46001.1, 20}}) {
        sim s{{.save_dir = dir, .date = date}};
        EXPECT_EQ(s.g().gvc, gvc) << date;
    }
    std::filesystem::remove_all(dir);
}

TEST(free_credits, free_credits_and_rate_are_not_on_the_desktop) {
    struct presence {
        eng::platform platform;
        bool there;
    };
    for (auto [p, there] : {presence{eng::platform::windows, false}, {eng::platform::ios, true},
                            {android, true}, {eng::platform::winphone, true}}) {
        SCOPED_TRACE(eng::platform_name(p));
        sim s{{.room = "room_getcoins", .platform = p}};
        EXPECT_EQ(s.count("o_xbut_rate"), there ? 1 : 0);
        // The video and back buttons stand on the desktop too; what is withheld there is the rate
        // button and the hangar's button to this screen.
        EXPECT_EQ(s.count("o_xbut_playvid2"), 1);
        EXPECT_EQ(s.count("o_xbut_backtomenu"), 1);
        enter(s, "room_hangar");
        EXPECT_EQ(s.count("o_xbut_getcr"), there ? 1 : 0);
    }
}
