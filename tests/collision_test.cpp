// Masks and overlap: scale, mirroring and rotation about the origin, shapes, distances, the
// broad phase giving the same answers as testing every pair, and precise masks made ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/data.h"
#include "engine/gfx/raster.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine_fixture.h"

namespace {
struct t_a : eng::instance {};
struct t_b : eng::instance {};
struct t_grp : eng::instance {};

struct collision : ::testing::Test {
    bare b;
    void SetUp() override {
        b.rt->objects().add<t_grp>("t_grp");
        b.rt->objects().add<t_a>("t_a");
        b.rt->objects().add<t_b>("t_b").parent = eng::oid<t_grp>();
        b.finish();
        b.room("field", {}, 4000, 2000);
        b.rt->start(0);
    }
    t_a* a(double x, double y, const char* spr) {
        auto* i = eng::instance_create<t_a>(x, y);
        i->sprite_index = eng::assets().sprite(spr);
        eng::rt().touched(i);
        return i;
    }
    t_b* bb(double x, double y, const char* spr) {
        auto* i = eng::instance_create<t_b>(x, y);
        i->sprite_index = eng::assets().sprite(spr);
        eng::rt().touched(i);
        return i;
    }
};
}  // namespace

TEST_F(collision, boxes_follow_scale_mirroring_and_rotation) {
    // test_corner: a 10 x 10 box with its origin at the top-left corner.
    auto* p = a(100, 100, "test_corner");
    struct row {
        double xs, ys, ang, px, py;
        bool hit;
    };
    for (auto [xs, ys, ang, px, py, hit] : {
             row{1, 1, 0, 105, 105, true},   row{1, 1, 0, 95, 105, false},
             row{-1, 1, 0, 95, 105, true},   row{-1, 1, 0, 105, 105, false},  // mirrored to the left
             row{2, 1, 0, 115, 105, true},   row{1, 0.5, 0, 105, 107, false},
             row{1, 1, 90, 105, 95, true},   row{1, 1, 90, 105, 105, false},  // turned up about the corner
         }) {
        p->image_xscale = xs, p->image_yscale = ys, p->image_angle = ang;
        eng::rt().touched(p);
        EXPECT_EQ(p->mask_at(p->x, p->y).contains(px, py), hit) << xs << " " << ys << " " << ang << " at " << px << "," << py;
    }
}

TEST_F(collision, ellipses_do_not_touch_where_only_their_boxes_do) {
    auto* e = a(100, 100, "test_ellipse");  // radius 10 about (100, 100)
    auto* box = bb(100 + 9, 100 + 9, "test_corner");
    EXPECT_FALSE(e->place_meeting(e->x, e->y, eng::oid<t_b>()));
    box->x = 104, box->y = 104;
    eng::rt().touched(box);
    EXPECT_TRUE(e->place_meeting(e->x, e->y, eng::oid<t_b>()));
    // At an offset position, and the group finds its member.
    EXPECT_FALSE(e->place_meeting(e->x - 30, e->y, eng::oid<t_grp>()));
    EXPECT_EQ(e->instance_place(e->x, e->y, eng::oid<t_grp>()), box);
    // An instance never meets itself.
    EXPECT_FALSE(e->place_meeting(e->x, e->y, eng::oid<t_a>()));
}

TEST_F(collision, distance_between_boxes_is_zero_while_they_overlap) {
    auto* p = a(0, 0, "test_corner");      // 0..10
    auto* q = bb(40, 0, "test_corner");    // 40..50
    EXPECT_NEAR(p->distance_to_object(eng::oid<t_b>()), 30, 1e-9);
    q->y = 34;  // 30 right and 24 below
    eng::rt().touched(q);
    EXPECT_NEAR(p->distance_to_object(eng::oid<t_b>()), std::hypot(30, 24), 1e-9);
    q->x = 5, q->y = 5;
    eng::rt().touched(q);
    EXPECT_EQ(p->distance_to_object(eng::oid<t_b>()), 0);
    EXPECT_NEAR(p->distance_to_point(13, 14), 5, 1e-9);
}

// An instance keeps its mask's shape and works its box out from it as it moves: the very box a
// mask placed there afresh has, to the last bit, turned, mirrored and scaled alike.
TEST_F(collision, a_moving_instance_s_box_is_the_box_of_its_mask_placed_afresh) {
    eng::rng r{17};
    const char* sprites[] = {"test_box", "test_ellipse", "test_corner", "test_anim"};
    for (int k = 0; k < 400; ++k) {
        auto* o = bb(r.range(-500, 4500), r.range(-500, 2500), sprites[k % 4]);
        o->image_xscale = (k % 3 == 0 ? -1 : 1) * r.range(0.2, 4);
        o->image_yscale = (k % 5 == 0 ? -1 : 1) * r.range(0.2, 4);
        o->image_angle = k % 3 == 0 ? 0 : (k % 3 == 1 ? r.range(-720, 720) : 90);
        for (int step = 0; step < 4; ++step) {
            if (step == 2) eng::rt().touched(o);
            auto want = o->mask_at(o->x, o->y).bbox(), got = o->bbox();
            ASSERT_EQ(got.left, want.left) << k << " " << step;
            ASSERT_EQ(got.top, want.top) << k << " " << step;
            ASSERT_EQ(got.right, want.right) << k << " " << step;
            ASSERT_EQ(got.bottom, want.bottom) << k << " " << step;
            o->x += r.range(-3.3, 3.3), o->y += r.range(-3.3, 3.3);
        }
        o->destroy();
    }
}

TEST_F(collision, broad_phase_agrees_with_every_pair) {
    // A few candidates are tested directly, many through their family's grid, which holds the
    // instances made before its first query and those made after; a group query reaches the
    // instances of its subtypes, a yes-or-no query agrees with the query for the first, and the
    // query for all of them finds them in creation order.
    for (int crowd : {6, 400}) {
        SCOPED_TRACE(crowd);
        eng::rng r{42};
        std::vector<eng::instance*> bs;
        const char* sprites[] = {"test_box", "test_ellipse", "test_corner"};
        for (int i = 0; i < crowd; ++i) {
            auto* o = bb(r.range(-100, 4100), r.range(-100, 2100), sprites[i % 3]);
            o->image_xscale = r.range(-3, 3);
            o->image_yscale = r.range(0.5, 3);
            o->image_angle = (i % 4 == 0) ? r.range(0, 360) : 0;
            eng::rt().touched(o);
            bs.push_back(o);
        }
        auto* probe = a(0, 0, "test_box");
        for (int k = 0; k < 300; ++k) {
            probe->x = r.range(-150, 4150), probe->y = r.range(-150, 2150);
            // Big enough to cover several at once now and then.
            probe->image_xscale = crowd < 10 ? r.range(40, 200) : r.range(0.5, 20);
            probe->image_yscale = crowd < 10 ? r.range(40, 200) : r.range(0.5, 20);
            probe->image_angle = k % 3 == 0 ? r.range(0, 360) : 0;
            eng::placed_mask pm = probe->mask_at(probe->x, probe->y);
            std::vector<eng::instance*> all;
            for (auto* o : bs)
                if (eng::overlap(pm, o->mask_at(o->x, o->y))) all.push_back(o);
            std::sort(all.begin(), all.end(), [](auto* p, auto* q) { return p->serial() < q->serial(); });
            eng::instance* want = all.empty() ? nullptr : all.front();
            for (eng::object_id q : {eng::oid<t_b>(), eng::oid<t_grp>()}) {
                EXPECT_EQ(eng::rt().collide(pm, q, probe), want) << "probe " << k;
                EXPECT_EQ(eng::rt().meets(pm, q, probe), want != nullptr) << "probe " << k;
                std::vector<eng::instance*> got;
                eng::rt().collide_all(pm, q, probe, got);
                EXPECT_EQ(got, all) << "probe " << k;
            }
            EXPECT_EQ(eng::rt().collide(pm, eng::oid<t_a>(), probe), nullptr);
            // Move a few instances the way handlers do, now and then one leaves and another
            // comes (after the first queries), then keep checking.
            auto*& m = bs[std::size_t(k) % bs.size()];
            if (k % 7 == 3) {
                m->destroy();
                m = bb(r.range(-100, 4100), r.range(-100, 2100), sprites[k % 3]);
            }
            m->x += r.range(-400, 400);
            eng::rt().touched(m);
        }
        for (auto* o : bs) o->destroy();
        probe->destroy();
        eng::rt().frame();
    }
}

// A ring with a hole in frame 0 and a bar in frame 1, its mask precise.
static void ensure_precise_test_sprite() {
    ensure_test_sprites();
    if (eng::assets().sprite("test_precise") == eng::no_resource)
        eng::assets().add_manifest(eng::parse_data("sprite test_precise 40 40 20 20 frames 2 mask precise\n"
                                                   "  circle 0 0 16 fill white\n"
                                                   "  circle 0 0 6 cut\n"
                                                   "  @1 rect 0 18 40 4 fill white\n",
                                                   "test_precise"));
}

// Precise masks are drawn by workers ahead of their first test. However they arrive (the
// worker's, waited for, or made on the spot), the bits are the picture's own, and a sprite whose
// picture changed after it was asked for is drawn anew.
TEST(precise_masks, made_ahead_or_on_the_spot_they_are_the_pictures_own) {
    ensure_precise_test_sprite();
    const eng::sprite_id id = eng::assets().sprite("test_precise");
    auto bits_of = [](eng::sprite_info s) {
        s.precise.clear();
        gfx::build_precise_mask(s);
        return s.precise;
    };
    auto same = [](const std::vector<eng::frame_bits>& a, const std::vector<eng::frame_bits>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t f = 0; f < a.size(); ++f)
            if (a[f].w != b[f].w || a[f].h != b[f].h || a[f].bits != b[f].bits) return false;
        return true;
    };
    auto wait_idle = [] {
        while (!eng::precise_masks_idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    struct way {
        const char* what;
        bool wanted, wait;
        const char* changed_to;  // a recipe line put in after the sprite was asked for
    };
    for (const way& c : {way{"asked for and needed at once", true, false, nullptr},
                         way{"made ahead", true, true, nullptr},
                         way{"never asked for", false, false, nullptr},
                         way{"changed after it was made", true, true, "@1 rect 0 0 40 4 fill white"},
                         way{"changed before it was begun", true, false, "@0 circle 4 4 9 fill white"}}) {
        SCOPED_TRACE(c.what);
        eng::sprite_info& s = *eng::assets().sprite_at(id);
        s.precise.clear();
        const std::vector<eng::data_line> recipe = s.recipe;
        if (c.wanted) eng::precise_mask_wanted(s);
        if (c.wait) wait_idle();
        if (c.changed_to) s.recipe.back() = eng::parse_data(std::string("  ") + c.changed_to + "\n", "changed").at(0);
        const std::vector<eng::frame_bits> want = bits_of(s);
        eng::precise_mask_ready(s);
        EXPECT_TRUE(same(s.precise, want));
        // A placed mask tests with the same bits, point by point and against a small box over
        // sprite pixels (20, 38) to (21, 39), frame by frame.
        eng::placed_mask m{&s, 1, 100, 100, 1, 1, 0};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(m.contains(80 + x + 0.5, 80 + y + 0.5), want[1].at(x, y)) << x << "," << y;
        eng::placed_mask probe{eng::assets().sprite_at(eng::assets().sprite("test_corner")), 0, 100, 118, 0.2, 0.2, 0};
        for (int f = 0; f < 2; ++f) {
            const eng::frame_bits& b = want[std::size_t(f)];
            m.frame = f;
            EXPECT_EQ(eng::overlap(m, probe), b.at(20, 38) || b.at(21, 38) || b.at(20, 39) || b.at(21, 39)) << f;
            EXPECT_EQ(eng::overlap(probe, m), eng::overlap(m, probe)) << f;
        }
        s.recipe = recipe;
        s.precise.clear();
        wait_idle();
    }
}

// Overlap tests of precise masks sample the shared area's pixel centres, passing over those that
// cannot fall on a set bit; whatever they pass over, the answer is that of testing every centre
// point by point, for rings with a hole, mirrored and scaled, against each other and the shapes.
TEST(precise_masks, overlaps_agree_with_testing_every_pixel_centre) {
    ensure_precise_test_sprite();
    auto spr = [](const char* n) { return eng::assets().sprite_at(eng::assets().sprite(n)); };
    auto every_centre = [](const eng::placed_mask& a, const eng::placed_mask& b) {
        eng::rect ra = a.bbox(), rb = b.bbox();
        if (!ra.overlaps(rb)) return false;
        eng::rect in{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                     std::min(ra.bottom, rb.bottom)};
        bool any = false;
        for (double py = std::floor(in.top) + 0.5; py < in.bottom; py += 1)
            for (double px = std::floor(in.left) + 0.5; px < in.right; px += 1) {
                if (px < in.left || py < in.top) continue;
                any = true;
                if (a.contains(px, py) && b.contains(px, py)) return true;
            }
        double mx = (in.left + in.right) / 2, my = (in.top + in.bottom) / 2;
        return !any && a.contains(mx, my) && b.contains(mx, my);
    };
    eng::rng r{5};
    const char* others[] = {"test_precise", "test_box", "test_ellipse", "test_corner"};
    int hits = 0, misses = 0;
    for (int k = 0; k < 3000; ++k) {
        auto scale = [&] { return (r.unit() < 0.5 ? -1 : 1) * r.range(0.3, 2.5); };
        eng::placed_mask a{spr("test_precise"), int(r.below(2)), r.range(0, 60), r.range(0, 60), scale(), scale(),
                           k % 3 == 0 ? r.range(0, 360) : 0};
        eng::placed_mask b{spr(others[k % 4]), int(r.below(2)), r.range(0, 60), r.range(0, 60), scale(), scale(),
                           k % 2 == 0 ? r.range(0, 360) : 0};
        if (k % 11 == 0) b.xscale = 0.02;  // a sliver
        const bool want = every_centre(a, b);
        ASSERT_EQ(eng::overlap(a, b), want) << k;
        ASSERT_EQ(eng::overlap(b, a), want) << k;
        (want ? hits : misses)++;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}
