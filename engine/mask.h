// Collision masks placed in the room: a sprite's mask at a position, scale and rotation about
// its origin, with bounding boxes and exact overlap and point tests.
#pragma once
#include <algorithm>

#include "engine/assets.h"

namespace eng {

struct rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool empty() const { return right <= left || bottom <= top; }
};

struct placed_mask {
    const sprite_info* spr = nullptr;  // null: no mask, never overlaps
    int frame = 0;                     // whose bits a precise mask tests (other masks have one shape)
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;

    bool valid() const { return spr && spr->mask != mask_kind::none && xscale != 0 && yscale != 0; }
    // World-space bounding box of the mask.
    rect bbox() const;
    // Whether the room point lies inside the mask.
    bool contains(double px, double py) const;
};

// A mask's box relative to where it is placed, for one sprite, scale and angle: the box at a
// place is then a few additions, the very sums placed_mask::bbox() makes there.
struct box_offsets {
    bool valid = false;  // the mask can overlap
    bool turned = false;
    // Upright: ox holds the left and right edges' offsets, oy the top and bottom ones. Turned:
    // per corner the two terms of its x (ox, px) and of its y (oy, py).
    double ox[4] = {}, px[4] = {}, oy[4] = {}, py[4] = {};
    void make(const placed_mask& m);  // from the mask placed anywhere
    rect at(double x, double y) const {
        if (!valid) return {};
        if (!turned) {
            const double x1 = x + ox[0], x2 = x + ox[1], y1 = y + oy[0], y2 = y + oy[1];
            return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        }
        rect r{1e300, 1e300, -1e300, -1e300};
        for (int i = 0; i < 4; ++i) {
            const double rx = x + ox[i] + px[i], ry = y - oy[i] + py[i];  // as to_room adds them
            r.left = std::min(r.left, rx), r.right = std::max(r.right, rx);
            r.top = std::min(r.top, ry), r.bottom = std::max(r.bottom, ry);
        }
        return r;
    }
};

bool overlap(const placed_mask& a, const placed_mask& b);
// The same, a's box (and b's) already worked out (a query tests one mask against many).
bool overlap(const placed_mask& a, const rect& abox, const placed_mask& b);
bool overlap(const placed_mask& a, const rect& abox, const placed_mask& b, const rect& bbox);
bool overlap_rect(const placed_mask& a, const rect& r);

// Precise masks are drawn from the sprites' pictures, which takes milliseconds for a large
// sprite: they are made on worker threads ahead of their first overlap test. A sprite is asked
// for when an instance takes it on; asking for all of them (the program does at start-up) queues
// the rest behind those. A test that needs a mask not made yet waits for it, or makes it itself
// when no worker has begun it. Sprites outside the asset database are made where needed.
void precise_mask_wanted(const sprite_info& s);
void precise_masks_wanted_all();
// Fills s.precise, from the worker's result or on the spot.
void precise_mask_ready(sprite_info& s);
// Stops the workers after the masks they are drawing (the program's end; queued ones are dropped).
void precise_masks_stop();
// Whether every mask asked for is made.
bool precise_masks_idle();

// The distance between two boxes, 0 while they overlap.
double rect_distance(const rect& a, const rect& b);
double rect_point_distance(const rect& a, double px, double py);

}  // namespace eng
