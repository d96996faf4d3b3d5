// The platform layers: input, INI storage, scripts, date and links, the services' answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data.h"
#include "engine/device.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/script.h"
#include "engine/services.h"
#include "disk_full.h"
#include "engine_fixture.h"
#include "sim.h"

// The key covers x 800 to 900 and y 0 to 100. The press shows for one frame while the hold lasts,
// and sliding off the key releases it although the finger is still down.
TEST(input, virtual_keys_raise_their_key_while_touched) {
    eng::input_state in;
    in.virtual_key_add(800, 0, 100, 100, eng::vk_escape);
    in.queue({eng::input_event::down, 1, 850, 50});  // a second finger
    in.begin_frame(1);
    EXPECT_TRUE(in.key_pressed(eng::vk_escape));
    EXPECT_TRUE(in.key_held(eng::vk_escape));
    // A frame without new events ends the press but not the hold.
    in.begin_frame(2);
    EXPECT_FALSE(in.key_pressed(eng::vk_escape));
    EXPECT_TRUE(in.key_held(eng::vk_escape));
    in.queue({eng::input_event::move, 1, 500, 50});  // slides off the key
    in.begin_frame(3);
    EXPECT_FALSE(in.key_held(eng::vk_escape));
    EXPECT_TRUE(in.key_released(eng::vk_escape));
}

// The second tap lands 5 frames after the first and 10 by 5 pixels away from it, near enough to
// count as a double tap where that is switched on.
TEST(input, a_double_tap_is_the_right_button_only_where_asked) {
    for (bool phone : {true, false}) {
        eng::input_state in;
        in.set_double_tap(phone);
        in.queue({eng::input_event::down, 0, 100, 100});
        in.begin_frame(10);
        in.queue({eng::input_event::up, 0, 100, 100});
        in.begin_frame(12);
        in.queue({eng::input_event::down, 0, 110, 105});
        in.begin_frame(15);
        EXPECT_EQ(in.right_pressed(), phone);
        // A slow second tap is no double tap.
        in.queue({eng::input_event::up, 0, 0, 0});
        in.begin_frame(16);
        // The tap at frame 100 gives the slow pair a start of its own; the next one comes 100
        // frames later, so it must not raise the right button even on a phone.
        in.queue({eng::input_event::down, 0, 100, 100});
        in.begin_frame(100);
        in.queue({eng::input_event::up, 0, 0, 0});
        in.begin_frame(101);
        in.queue({eng::input_event::down, 0, 100, 100});
        in.begin_frame(200);
        EXPECT_FALSE(in.right_pressed());
    }
}

// The reals are compared with plain equality, so the text in the file must carry enough digits to
// rebuild the same double, for 1.0 / 3 and 1e-300 too.
TEST(ini, reals_read_back_exactly_and_texts_cannot_break_the_file) {
    std::string dir = temp_dir();
    std::string path = dir + "/t.ini";
    const double values[] = {0.1, 1.0 / 3, 25000, -7.25, 1e-300, 123456789.123456789, 46000.52361111};
    {
        eng::ini_file f;
        f.open_fresh(path);
        int i = 0;
        for (double v : values) f.write_real("s", "k" + std::to_string(i++), v);
        // Line breaks, the tab and the quotes are dropped and the equals sign stays, giving
        // BRASKx=y. A line break let through would split the entry, which is why the key written
        // after it is read back too.
        f.write_string("s", "name", "BR\nASK\r\t\"x=y\"");
        f.write_string("s", "after", "ok");
        ASSERT_TRUE(f.close());
    }
    eng::ini_file f;
    f.open(path);
    int i = 0;
    for (double v : values) EXPECT_EQ(f.read_real("s", "k" + std::to_string(i++), 0), v);
    EXPECT_EQ(f.read_string("s", "name", ""), "BRASKx=y");
    EXPECT_EQ(f.read_string("s", "after", ""), "ok");
    // Text that is not wholly a finite decimal number gives the caller's default, here 5: 1e999
    // overflows, and 12abc counts as junk despite its leading digits.
    for (const char* junk : {"abc", "", "1e999", "nan", "0x10", "12abc"}) {
        eng::ini_file j;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the file is opened below.
        std::ofstream(path) << "[s]\nk=" << junk << "\n";
        j.open(path);
        EXPECT_EQ(j.read_real("s", "k", 5), 5) << "'" << junk << "'";
    }
    std::filesystem::remove_all(dir);
}

TEST(ini, a_failed_write_keeps_the_old_file) {
    std::string dir = temp_dir();
    std::string path = dir + "/save.ini";
    std::ofstream(path) << "[s]\nk=1\n";
    eng::ini_file f;
    f.open(path);
    f.write_real("s", "k", 2);
    {
        // The full disk lasts for this scope, so it strikes close() and is over before the file is
        // read back.
        disk_full full;
        EXPECT_FALSE(f.close());
    }
    EXPECT_NE(f.error().find("File too large"), std::string::npos) << f.error();
    eng::ini_file r;
    r.open(path);
    EXPECT_EQ(r.read_real("s", "k", 0), 1);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

TEST(scripts, events_and_errors_by_line) {
    // The comment line yields no event and leading spaces are allowed, so seven lines give six
    // events. The third number of a move is the device.
    auto ev = eng::parse_script("# a comment\n10 down 100 200\n12 move 120 200 1\n  15 up\n20 key escape\n30 right\n40 quit\n", "s");
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].what, eng::script_event::down);
    EXPECT_EQ(ev[1].device, 1);
    EXPECT_EQ(ev[3].key_code, eng::vk_escape);
    // Each pair holds a bad script and the line the error must name. In the second pair the first
    // line is good, so the count must reach 2.
    for (auto [text, line] : std::vector<std::pair<std::string, int>>{
             {"5 jump\n", 1}, {"1 key 2\nx down 1 2\n", 2}, {"1 down 5\n", 1}, {"1 key f13\n", 1}, {"-1 up\n", 1},
             {"1 up 9\n", 1}, {"1 right now\n", 1}}) {
        try {
            // Reaching the line after this call means the bad script was accepted, so that counts
            // as a failure.
            eng::parse_script(text, "s");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const eng::data_error& e) {
            EXPECT_EQ(e.line, line) << text;
        }
    }
}

// Two times nearly 24 hours apart can share a day while two 61 seconds apart do not, so the
// calendar day decides and not the gap. Day zero is 30 December 1899, which makes its noon 0.5.
TEST(device, dates_and_links) {
    double a = eng::date_create_datetime(2026, 12, 27, 23, 59, 0);
    double b = eng::date_create_datetime(2026, 12, 27, 0, 1, 0);
    double c = eng::date_create_datetime(2026, 12, 28, 0, 0, 1);
    EXPECT_TRUE(eng::date_same_day(a, b));
    EXPECT_FALSE(eng::date_same_day(a, c));
    EXPECT_FALSE(eng::date_same_day(0, a));
    EXPECT_NEAR(eng::date_create_datetime(1899, 12, 30, 12, 0, 0), 0.5, 1e-12);
    eng::set_headless_links(true);
    // A refused link returns false; the https one is accepted and can be read back afterwards.
    EXPECT_FALSE(eng::url_open("file:///etc/passwd"));
    EXPECT_FALSE(eng::url_open("javascript:alert(1)"));
    EXPECT_TRUE(eng::url_open("https://example.org/x"));
    EXPECT_EQ(eng::last_opened_url(), "https://example.org/x");
}

namespace {
// Keeps the source and type of the async events in order of arrival, so a test can compare the
// whole sequence.
struct t_listener : eng::instance {
    std::vector<std::pair<eng::async_source, std::string>> got;
    void async(const eng::async_event& e) override { got.push_back({e.source, e.str("type")}); }
};
}  // namespace

// The login's answer arrives between those of the video, so a handler must look at the source
// before the type. A failed video still reports that it finished but brings no reward, so the
// finish alone does not prove a reward was earned.
TEST(services, the_rewarded_video_answers_over_later_frames_with_its_source) {
    bare b;
    b.rt->objects().add<t_listener>("t_listener");
    b.finish();
    b.room("one");
    b.rt->start(0);
    auto* l = eng::instance_create<t_listener>(0, 0);
    eng::services_config() = {};
    eng::services_reset();
    eng::ad_request_rewarded();
    eng::gs_login();
    b.run(1);
    EXPECT_TRUE(l->got.empty());
    b.run(400);
    std::vector<std::pair<eng::async_source, std::string>> want = {
        {eng::async_source::adverts, "started"},
        {eng::async_source::game_service, "login"},
        {eng::async_source::adverts, "reward"},
        {eng::async_source::adverts, "finished"}};
    EXPECT_EQ(l->got, want);
    eng::services_config().ads_fail = true;
    l->got.clear();
    eng::ad_request_rewarded();
    b.run(400);
    ASSERT_EQ(l->got.size(), 1u);
    EXPECT_EQ(l->got[0].second, "finished");
    // The configuration is shared by the whole process, so the failing adverts must not carry over
    // into later tests.
    eng::services_config() = {};
}
