// The game's one particle system and its nine shared particle types, each with an emitter of its
// own. Exhaust, smoke, sparkles, laser glow and blast rings all come from these: their users
// place the emitter and burst or stream. All nine draw additively.
#include "core/game_state.h"
#include "core/starter.h"
#include "engine/particles/particles.h"

namespace game {

namespace {

using particles::shape;
using eng::rgb;

// Four numbers handed on in this order to the size, speed, direction and orientation setters.
struct range4 {
    double min, max, change, wiggle;
};

// One row of the table below, filled by position: inserting or swapping fields here shifts the
// values of each row, and many would still compile because they are plain doubles. The two member
// pointers name the game_state fields that receive the handles, so a new type takes a row and two
// such fields, with no change to the loop.
struct particle_look {
    double game_state::*type;
    double game_state::*em;
    shape shp;
    range4 size;
    double xscale, yscale;
    eng::colour col[3];  // birth, half life, death
    // Opacity at the same three points of life as col.
    double alpha[3];
    range4 speed;
    range4 direction;
    double gravity, gravity_dir;
    range4 orientation;
    bool relative;
    int life_min, life_max;
};

constexpr eng::colour white = rgb(255, 255, 255), azure = rgb(0, 128, 255), silver = rgb(192, 192, 192);
constexpr eng::colour orange = rgb(255, 128, 64), red = rgb(255, 0, 0), cyan = rgb(0, 255, 255);

// In the order the start-up makes them. A type without orientation keeps the plain default
// (0, not relative).
const particle_look looks[] = {
    {&game_state::prt_portal, &game_state::prt_portal_em, shape::flare, {0.9, 0.9, 0, 1}, 1, 0.2,
     {white, azure, silver}, {0.8, 0.44, 1}, {0, 0, 0.01, 0}, {0, 359, 0, 0}, 0, 0, {0, 0, 0, 0}, true, 1, 5},
    {&game_state::zprt_playerblue, &game_state::zprt_playerblue_em, shape::flare, {0.07, 0.2, 0, 0.01}, 2.4, 0.7,
     {rgb(255, 160, 64), rgb(0, 0, 0), rgb(255, 255, 0)}, {1, 1, 1}, {1, 2, 0, 0}, {0, 359, 1, 0}, 0, 0,
     {0, 0, 0, 0}, false, 1, 6},
    {&game_state::zprt_antrieb, &game_state::zprt_antrieb_em, shape::line, {0.2, 0.6, 0, 0}, 0.65, 2.5,
     {azure, orange, red}, {0.04, 0.06, 0.07}, {0.7, 2.6, -0.02, 0}, {0, 359, 0, 9}, 3, 180, {0, 0, 10, 20}, true,
     5, 10},
    {&game_state::prt_foeantrieb, &game_state::prt_foeantrieb_em, shape::line, {0.2, 0.6, 0, 0}, 0.65, 2.5,
     {azure, orange, red}, {0.04, 0.06, 0.07}, {0.7, 2.6, -0.02, 0}, {179, 180, 0, 9}, 0, 0, {0, 0, 10, 20}, true,
     5, 10},
    {&game_state::zprt_laser, &game_state::zprt_laser_em, shape::line, {0.9, 0.9, 0, 1}, 9, 2, {cyan, azure, silver},
     {0.2, 0.1, 1}, {0, 0, 0.01, 0}, {0, 0, 0, 0}, 0, 0, {0, 0, 0, 0}, true, 1, 2},
    {&game_state::zprt_screenfx1, &game_state::zprt_screenfx1_em, shape::flare, {1, 1, 0, 1}, 8, 0.6,
     {rgb(55, 35, 45), orange, rgb(255, 255, 128)}, {0.8, 0.44, 0.01}, {0, 0, 0.18, 0}, {0, 359, 0, 0}, 0, 0,
     {0, 0, 0, 0}, true, 4, 12},
    {&game_state::zprt_rocket, &game_state::zprt_rocket_em, shape::smoke, {0.9, 0.9, 0, 1}, 0.2, 0.15,
     {red, rgb(255, 128, 0), white}, {1, 1, 1}, {0, 10, 0.01, 0}, {170, 190, 0, 0}, 0, 0, {0, 0, 0, 0}, false, 1,
     5},
    {&game_state::prt_smoke, &game_state::prt_smoke_em, shape::line, {0.2, 1, 0.02, 0}, 0.8, 2.6,
     {rgb(147, 147, 255), white, silver}, {0.04, 0.06, 0.07}, {2, 18, -0.02, 0}, {85, 95, 0, 9}, 2, 200,
     {0, 0, 10, 20}, true, 2, 10},
    {&game_state::prt_overload, &game_state::prt_overload_em, shape::circle, {0.1, 0.4, 0.8, 0}, 1, 0.6,
     {rgb(0, 0, 0), cyan, red}, {0, 1, 1}, {1, 1, 0, 0}, {0, 359, 0, 0}, 0, 0, {0, 0, 0, 0}, true, 1, 20},
};

}  // namespace

// Makes the system first, because each emitter is created inside it, then turns the rows into
// types one by one. Code that reads the handles from g has to run after this. A further call would
// make a new set and overwrite the handles.
void create_particle_types() {
    namespace p = particles;
    g.tavsystem = p::system_create();
    int ps = int(g.tavsystem);
    for (const particle_look& l : looks) {
        int t = p::type_create();
        p::type_shape(t, l.shp);
        p::type_size(t, l.size.min, l.size.max, l.size.change, l.size.wiggle);
        p::type_scale(t, l.xscale, l.yscale);
        p::type_colour3(t, l.col[0], l.col[1], l.col[2]);
        p::type_alpha3(t, l.alpha[0], l.alpha[1], l.alpha[2]);
        p::type_speed(t, l.speed.min, l.speed.max, l.speed.change, l.speed.wiggle);
        p::type_direction(t, l.direction.min, l.direction.max, l.direction.change, l.direction.wiggle);
        p::type_gravity(t, l.gravity, l.gravity_dir);
        p::type_orientation(t, l.orientation.min, l.orientation.max, l.orientation.change, l.orientation.wiggle,
                            l.relative);
        // With additive drawing black adds no light, so zprt_playerblue, black at half life, fades
        // out midway and comes back yellow towards its death.
        p::type_blend(t, true);
        p::type_life(t, l.life_min, l.life_max);
        // Writes through the row's member pointer: the first row sets g.prt_portal here and
        // g.prt_portal_em on the next line.
        g.*l.type = t;
        // The emitter is told only its system, not the type. What pairs the two is the row alone,
        // so a user has to take both handles from the same row.
        g.*l.em = p::emitter_create(ps);
    }
}

}  // namespace game
