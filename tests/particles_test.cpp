// The particle runtime (a type's values over a life, lives, emitters, regions, the cap) and the
// game's shared particle system (laser glow, frozen play, the play generator, game restarts).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/particles/particles.h"
#include "engine/random.h"
#include "engine_fixture.h"
#include "sim.h"

namespace p = particles;

namespace {

// A runtime of its own and a fresh particle world, one system with one emitter.
struct world {
    bare b;
    // These are ids, not pointers; -1 stands for none, which is also what emitter_create gives for
    // a system that no longer exists.
    int ps = -1, em = -1;
    world() {
        p::bind(*b.rt);
        // Binding comes before the first creation, so that the system belongs to this world's
        // runtime and is the only one there.
        ps = p::system_create();
        em = p::emitter_create(ps);
    }
    // Frames of the particle world: the first after a burst is the burst's own frame, in which
    // the new particles are drawn at their birth values.
    void update(int n) {
        for (int i = 0; i < n; ++i) p::update_all();
    }
    // For worlds that hold exactly one particle. It uses EXPECT rather than ASSERT because ASSERT
    // cannot be used in a function that returns a value; with no particle, the caller gets an
    // empty view and a recorded failure.
    p::particle_view only() {
        p::particle_view v{};
        EXPECT_EQ(p::particle_count(ps), 1);
        EXPECT_TRUE(p::particle_get(ps, 0, v));
        return v;
    }
};

constexpr eng::colour c1 = eng::rgb(255, 0, 0), c2 = eng::rgb(0, 128, 255), c3 = eng::rgb(192, 192, 192);

}  // namespace

// One particle of life 5 (drawn at ages 0 to 4: birth, half life at 2, death at 4).
TEST(particles, a_type_s_values_over_a_life) {
    struct value_case {
        std::string what;
        std::function<void(int)> setup;
        // This is also the age at which the particle is checked, because the loop below adds the
        // birth frame itself.
        int updates;
        std::function<void(const p::particle_view&)> check;
    };
    // A life of 5 has four steps, so age 1 is halfway from birth to half life. From c1 to c2 that
    // gives (127.5, 64, 127.5), rounded to 128, 64, 128. The two-colour fade has no middle value:
    // a quarter of the way from black to white is 63.75, rounded to 64. The alpha at age 3 lies
    // halfway between 1 and 0.5, hence 0.75.
    const value_case cases[] = {
        {"colour at birth", [](int t) { p::type_colour3(t, c1, c2, c3); }, 0,
         [](const p::particle_view& v) { EXPECT_EQ(v.col, c1); }},
        {"colour at half life", [](int t) { p::type_colour3(t, c1, c2, c3); }, 2,
         [](const p::particle_view& v) { EXPECT_EQ(v.col, c2); }},
        {"colour at death", [](int t) { p::type_colour3(t, c1, c2, c3); }, 4,
         [](const p::particle_view& v) { EXPECT_EQ(v.col, c3); }},
        {"colour between birth and half", [](int t) { p::type_colour3(t, c1, c2, c3); }, 1,
         [](const p::particle_view& v) { EXPECT_EQ(v.col, eng::rgb(128, 64, 128)); }},
        {"two colours fade straight", [](int t) { p::type_colour2(t, eng::c_black, eng::c_white); }, 1,
         [](const p::particle_view& v) { EXPECT_EQ(v.col, eng::rgb(64, 64, 64)); }},
        {"alpha at birth", [](int t) { p::type_alpha3(t, 0.8, 0.44, 1); }, 0,
         [](const p::particle_view& v) { EXPECT_NEAR(v.alpha, 0.8, 1e-9); }},
        {"alpha at half life", [](int t) { p::type_alpha3(t, 0.8, 0.44, 1); }, 2,
         [](const p::particle_view& v) { EXPECT_NEAR(v.alpha, 0.44, 1e-9); }},
        {"alpha at death", [](int t) { p::type_alpha3(t, 0.8, 0.44, 1); }, 4,
         [](const p::particle_view& v) { EXPECT_NEAR(v.alpha, 1, 1e-9); }},
        {"alpha three quarters", [](int t) { p::type_alpha3(t, 0, 1, 0.5); }, 3,
         [](const p::particle_view& v) { EXPECT_NEAR(v.alpha, 0.75, 1e-9); }},
        {"size grows and scales", [](int t) { p::type_size(t, 0.1, 0.1, 0.8, 0), p::type_scale(t, 1, 0.6); }, 3,
         [](const p::particle_view& v) {
             // 0.1 at birth and three steps of 0.8 make 2.5.
             EXPECT_NEAR(v.size, 2.5, 1e-9);
             EXPECT_NEAR(v.xscale, 2.5, 1e-9);
             // The view's scales already include the size: 2.5 times 0.6 is 1.5.
             EXPECT_NEAR(v.yscale, 1.5, 1e-9);
         }},
        {"size shrinks to nothing, not below", [](int t) { p::type_size(t, 0.1, 0.1, -0.05, 0); }, 4,
         [](const p::particle_view& v) { EXPECT_EQ(v.size, 0); }},
        // Each frame it moves by its speed, then the speed changes.
        {"speed change", [](int t) { p::type_speed(t, 2, 2, -0.5, 0); }, 3,
         [](const p::particle_view& v) {
             EXPECT_NEAR(v.speed, 0.5, 1e-9);
             // The moves are 2, 1.5 and 1, each made before the speed drops by 0.5, so x ends at
             // 104.5.
             EXPECT_NEAR(v.x, 100 + 2 + 1.5 + 1, 1e-9);
             EXPECT_NEAR(v.y, 100, 1e-9);
         }},
        {"speed never turns back", [](int t) { p::type_speed(t, 1, 1, -0.6, 0); }, 4,
         [](const p::particle_view& v) {
             EXPECT_EQ(v.speed, 0);
             // It moves 1, then 0.4; the next change would give -0.2, but the speed stops at 0 and
             // the particle stays where it is.
             EXPECT_NEAR(v.x, 101.4, 1e-9);
         }},
        {"direction change turns the motion", [](int t) { p::type_speed(t, 1, 1, 0, 0), p::type_direction(t, 0, 0, 90, 0); },
         2,
         [](const p::particle_view& v) {
             // The first update moves it right to x 101 and turns it to 90; the second moves it up
             // to y 99 and turns it to 180, a direction it has not yet moved in.
             EXPECT_NEAR(v.direction, 180, 1e-9);
             EXPECT_NEAR(v.x, 101, 1e-9);
             EXPECT_NEAR(v.y, 99, 1e-9);  // 90 degrees is up the screen
         }},
        {"gravity pulls down from rest", [](int t) { p::type_gravity(t, 3, 270); }, 4,
         [](const p::particle_view& v) {
             EXPECT_NEAR(v.speed, 12, 1e-9);
             EXPECT_NEAR(v.direction, 270, 1e-9);
             // Gravity adds 3 after each move, so the four moves are 0, 3, 6 and 9, and the speed
             // of 12 is reached only after the last of them.
             EXPECT_NEAR(v.y, 100 + 3 + 6 + 9, 1e-9);
         }},
        {"gravity toward 180 bends a rising particle", [](int t) {
             p::type_speed(t, 4, 4, 0, 0), p::type_direction(t, 90, 90, 0, 0), p::type_gravity(t, 3, 180);
         },
         1,
         [](const p::particle_view& v) {
             // 4 up and 3 to the left combine to a speed of 5, and the angle is 180 less the
             // arctangent of 4/3.
             EXPECT_NEAR(v.speed, 5, 1e-9);
             EXPECT_NEAR(v.direction, 180 - 53.130102354, 1e-6);
             // The move comes before gravity in the same update, so it still goes the full 4
             // straight up.
             EXPECT_NEAR(v.y, 96, 1e-9);
         }},
        {"relative orientation follows the motion",
         [](int t) { p::type_direction(t, 30, 30, 0, 0), p::type_orientation(t, 5, 5, 10, 0, true); }, 2,
         [](const p::particle_view& v) { EXPECT_NEAR(v.angle, 30 + 5 + 20, 1e-9); }},
        {"orientation on its own", [](int t) { p::type_direction(t, 30, 30, 0, 0), p::type_orientation(t, 5, 5, 10, 0, false); },
         2, [](const p::particle_view& v) { EXPECT_NEAR(v.angle, 25, 1e-9); }},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because `only` demands that no particle of an earlier case is
        // left.
        world w;
        int t = p::type_create();
        p::type_life(t, 5, 5);
        c.setup(t);
        p::particles_create(w.ps, 100, 100, t, 1);
        // The extra update is the birth frame, which leaves the age at 0.
        w.update(1 + c.updates);
        c.check(w.only());
    }
}

TEST(particles, wiggles_wobble_around_the_value_within_their_amplitude) {
    world w;
    int t = p::type_create();
    p::type_life(t, 50, 50);
    // 0.9 with a wiggle of 1 reaches up to 1.9; downwards it would reach -0.1, so the lower check
    // also shows that a size is cut off at 0.
    p::type_size(t, 0.9, 0.9, 0, 1);
    p::type_orientation(t, 0, 0, 0, 20, false);
    p::particles_create(w.ps, 0, 0, t, 1);
    std::set<double> sizes;
    // Forty frames stay within the life of 50, so `only` finds the particle every time.
    for (int f = 0; f < 40; ++f) {
        p::particle_view v = w.only();
        EXPECT_GE(v.size, 0);
        EXPECT_LE(v.size, 1.9);
        EXPECT_LE(std::abs(v.angle), 20);
        sizes.insert(v.size);
        w.update(1);
    }
    // More than thirty different sizes in forty frames means that the wiggle changes almost every
    // frame, not once at birth.
    EXPECT_GT(sizes.size(), 30u);
}

TEST(particles, life_is_drawn_from_its_range_and_ends_the_particle) {
    struct life_case {
        int min, max;
    };
    for (auto [lo, hi] : {life_case{1, 1}, {1, 2}, {1, 5}, {4, 12}, {5, 10}}) {
        SCOPED_TRACE(std::to_string(lo) + " to " + std::to_string(hi));
        world w;
        int t = p::type_create();
        p::type_life(t, lo, hi);
        // With 2000 draws and at most nine possible lives, a value that can occur is practically
        // sure to occur.
        p::particles_create(w.ps, 0, 0, t, 2000);
        std::set<int> lives;
        for (int i = 0; i < 2000; ++i) {
            p::particle_view v{};
            ASSERT_TRUE(p::particle_get(w.ps, i, v));
            lives.insert(v.life);
        }
        EXPECT_EQ(*lives.begin(), lo);
        EXPECT_EQ(*lives.rbegin(), hi);
        // Lowest, highest and number of different lives together prove that none in between is
        // missing: 4 to 12 must give nine.
        EXPECT_EQ(int(lives.size()), hi - lo + 1);
        // A particle of life L is drawn in L frames: its birth frame and L - 1 more.
        w.update(lo);
        EXPECT_EQ(p::particle_count(w.ps), 2000);
        w.update(hi - lo + 1);
        // For 4 to 12, all are still there after 4 updates, and 9 more make 13, one past the
        // longest life, when the last have gone.
        EXPECT_EQ(p::particle_count(w.ps), 0);
    }
}

// A system draws its particles in the order it holds them: one that dies gives its place to the
// last one, which is then looked at there (and may die too). Frame after frame, with particles
// of many lives born between the updates (some before the first), the order is the one that
// taking them out one by one gives.
TEST(particles, a_dying_particle_gives_its_place_to_the_last_one) {
    world w;
    int t = p::type_create();
    p::type_life(t, 1, 7);
    // A plain copy of what the system should hold, in the same order, against which every frame is
    // compared.
    struct model {
        double x;
        int age, life;
        bool fresh;
    };
    std::vector<model> want;
    double next_x = 0;
    auto born = [&](int n) {
        for (int k = 0; k < n; ++k) {
            p::particles_create(w.ps, next_x, 0, t, 1);  // the place tells them apart
            p::particle_view v{};
            // A new particle goes to the end of the system's order, so the last index finds it. A
            // failed ASSERT leaves only this lambda, not the test.
            ASSERT_TRUE(p::particle_get(w.ps, p::particle_count(w.ps) - 1, v));
            // The life is drawn at random inside the system, so the model takes it over from there
            // instead of guessing it.
            want.push_back({next_x++, 0, v.life, true});
        }
    };
    // A generator of its own with a fixed seed: the numbers of births are the same in each run and
    // do not disturb the particles' own draws.
    eng::rng r{5};
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // Many births for twenty frames and few afterwards, so the order is tested while the
        // system grows and while it shrinks.
        born(frame < 20 ? int(r.range(0, 150)) : int(r.range(0, 10)));
        w.update(1);
        for (std::size_t i = 0; i < want.size();) {
            model& m = want[i];
            // The first update after a birth is the birth frame: it clears the mark and leaves the
            // age at 0.
            if (m.fresh) {
                m.fresh = false, ++i;
            } else if (++m.age >= m.life) {
                // The index stays, so the particle moved here is looked at next. It comes from the
                // end, which this pass has not reached yet, so it ages only once. With A dying in
                // A, B, C, the order becomes C, B. If the dying one is itself the last, it is
                // simply removed.
                m = want.back();
                want.pop_back();
            } else {
                ++i;
            }
        }
        ASSERT_EQ(p::particle_count(w.ps), int(want.size()));
        for (std::size_t i = 0; i < want.size(); ++i) {
            p::particle_view v{};
            ASSERT_TRUE(p::particle_get(w.ps, int(i), v));
            // The x is the particle's identity: it was given a different one at birth and has no
            // speed to leave it.
            ASSERT_EQ(v.x, want[i].x) << i;
            ASSERT_EQ(v.age, want[i].age) << i;
        }
    }
}

TEST(particles, bursts_make_their_count_and_streams_run_every_frame_until_cleared) {
    struct burst_case {
        double n;
        int made;
    };
    // The fraction of a burst is dropped, not rounded: 14.9 makes 14 and 0.5 makes none.
    for (auto [n, made] : {burst_case{0, 0}, {1, 1}, {10, 10}, {14.9, 14}, {0.5, 0}}) {
        SCOPED_TRACE(n);
        world w;
        int t = p::type_create();
        p::emitter_region(w.ps, w.em, 50, 50, 60, 60, p::region::ellipse, p::distribution::gaussian);
        p::emitter_burst(w.ps, w.em, t, n);
        EXPECT_EQ(p::particle_count(w.ps), made);
    }

    world w;
    int t = p::type_create();
    // Such a long life outlasts the test, so the count equals all that was ever emitted.
    p::type_life(t, 100, 100);
    p::emitter_region(w.ps, w.em, 0, 0, 0, 10, p::region::ellipse, p::distribution::gaussian);
    p::emitter_stream(w.ps, w.em, t, 3.5);
    w.update(4);
    // 3.5 makes 3 in each of the four frames; the halves are not saved up, or there would be 14.
    EXPECT_EQ(p::particle_count(w.ps), 12);
    p::emitter_clear(w.ps, w.em);
    w.update(3);
    // Clearing the emitter stops the stream but leaves the particles that are already there.
    EXPECT_EQ(p::particle_count(w.ps), 12);
    // A stream can be restarted, and clearing the system removes particles and streams alike.
    p::emitter_stream(w.ps, w.em, t, 1);
    w.update(2);
    EXPECT_EQ(p::particle_count(w.ps), 14);
    p::system_clear(w.ps);
    w.update(2);
    // Two updates without a new particle show that the stream went along with the particles.
    EXPECT_EQ(p::particle_count(w.ps), 0);
}

TEST(particles, emitted_points_stay_inside_their_region) {
    using p::distribution;
    using p::region;
    const double x1 = 100, x2 = 300, y1 = 50, y2 = 90;  // centre (200, 70), half sizes 100 and 20
    struct region_case {
        region shp;
        distribution d;
        // Takes the offset from the centre in units of the half sizes, so one set of shape checks
        // serves a region of any proportions.
        std::function<bool(double, double)> inside;
        double near_centre_min, near_centre_max;  // share of points within a fifth of the half sizes
    };
    // The small surplus allows for rounding at the very edge.
    auto in_rect = [](double dx, double dy) { return std::abs(dx) <= 1 + 1e-9 && std::abs(dy) <= 1 + 1e-9; };
    auto in_ellipse = [](double dx, double dy) { return dx * dx + dy * dy <= 1 + 1e-9; };
    auto in_diamond = [](double dx, double dy) { return std::abs(dx) + std::abs(dy) <= 1 + 1e-9; };
    // The line runs from corner (x1, y1) to corner (x2, y2), so both scaled offsets are equal
    // along it.
    auto on_line = [](double dx, double dy) { return std::abs(dx - dy) < 1e-9 && std::abs(dx) <= 1 + 1e-9; };
    // The linear bounds surround the share of area: the middle square covers 0.16, which is 0.04
    // of the rectangle's 4, about 0.05 of the ellipse's pi and 0.08 of the diamond's 2; on the
    // line it is 0.2 of the length. Gaussian must lie above that and inverse gaussian below it.
    const region_case cases[] = {
        {region::rectangle, distribution::linear, in_rect, 0.02, 0.06},
        {region::rectangle, distribution::gaussian, in_rect, 0.1, 0.3},
        {region::rectangle, distribution::inverse_gaussian, in_rect, 0, 0.005},
        {region::ellipse, distribution::linear, in_ellipse, 0.03, 0.07},
        {region::ellipse, distribution::gaussian, in_ellipse, 0.25, 0.6},
        {region::ellipse, distribution::inverse_gaussian, in_ellipse, 0, 0.03},
        {region::diamond, distribution::linear, in_diamond, 0.05, 0.12},
        {region::diamond, distribution::gaussian, in_diamond, 0.15, 0.45},
        {region::line, distribution::linear, on_line, 0.15, 0.25},
        {region::line, distribution::gaussian, on_line, 0.35, 0.65},
    };
    for (const region_case& c : cases) {
        // Shape and distribution in one number: the last digit is the distribution, the rest is
        // the shape.
        SCOPED_TRACE(int(c.shp) * 10 + int(c.d));
        world w;
        int t = p::type_create();
        p::emitter_region(w.ps, w.em, x1, x2, y1, y2, c.shp, c.d);
        p::emitter_burst(w.ps, w.em, t, 4000);
        int near = 0;
        for (int i = 0; i < 4000; ++i) {
            p::particle_view v{};
            ASSERT_TRUE(p::particle_get(w.ps, i, v));
            // The centre (200, 70) and half sizes 100 and 20 are written out here and must change
            // together with x1 to y2 above.
            double dx = (v.x - 200) / 100, dy = (v.y - 70) / 20;
            ASSERT_TRUE(c.inside(dx, dy)) << v.x << ", " << v.y;
            near += std::abs(dx) < 0.2 && std::abs(dy) < 0.2;
        }
        EXPECT_GE(near / 4000.0, c.near_centre_min);
        EXPECT_LE(near / 4000.0, c.near_centre_max);
    }
    // A single point gives exactly that point.
    world w;
    int t = p::type_create();
    p::emitter_region(w.ps, w.em, 7, 7, 9, 9, region::ellipse, distribution::gaussian);
    p::emitter_burst(w.ps, w.em, t, 1);
    EXPECT_EQ(w.only().x, 7);
    EXPECT_EQ(w.only().y, 9);
}

TEST(particles, a_type_changed_at_run_time_changes_its_live_particles_too) {
    world w;
    int t = p::type_create();
    p::type_colour3(t, c1, c1, c1);
    p::type_scale(t, 1, 0.6);
    p::particles_create(w.ps, 0, 0, t, 1);
    p::type_colour3(t, c2, c2, c2);
    p::type_shape(t, p::shape::ring);
    p::type_scale(t, 1.2, 1.2);
    // No update runs between the changes and this look, so colour and scale must come from the
    // type at the time of reading, not from a copy made at birth.
    p::particle_view v = w.only();
    EXPECT_EQ(v.col, c2);
    EXPECT_NEAR(v.yscale, 1.2, 1e-9);
    EXPECT_EQ(p::type_get(t)->shp, p::shape::ring);
    // A type that goes takes its particles and streams with it.
    p::emitter_stream(w.ps, w.em, t, 2);
    p::type_destroy(t);
    w.update(2);
    EXPECT_EQ(p::particle_count(w.ps), 0);
    // Drawing must also cope with a system whose only type has been destroyed.
    p::system_draw(w.ps);
}

// A particle moves whether or not it is looked at: read every frame or only at the end, it
// stands in the same place with the same values, also when its type's motion changes midway.
TEST(particles, a_particle_seen_late_stands_where_one_seen_every_frame_stands) {
    auto run = [](bool watch, std::vector<p::particle_view>& out) {
        world w;
        // Both runs start from the same seed, so they draw the same births and any difference
        // comes from the looking alone.
        eng::fx_rng().seed(99);
        int t = p::type_create();
        p::type_life(t, 30, 40);
        p::type_size(t, 0.2, 0.6, 0.01, 0.05);
        p::type_speed(t, 0.7, 2.6, -0.02, 0.3);
        p::type_direction(t, 0, 359, 2, 9);
        p::type_gravity(t, 0.4, 180);
        p::type_orientation(t, 0, 30, 10, 20, true);
        p::emitter_region(w.ps, w.em, 400, 560, 300, 340, p::region::ellipse, p::distribution::gaussian);
        p::emitter_burst(w.ps, w.em, t, 40);
        p::emitter_stream(w.ps, w.em, t, 3);
        for (int f = 0; f < 24; ++f) {
            // Ages before this frame must keep the motion of the old values, even in the run that
            // has not looked at any particle yet.
            if (f == 12) p::type_gravity(t, 0.9, 250), p::type_speed(t, 0.7, 2.6, 0.05, 0);
            if (f == 18) p::type_direction(t, 0, 359, -3, 0);
            w.update(1);
            p::particle_view v{};
            // The loop needs no body: calling particle_get is the look itself, and it ends at the
            // first index without a particle.
            if (watch)
                for (int i = 0; p::particle_get(w.ps, i, v); ++i) {
                }
        }
        out.clear();
        p::particle_view v{};
        for (int i = 0; p::particle_get(w.ps, i, v); ++i) out.push_back(v);
    };
    std::vector<p::particle_view> watched, late;
    run(true, watched);
    run(false, late);
    ASSERT_EQ(watched.size(), late.size());
    // Guards against comparing next to nothing. 40 from the burst and 3 in each of 24 frames make
    // 112, and none reaches its life of at least 30.
    ASSERT_GT(watched.size(), 60u);
    for (std::size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(i);
        const p::particle_view &a = watched[i], &b = late[i];
        EXPECT_EQ(a.age, b.age);
        // Compared exactly, not within a tolerance: both runs must arrive at the same bits.
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.speed, b.speed);
        EXPECT_EQ(a.direction, b.direction);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.col, b.col);
        EXPECT_EQ(a.alpha, b.alpha);
    }
}

TEST(particles, live_particles_are_capped) {
    world w;
    int t = p::type_create();
    // 500 beyond the cap in one burst, then ten more by the other way of creating; neither may
    // push the count past it.
    p::emitter_burst(w.ps, w.em, t, double(p::max_particles) + 500);
    p::particles_create(w.ps, 0, 0, t, 10);
    EXPECT_EQ(p::particle_count(w.ps), int(p::max_particles));
}

TEST(particles, a_stale_id_does_nothing) {
    world w;
    int t = p::type_create();
    p::system_destroy(w.ps);
    EXPECT_FALSE(p::system_exists(w.ps));
    // The emitter goes with its system, though it was never destroyed by itself.
    EXPECT_FALSE(p::emitter_exists(w.ps, w.em));
    // Each of these calls has one id that is out of date or invalid, and must pass without making
    // a particle.
    p::emitter_burst(w.ps, w.em, t, 5);
    p::particles_create(-1, 0, 0, t, 5);
    p::particles_create(w.ps, 0, 0, -1, 5);
    EXPECT_EQ(p::emitter_create(w.ps), -1);
    EXPECT_EQ(p::particle_count(w.ps), 0);
    EXPECT_EQ(p::system_count(), 0);
}

// ---- the game's system ---------------------------------------------------------------------

TEST(particles, the_start_up_makes_the_system_with_nine_types_and_emitters) {
    sim s;
    auto& g = s.g();
    ASSERT_TRUE(p::system_exists(int(g.tavsystem)));
    // The game state keeps ids as doubles, so each is cast to int before it is used.
    const double types[] = {g.prt_portal, g.zprt_playerblue, g.zprt_antrieb, g.prt_foeantrieb, g.zprt_laser,
                            g.zprt_screenfx1, g.zprt_rocket, g.prt_smoke, g.prt_overload};
    const double emitters[] = {g.prt_portal_em, g.zprt_playerblue_em, g.zprt_antrieb_em, g.prt_foeantrieb_em,
                               g.zprt_laser_em, g.zprt_screenfx1_em, g.zprt_rocket_em, g.prt_smoke_em,
                               g.prt_overload_em};
    std::set<double> seen_t, seen_e;
    for (double t : types) {
        // An ASSERT, because the next line reads through the pointer that type_get returns.
        ASSERT_TRUE(p::type_exists(int(t)));
        EXPECT_TRUE(p::type_get(int(t))->additive);
        seen_t.insert(t);
    }
    for (double e : emitters) {
        EXPECT_TRUE(p::emitter_exists(int(g.tavsystem), int(e)));
        seen_e.insert(e);
    }
    // Nine different ids prove that no two names share a type; the emitters are checked the same
    // way.
    EXPECT_EQ(seen_t.size(), 9u);
    EXPECT_EQ(seen_e.size(), 9u);
    EXPECT_EQ(p::system_get_depth(int(g.tavsystem)), 0);
}

TEST(particles, the_laser_glow_ends_within_two_frames_of_clearing) {
    sim s;
    auto& g = s.g();
    int ps = int(g.tavsystem), em = int(g.zprt_laser_em), t = int(g.zprt_laser);
    eng::instance_deactivate_all(nullptr);  // nothing else drives the emitter
    p::emitter_region(ps, em, 300, 300, 280, 360, p::region::ellipse, p::distribution::gaussian);
    p::emitter_stream(ps, em, t, 10);
    s.run(6);
    // Counted by type, because the system is shared and other effects may have particles in it.
    EXPECT_GE(p::particle_count(ps, t), 10);
    p::emitter_clear(ps, em);
    s.run(2);
    EXPECT_EQ(p::particle_count(ps, t), 0);
}

TEST(particles, frozen_play_does_not_stop_particles) {
    sim s;
    s.run(2);
    auto& g = s.g();
    int ps = int(g.tavsystem);
    // With every instance deactivated nothing in play takes a step, so whatever still happens to
    // the particles is the engine's doing.
    eng::instance_deactivate_all(nullptr);
    p::emitter_region(ps, int(g.prt_overload_em), 100, 100, 100, 100, p::region::ellipse, p::distribution::gaussian);
    p::emitter_burst(ps, int(g.prt_overload_em), int(g.prt_overload), 30);
    p::emitter_stream(ps, int(g.zprt_laser_em), int(g.zprt_laser), 4);
    s.run(1);
    // One frame of a stream of 4, which shows that streams go on emitting while play is frozen.
    EXPECT_EQ(p::particle_count(ps, int(g.zprt_laser)), 4);
    s.run(20);  // the longest overload life
    // The burst has aged out, so lives run on as well.
    EXPECT_EQ(p::particle_count(ps, int(g.prt_overload)), 0);
    EXPECT_GE(p::particle_count(ps, int(g.zprt_laser)), 4);
}

TEST(particles, particles_never_touch_the_play_generator) {
    sim s;
    s.run(1);
    auto& g = s.g();
    // A copy, not a reference: it stays at this point while the game's generator could move on.
    eng::rng expected = eng::play_rng();
    int ps = int(g.tavsystem);
    p::emitter_region(ps, int(g.prt_smoke_em), 0, 40, 0, 40, p::region::ellipse, p::distribution::gaussian);
    p::emitter_burst(ps, int(g.prt_smoke_em), int(g.prt_smoke), 50);
    p::emitter_stream(ps, int(g.zprt_laser_em), int(g.zprt_laser), 5);
    p::emitter_burst(ps, int(g.prt_portal_em), int(g.prt_portal), -3);
    p::effect_explosion(200, 200, eng::rgb(143, 85, 33));
    // Drawing is included because a particle's looks may be worked out only when it is drawn, and
    // that must not use the play generator either.
    for (int f = 0; f < 12; ++f) {
        p::update_all();
        p::system_draw(ps);
    }
    // A single number taken in between would shift the sequence, and the next draw would no longer
    // match the copy's.
    EXPECT_EQ(eng::play_rng().unit(), expected.unit());
}

TEST(particles, a_game_restart_does_not_grow_the_systems) {
    sim s;
    s.run(2);
    EXPECT_EQ(p::system_count(), 1);
    for (int round = 0; round < 3; ++round) {
        p::effect_explosion(100, 100, eng::c_white);
        // The ready-made explosion brings a system of its own beside the game's; the restart has
        // to remove it again.
        EXPECT_EQ(p::system_count(), 2);
        // Looked up anew in every round, because the restart sets up the game's system again and
        // may give it another id.
        int ps = int(s.g().tavsystem);
        // 5000 are far above the limit of 1000 checked below, so smoke that survived the restart
        // could not go unnoticed.
        p::particles_create(ps, 0, 0, int(s.g().prt_smoke), 5000);
        eng::game_restart();
        s.run(2);
        EXPECT_EQ(p::system_count(), 1);
        ASSERT_TRUE(p::system_exists(int(s.g().tavsystem)));
        // The old run's smoke is gone; only what the intro's display ship has made since stands.
        EXPECT_LT(p::particle_count(int(s.g().tavsystem)), 1000);
        EXPECT_TRUE(p::type_exists(int(s.g().prt_overload)));
    }
}
