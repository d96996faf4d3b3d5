// Particle systems, particle types and emitters, in the runtime's terms.
//
// A type holds how a particle looks and moves; a system holds live particles and the emitters
// that make them. Every particle draws its start values at birth and changes every frame; its
// colour and alpha run from the type's first value at birth through the second at half life to
// the third on its last frame. Colours, alphas, shape, scale and blend are read from the type
// when drawn, so changing a type recolours its live particles too, as the game expects.
//
// A particle born during a frame's handlers is drawn in that frame at its birth values; a
// particle of life L is drawn in L frames. Streams emit in the update, after the handlers.
// The systems update once a frame through update_all() (the runtime's systems_update: this
// runs also while instances are frozen) and draw through a draw hook at their depth.
//
// All randomness comes from eng::fx_rng(): particles never move the play generator.
// Ids are small whole numbers; -1 is none. The game keeps them in its numeric globals, so the
// calls take them as int (a double converts).
#pragma once
#include <cstddef>

#include "engine/types.h"

namespace eng {
class runtime;
}

namespace particles {

using eng::colour;

// The built-in particle images (sprites pt_flare, pt_line, ... of the particle manifest).
enum class shape { flare, line, circle, ring, sphere, smoke };
enum class region { rectangle, ellipse, diamond, line };
// How emitted points spread over the region: evenly, denser toward the centre, or denser
// toward the rim.
enum class distribution { linear, gaussian, inverse_gaussian };

// Live particles a system holds at most; bursts past it are dropped.
constexpr std::size_t max_particles = 20000;

// ---- Binding to the runtime ----------------------------------------------------------------

// Starts afresh for this runtime: every system, type and emitter is forgotten (the draw hooks
// of an earlier runtime went with it) and new systems draw through r.
void bind(eng::runtime& r);
// Releases every system (with its draw hook), type and emitter: a game restart's clean slate.
void reset();
// Updates every system: ages, moves and removes particles, then runs the streams.
void update_all();

// ---- Systems -------------------------------------------------------------------------------

int system_create();
void system_destroy(int ps);
bool system_exists(int ps);
// Removes every particle and stops every stream; the emitters stay.
void system_clear(int ps);
void system_depth(int ps, double depth);
double system_get_depth(int ps);
// Live systems (the game holds one; the ready-made effects share one more).
int system_count();
// Live particles of a system, or of one type in it.
int particle_count(int ps);
int particle_count(int ps, int pt);
void system_update(int ps);
void system_draw(int ps);

// Creates n particles of a type at a point (n taken down to a whole number).
void particles_create(int ps, double x, double y, int pt, double n);
// The same, each particle's colour multiplied by c.
void particles_create_colour(int ps, double x, double y, int pt, colour c, double n);

// ---- Types ---------------------------------------------------------------------------------

int type_create();
void type_destroy(int pt);  // its live particles go with it
bool type_exists(int pt);
void type_shape(int pt, shape s);
void type_size(int pt, double min, double max, double change, double wiggle);
void type_scale(int pt, double xscale, double yscale);
void type_colour1(int pt, colour c);
void type_colour2(int pt, colour birth, colour death);
void type_colour3(int pt, colour birth, colour half, colour death);
void type_alpha1(int pt, double a);
void type_alpha2(int pt, double birth, double death);
void type_alpha3(int pt, double birth, double half, double death);
void type_speed(int pt, double min, double max, double change, double wiggle);
void type_direction(int pt, double min, double max, double change, double wiggle);
void type_gravity(int pt, double amount, double direction);
// relative: the angle is added to the particle's direction of motion.
void type_orientation(int pt, double min, double max, double change, double wiggle, bool relative);
void type_blend(int pt, bool additive);
// Whole frames, drawn evenly from min to max.
void type_life(int pt, int min, int max);

// What a type holds, for tests and tools.
struct type_info {
    shape shp = shape::flare;
    double size_min = 1, size_max = 1, size_change = 0, size_wiggle = 0;
    double xscale = 1, yscale = 1;
    colour col[3] = {eng::c_white, eng::c_white, eng::c_white};
    double alpha[3] = {1, 1, 1};
    double speed_min = 0, speed_max = 0, speed_change = 0, speed_wiggle = 0;
    double dir_min = 0, dir_max = 0, dir_change = 0, dir_wiggle = 0;
    double gravity = 0, gravity_dir = 270;
    double ang_min = 0, ang_max = 0, ang_change = 0, ang_wiggle = 0;
    bool ang_relative = false;
    bool additive = false;
    int life_min = 100, life_max = 100;
};
const type_info* type_get(int pt);

// ---- Emitters ------------------------------------------------------------------------------

int emitter_create(int ps);
void emitter_destroy(int ps, int em);
bool emitter_exists(int ps, int em);
// The area the next particles come from, between two x and two y bounds in room pixels.
void emitter_region(int ps, int em, double x1, double x2, double y1, double y2, region shp, distribution d);
// n particles at once (n taken down to a whole number; below 0, one with a chance of 1 in -n).
void emitter_burst(int ps, int em, int pt, double n);
// n particles every frame, counted as a burst, until cleared or changed.
void emitter_stream(int ps, int em, int pt, double n);
// Stops the emitter's stream.
void emitter_clear(int ps, int em);

// ---- The ready-made effect -----------------------------------------------------------------

// A small explosion at a point, tinted: a flash, a few smoke puffs and sparks, drawn over the
// instances. Its system is made on first use and shared by every such explosion.
void effect_explosion(double x, double y, colour tint);

// A particle as it would be drawn now, for tests.
struct particle_view {
    double x, y, size, xscale, yscale, angle, speed, direction, alpha;
    colour col;
    int age, life, type;
};
// The n-th live particle of a system (storage order), false past the end.
bool particle_get(int ps, int n, particle_view& out);

}  // namespace particles
