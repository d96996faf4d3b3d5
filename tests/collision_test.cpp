// Masks and overlap: scale, mirroring and rotation about the origin, shapes, distances, and the
// broad phase giving the same answers as testing every pair.
#include <gtest/gtest.h>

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

TEST_F(collision, broad_phase_agrees_with_every_pair) {
    eng::rng r{42};
    std::vector<eng::instance*> bs;
    const char* sprites[] = {"test_box", "test_ellipse", "test_corner"};
    for (int i = 0; i < 400; ++i) {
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
        probe->image_xscale = r.range(0.5, 6);
        eng::placed_mask pm = probe->mask_at(probe->x, probe->y);
        eng::instance* want = nullptr;
        for (auto* o : bs)
            if (eng::overlap(pm, o->mask_at(o->x, o->y))) {
                want = o;
                break;
            }
        EXPECT_EQ(eng::rt().collide(pm, eng::oid<t_b>(), probe), want) << "probe " << k;
        // Move a few instances the way handlers do, then keep checking.
        auto* m = bs[std::size_t(k) % bs.size()];
        m->x += r.range(-400, 400);
        eng::rt().touched(m);
    }
}
