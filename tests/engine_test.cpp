// The runtime apart from the game: the frame's order, creation and removal, rooms, timers,
// motion, paths, queries and deactivation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/data.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine_fixture.h"

namespace {

std::vector<std::string> events;

struct t_logger : eng::instance {
    std::string tag;
    void create() override { events.push_back(tag + ":create"); }
    void step() override { events.push_back(tag + ":step"); }
    void alarm(int n) override { events.push_back(tag + ":alarm" + std::to_string(n)); }
    void key_press(int k) override { events.push_back(tag + ":key"); }
    void global_pressed() override { events.push_back(tag + ":press"); }
    void draw() override { events.push_back(tag + ":draw"); }
    void draw_gui() override { events.push_back(tag + ":gui"); }
};

// Every handler of its own comes from the class it derives from.
struct t_heir : t_logger {};

// Notes each drawing pass it sees: the view drawn and whether it was the frame's first pass.
struct t_pass_logger : eng::instance {
    void draw() override {
        events.push_back(std::to_string(eng::rt().current_view()) + (eng::rt().first_pass() ? ":first" : ":again"));
    }
};

struct t_spawner : eng::instance {
    int made = 0;
    void step() override {
        if (made++ == 0) eng::instance_create<t_logger>(0, 0)->tag = "child";
        events.push_back("spawner:step");
    }
};

// Counts the instances that exist when its create handler runs.
struct t_counter : eng::instance {
    int seen = 0;
    void create() override { seen = int(eng::rt().live_count()); }
};

// Takes the Escape key for itself.
struct t_taker : eng::instance {
    void key_press(int k) override {
        if (k == eng::vk_escape) eng::rt().input().consume_key(k);
    }
};

struct t_mover : eng::instance {};
struct t_group : eng::instance {};
struct t_member : eng::instance {};

struct t_goer : eng::instance {
    bool after = false;
    void step() override {
        eng::room_goto("second");
        after = true;  // the rest of the handler still runs
        events.push_back("goer:step");
    }
};

}  // namespace

// Timers, keys, presses, steps, drawing and the GUI layer in their order, for a type with
// handlers of its own and for one whose handlers are all its base class's.
TEST(frame, handlers_run_in_the_frame_order) {
    for (bool heir : {false, true}) {
        SCOPED_TRACE(heir ? "inherited handlers" : "handlers of its own");
        bare b;
        b.start_with<t_logger, t_heir>({"t_logger", "t_heir"});
        t_logger* a = heir ? eng::instance_create<t_heir>(0, 0) : eng::instance_create<t_logger>(0, 0);
        a->tag = "a";
        a->set_alarm(0, 1);
        events.clear();
        b.rt->input().queue({eng::input_event::key_tap, 0, 0, 0, eng::vk_escape});
        b.rt->input().queue({eng::input_event::down, 0, 10, 10});
        b.run(1);
        EXPECT_EQ(events, (std::vector<std::string>{"a:alarm0", "a:key", "a:press", "a:step", "a:draw", "a:gui"}));
    }
}

// Higher depths draw first and equal depths in creation order, whatever mix of depths a room
// holds (a few repeated ones, zeros of both signs, more than a few dozen, one not a number),
// frame after frame as depths change and instances come, go and hide.
TEST(frame, instances_draw_by_depth_and_then_in_creation_order) {
    struct mix {
        const char* what;
        std::vector<double> depths;
    };
    std::vector<double> many;
    for (int i = 0; i < 150; ++i) many.push_back(double((i * 37) % 90) - 45);
    const double nan = std::nan("");
    for (const mix& c : {mix{"a few depths", {0, 10, -5, 10, 0, -5, 100, 0}},
                         mix{"zeros of both signs", {-0.0, 1, 0.0, -0.0, 1, 0.0}},
                         mix{"many depths", many},
                         mix{"a depth not a number", {3, nan, 1, 3, nan, 2}}}) {
        SCOPED_TRACE(c.what);
        bare b;
        b.start_with<t_logger>({"t_logger"});
        std::vector<t_logger*> made;
        int next = 0;
        auto make = [&](double depth) {
            auto* i = eng::instance_create<t_logger>(0, 0);
            i->tag = std::to_string(next++);
            i->depth = depth;
            made.push_back(i);
        };
        for (double d : c.depths) make(d);
        // Frame after frame some depths change, some instances go, hide or come back, new ones come.
        eng::rng r{3};
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(frame);
            std::vector<t_logger*> shown;
            for (t_logger* i : made)
                if (i->alive() && i->visible) shown.push_back(i);
            std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
            std::vector<std::string> want;
            for (t_logger* i : shown) want.push_back(i->tag + ":draw");
            events.clear();
            b.run(1);
            std::vector<std::string> drawn;
            for (const std::string& e : events)
                if (e.ends_with(":draw")) drawn.push_back(e);
            ASSERT_EQ(drawn, want);
            for (t_logger* i : made) {
                double u = r.unit();
                if (u < 0.1) i->destroy();  // freed at the end of the next frame
                else if (u < 0.2) i->visible = !i->visible;
                else if (u < 0.35) i->depth = c.depths[std::size_t(r.below(int(c.depths.size())))];
            }
            std::erase_if(made, [](t_logger* i) { return !i->alive(); });
            for (int k = 0; k < 3; ++k) make(c.depths[std::size_t(r.below(int(c.depths.size())))]);
        }
    }
}

TEST(frame, a_view_showing_what_an_earlier_one_shows_shares_its_pass) {
    bare b;
    b.start_with<t_pass_logger>({"t_pass_logger"});
    eng::instance_create<t_pass_logger>(0, 0);
    eng::view_def& v1 = b.rt->view(1);
    struct setup {
        double shift;
        int port_y;
        std::vector<std::string> passes;
    };
    const setup cases[] = {
        {0, 0, {"0:first"}},               // the same picture: one pass for both
        {40, 0, {"0:first", "1:again"}},   // another part of the room
        {0, 100, {"0:first", "1:again"}},  // shown elsewhere on the display
    };
    for (const setup& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << ", port y " << c.port_y);
        v1 = b.rt->view(0);
        v1.x += c.shift, v1.port_y = c.port_y;
        events.clear();
        b.run(1);
        EXPECT_EQ(events, c.passes);
        EXPECT_TRUE(b.rt->first_pass()) << "between frames";
    }
    // Without a view no pass is drawn at all.
    v1.enabled = b.rt->view(0).enabled = false;
    events.clear();
    b.run(1);
    EXPECT_TRUE(events.empty());
}

TEST(frame, a_taken_key_reaches_no_later_handler_and_takes_its_touch_along) {
    bare b;
    b.start_with<t_taker, t_logger>({"t_taker", "t_logger"});
    eng::instance_create<t_taker>(0, 0);
    eng::instance_create<t_logger>(0, 0)->tag = "later";
    eng::input_state& in = b.rt->input();
    in.virtual_key_add(900, 0, 60, 50, eng::vk_escape);

    // A keyboard press and a tap on the virtual key: neither reaches the later handler, and
    // the finger stays unseen for as long as it rests.
    for (bool by_touch : {false, true}) {
        SCOPED_TRACE(by_touch ? "touch" : "keyboard");
        events.clear();
        if (by_touch) in.queue({eng::input_event::down, 0, 930, 20});
        else in.queue({eng::input_event::key_tap, 0, 0, 0, eng::vk_escape});
        b.run(1);
        EXPECT_EQ(events, (std::vector<std::string>{"later:step", "later:draw", "later:gui"}));
        EXPECT_FALSE(in.mouse_held(0));
        b.run(3);
        EXPECT_FALSE(in.mouse_held(0));
        in.queue({eng::input_event::up, 0, 930, 20});
        b.run(1);
        EXPECT_FALSE(in.mouse_released(0));
    }
    // The next touch is the player's again, also the key's other keys.
    events.clear();
    in.queue({eng::input_event::down, 0, 100, 100});
    in.queue({eng::input_event::key_tap, 0, 0, 0, eng::vk_enter});
    b.run(1);
    EXPECT_TRUE(in.mouse_held(0));
    EXPECT_EQ(events, (std::vector<std::string>{"later:key", "later:press", "later:step", "later:draw", "later:gui"}));
}

TEST(frame, an_instance_made_in_a_step_first_steps_next_frame) {
    bare b;
    b.start_with<t_logger, t_spawner>({"t_logger", "t_spawner"});
    eng::instance_create<t_spawner>(0, 0);
    events.clear();
    b.run(1);
    EXPECT_EQ(events, (std::vector<std::string>{":create", "spawner:step", "child:draw", "child:gui"}));  // tagged after its create
    events.clear();
    b.run(1);
    EXPECT_EQ(events, (std::vector<std::string>{"spawner:step", "child:step", "child:draw", "child:gui"}));
}

TEST(frame, a_removed_instance_is_gone_from_queries_at_once_and_freed_at_frame_end) {
    bare b;
    b.start_with<t_mover>({"t_mover"});
    auto* m = eng::instance_create<t_mover>(5, 5);
    eng::handle h = m->self();
    m->destroy();
    EXPECT_FALSE(eng::instance_exists<t_mover>());
    EXPECT_EQ(b.rt->get(h), nullptr);
    b.run(1);
    EXPECT_EQ(b.rt->instances().size(), 0u);
    // A new instance may reuse the slot; the old handle still reads as gone.
    auto* n = eng::instance_create<t_mover>(1, 1);
    EXPECT_EQ(b.rt->get(h), nullptr);
    EXPECT_EQ(b.rt->get(n->self()), n);
}

TEST(rooms, placed_instances_all_exist_before_the_first_create_handler) {
    bare b;
    b.rt->objects().add<t_counter>("t_counter");
    b.finish();
    eng::object_id c = eng::oid<t_counter>();
    b.room("one", {{c, 1, 1}, {c, 2, 2}, {c, 3, 3}});
    b.rt->start(0);
    auto all = b.rt->all(c);
    ASSERT_EQ(all.size(), 3u);
    for (auto* i : all) EXPECT_EQ(static_cast<t_counter*>(i)->seen, 3);
    EXPECT_EQ(all[0]->x, 1);  // placement order is creation order
}

TEST(rooms, a_room_change_ends_the_handler_then_the_new_room_begins) {
    bare b;
    b.rt->objects().add<t_goer>("t_goer");
    b.rt->objects().add<t_logger>("t_logger");
    b.finish();
    b.room("first", {{eng::oid<t_goer>(), 0, 0}, {eng::oid<t_logger>(), 0, 0}});
    b.room("second");
    b.rt->start(0);
    static_cast<t_logger*>(b.rt->first(eng::oid<t_logger>()))->tag = "later";
    events.clear();
    b.run(1);
    // The logger placed after the goer does not step in the frame of the change.
    EXPECT_EQ(events, (std::vector<std::string>{"goer:step"}));
    EXPECT_EQ(b.rt->room_name(), "second");
    EXPECT_EQ(b.rt->live_count(), 0u);
}

TEST(rooms, restart_recreates_the_room_and_game_restart_runs_start_up_again) {
    bare b;
    b.rt->objects().add<t_mover>("t_mover");
    b.finish();
    b.room("first", {{eng::oid<t_mover>(), 7, 8}});
    b.room("second");
    int starts = 0;
    b.rt->hooks().game_start = [&] { ++starts; };
    b.rt->start(0);
    EXPECT_EQ(starts, 1);
    b.rt->first(eng::oid<t_mover>())->x = 100;
    eng::room_restart();
    b.run(1);
    EXPECT_EQ(b.rt->first(eng::oid<t_mover>())->x, 7);
    b.rt->room_goto(1);
    b.run(1);
    EXPECT_EQ(b.rt->room_name(), "second");
    eng::game_restart();
    b.run(1);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(b.rt->room_name(), "first");
}

TEST(timers, a_real_counts_whole_frames_and_zero_disarms) {
    bare b;
    b.start_with<t_logger>({"t_logger"});
    auto* a = eng::instance_create<t_logger>(0, 0);
    a->tag = "a";
    for (auto [frames, fires_after] : std::vector<std::pair<double, int>>{{2.7, 2}, {1, 1}, {0.9, -1}, {0, -1}, {-3, -1}}) {
        a->set_alarm(3, frames);
        int fired = -1;
        for (int f = 1; f <= 4; ++f) {
            events.clear();
            b.run(1);
            if (fired < 0 && !events.empty() && events[0] == "a:alarm3") fired = f;
        }
        EXPECT_EQ(fired, fires_after) << "armed with " << frames;
    }
}

TEST(motion, speed_and_direction_stay_in_step) {
    bare b;
    b.start_with<t_mover>({"t_mover"});
    auto* m = eng::instance_create<t_mover>(100, 100);
    m->motion_set(90, 4);  // up
    EXPECT_NEAR(m->vspeed, -4, 1e-9);
    EXPECT_NEAR(m->hspeed, 0, 1e-9);
    m->set_speed(0);
    EXPECT_NEAR(m->direction(), 90, 1e-9);  // kept at speed 0
    m->set_speed(2);
    EXPECT_NEAR(m->vspeed, -2, 1e-9);
    m->hspeed = 3, m->vspeed = 0;
    EXPECT_NEAR(m->direction(), 0, 1e-9);
    EXPECT_NEAR(m->speed(), 3, 1e-9);
    b.run(1);
    EXPECT_NEAR(m->x, 103, 1e-9);

    // Gravity adds to the vertical speed before the move; friction slows.
    auto* f = eng::instance_create<t_mover>(0, 0);
    f->gravity = 1;
    b.run(2);
    EXPECT_NEAR(f->vspeed, 2, 1e-9);
    EXPECT_NEAR(f->y, 3, 1e-9);
    auto* s = eng::instance_create<t_mover>(0, 0);
    s->hspeed = 5;
    s->friction = 2;
    b.run(3);
    EXPECT_NEAR(s->hspeed, 0, 1e-9);
    EXPECT_NEAR(s->x, 3 + 1, 1e-9);
}

TEST(paths, followed_relative_to_the_start_both_ways_and_continued) {
    bare b;
    b.rt->objects().add<t_mover>("t_mover");
    b.finish();
    b.room("one");
    if (eng::assets().path("test_line") == eng::no_resource)
        eng::assets().add_paths(eng::parse_data("path test_line\n  point 0 0\n  point 100 0\n", "test_paths"));
    eng::path_id p = eng::assets().path("test_line");
    b.rt->start(0);
    auto* m = eng::instance_create<t_mover>(500, 300);
    m->path_start(p, 10, eng::path_action::cont);
    b.run(5);
    EXPECT_NEAR(m->x, 550, 1e-6);
    EXPECT_NEAR(m->y, 300, 1e-6);
    b.run(10);  // past the end: it carries on from where the path ended
    EXPECT_NEAR(m->x, 650, 1e-6);
    EXPECT_EQ(m->path_index, p);

    auto* back = eng::instance_create<t_mover>(500, 300);
    back->path_start(p, -10, eng::path_action::stop);
    b.run(3);
    // Negative speed starts at the path's end, so the start point is that end.
    EXPECT_NEAR(back->x, 470, 1e-6);
    b.run(20);
    EXPECT_NEAR(back->x, 400, 1e-6);
    EXPECT_EQ(back->path_index, eng::no_resource);
}

TEST(queries, groups_creation_order_nearest_and_freeze) {
    bare b;
    b.rt->objects().add<t_group>("t_group");
    b.rt->objects().add<t_member>("t_member").parent = eng::oid<t_group>();
    b.rt->objects().add<t_mover>("t_mover").parent = eng::oid<t_group>();
    b.finish();
    b.room("one");
    b.rt->start(0);
    auto* m1 = eng::instance_create<t_member>(100, 0);
    auto* v = eng::instance_create<t_mover>(10, 0);
    auto* m2 = eng::instance_create<t_member>(50, 0);
    EXPECT_EQ(eng::instance_number<t_group>(), 3);
    EXPECT_EQ(b.rt->first(eng::oid<t_group>()), m1);
    EXPECT_EQ(b.rt->nearest(0, 0, eng::oid<t_group>()), v);
    EXPECT_EQ(b.rt->nearest(0, 0, eng::oid<t_member>()), m2);
    eng::instance_deactivate_all(m2);
    EXPECT_EQ(eng::instance_number<t_group>(), 1);
    EXPECT_EQ(b.rt->first(eng::oid<t_group>()), m2);
    eng::instance_activate_all();
    EXPECT_EQ(eng::instance_number<t_group>(), 3);
}

TEST(random, whole_numbers_make_the_ends_half_as_likely) {
    eng::rng r{7};
    int hist[4] = {0, 0, 0, 0};
    const int n = 200000;
    for (int i = 0; i < n; ++i) hist[int(r.whole(0, 3))]++;
    EXPECT_NEAR(hist[0] / double(n), 1.0 / 6, 0.01);
    EXPECT_NEAR(hist[1] / double(n), 2.0 / 6, 0.01);
    EXPECT_NEAR(hist[2] / double(n), 2.0 / 6, 0.01);
    EXPECT_NEAR(hist[3] / double(n), 1.0 / 6, 0.01);
    eng::rng a{3}, c{3};
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(-5, 5), c.range(-5, 5));
}

// Seeds and scripts replay runs made with the standard 64-bit Mersenne twister: the game's
// generator gives its numbers, across refills, after a copy and after seeding again.
TEST(random, the_generator_gives_the_standard_twister_sequence) {
    for (std::uint64_t seed : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(7), std::uint64_t(0x5eed),
                               ~std::uint64_t(0)}) {
        SCOPED_TRACE(seed);
        eng::mt64 ours(seed);
        std::mt19937_64 theirs(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours(), theirs()) << i;
        eng::mt64 copy = ours;
        std::mt19937_64 copy_theirs = theirs;
        for (int i = 0; i < 700; ++i) ASSERT_EQ(copy(), copy_theirs()) << i;
        ours.seed(seed + 1), theirs.seed(seed + 1);
        for (int i = 0; i < 700; ++i) ASSERT_EQ(ours(), theirs()) << i;
    }
}

TEST(math, directions_are_counter_clockwise_with_y_down) {
    EXPECT_NEAR(eng::point_direction(0, 0, 0, -10), 90, 1e-9);
    EXPECT_NEAR(eng::point_direction(0, 0, -10, 0), 180, 1e-9);
    EXPECT_NEAR(eng::lengthdir_y(10, 90), -10, 1e-9);
    EXPECT_NEAR(eng::angle_difference(10, 350), 20, 1e-9);
    // Ten steps of 0.1 reach 1 under the runtime's tolerance.
    double a = 0;
    for (int i = 0; i < 10; ++i) a += 0.1;
    EXPECT_TRUE(eng::approx_ge(a, 1));
}

namespace {
struct t_chain : eng::instance {
    std::vector<int> fired;
    void alarm(int n) override {
        fired.push_back(n);
        if (n == 3) set_alarm(0, 2);  // a lower timer armed from a higher one's handler
    }
};
}  // namespace

TEST(timers, a_handler_can_arm_another_timer) {
    bare b;
    b.start_with<t_chain>({"t_chain"});
    auto* c = eng::instance_create<t_chain>(0, 0);
    c->set_alarm(3, 1);
    b.run(1);
    EXPECT_EQ(c->fired, (std::vector<int>{3}));
    b.run(2);
    EXPECT_EQ(c->fired, (std::vector<int>{3, 0}));
}

namespace {
struct t_arm_higher : eng::instance {
    std::vector<std::pair<int, std::uint64_t>> fired;
    void alarm(int n) override {
        fired.push_back({n, eng::rt().frame_count()});
        if (n == 2) set_alarm(7, 3);  // a higher timer armed from a lower one's handler
    }
};
}  // namespace

TEST(timers, a_timer_armed_in_a_handler_counts_from_the_next_frame) {
    bare b;
    b.start_with<t_arm_higher>({"t_arm_higher"});
    auto* c = eng::instance_create<t_arm_higher>(0, 0);
    c->set_alarm(2, 1);
    b.run(5);
    ASSERT_EQ(c->fired.size(), 2u);
    EXPECT_EQ(c->fired[1].second - c->fired[0].second, 3u);  // as if armed in a step
}

namespace {
// Draws its sprite where it stands and on the GUI layer at the same numbers.
struct t_marker : eng::instance {
    void draw() override { gfx::draw_sprite(eng::assets().sprite("test_box"), 0, x, y); }
    void draw_gui() override { gfx::draw_sprite(eng::assets().sprite("test_box"), 0, x, y); }
};
}  // namespace

// A 960 x 640 room meets a display of another shape scaled uniformly and centred, with bars
// beside or above it; a touch lands where its picture is, and the GUI layer keeps the display.
TEST(views, a_room_is_fitted_to_the_display_and_touches_come_back_through_the_same_fit) {
    struct fit {
        int w, h;
        double x, y, scale;
    };
    for (auto [w, h, fx, fy, k] : {fit{960, 640, 0, 0, 1}, fit{480, 320, 0, 0, 0.5}, fit{1920, 1080, 150, 0, 1.6875},
                                   fit{2048, 1536, 0, 85 + 1.0 / 3, 2048.0 / 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        bare b;
        b.start_with<t_marker>({"t_marker"});
        eng::set_display_size(w, h);  // the drawing's display, as the start-up gives both
        b.rt->set_display(w, h);
        b.rt->set_gui_size(w, h);
        const eng::runtime::display_rect d = b.rt->view_on_display(0);
        EXPECT_NEAR(d.x, fx, 1e-9);
        EXPECT_NEAR(d.y, fy, 1e-9);
        EXPECT_NEAR(d.w, 960 * k, 1e-9);
        EXPECT_NEAR(d.h, 640 * k, 1e-9);

        // The picture: a room point at display fit + point × scale, a GUI point where it is.
        auto* m = eng::instance_create<t_marker>(300, 200);
        std::vector<gfx::drawn_item> drawn;
        gfx::record_drawing(&drawn);
        b.run(1);
        gfx::record_drawing(nullptr);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_FALSE(drawn[0].gui);
        EXPECT_EQ(drawn[0].owner, m);
        EXPECT_NEAR(drawn[0].at.x0, fx + (300 - 10) * k, 1e-6);  // the box sprite's origin is (10, 5)
        EXPECT_NEAR(drawn[0].at.y1, fy + (200 + 5) * k, 1e-6);
        EXPECT_TRUE(drawn[1].gui);
        EXPECT_NEAR(drawn[1].at.x0, 290, 1e-6);
        EXPECT_NEAR(drawn[1].at.y0, 195, 1e-6);

        // The touch, at the picture of room point (300, 200) and on a bar's outer edge.
        b.rt->input().queue({eng::input_event::down, 0, fx + 300 * k, fy + 200 * k});
        b.run(1);
        EXPECT_NEAR(b.rt->mouse_x(), 300, 1e-6);
        EXPECT_NEAR(b.rt->mouse_y(), 200, 1e-6);
        b.rt->input().queue({eng::input_event::move, 0, 0, 0});
        b.run(1);
        EXPECT_NEAR(b.rt->mouse_x(), -fx / k, 1e-6);
        EXPECT_NEAR(b.rt->mouse_y(), -fy / k, 1e-6);
    }
    eng::set_display_size(960, 640);
}

TEST(rooms, views_beyond_a_display_are_refused_at_their_line) {
    eng::registry reg;
    reg.finish();
    for (auto [line, ok] : std::vector<std::pair<std::string, bool>>{
             {"view 0 0 0 960 640", true},
             {"view 0 0 0 960 640 port 0 0 1920 1280", true},
             {"view 0 0 0 1e300 640", false},
             {"view 0 0 0 960 16385", false},
             {"view 0 0 0 960 640 port 0 0 1000000000 1000000000", false},
             {"view 0 0 0 960 640 port -1000000000 0 960 640", false}}) {
        std::string text = "size 960 640\n" + line + "\n";
        try {
            eng::parse_room(eng::parse_data(text, "r.txt"), "room_t", reg);
            EXPECT_TRUE(ok) << line;
        } catch (const eng::data_error& e) {
            EXPECT_FALSE(ok) << line << ": " << e.what();
            EXPECT_EQ(e.line, 2) << line;
        }
    }
}
