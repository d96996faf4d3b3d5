// The craft "Vidov": the core o_player between its wing halves o_wing1 (lower) and o_wing2
// (upper). In a stage it follows the drag and fires on its own; in the menu rooms it is the
// unsteered display ship that flies out and comes back as another wing type.
#pragma once
#include "engine/instance.h"
#include "engine/types.h"

namespace game {

struct o_player : eng::instance {
    double localcd = 0;            // frames until the next volley
    int set = 0;                   // 1 while a drag anchor is held
    double ct_mixx = 0, ct_mixy = 0;  // the finger's offset from the craft at the anchor
    double wpp = 0;                // Windows Phone tap rhythm
    double downtime = 60;          // death-fall countdown
    int teleport = 1, tues = 0;    // fly-out: jump pending, return leg running
    int fxreset = 1;               // the next laser volley makes the shock ring
    double shotxxx0 = 3, shotxxx1 = 2;         // upper and lower wave shot countdowns (rail)
    int shotxx0 = 1, shotxx1 = 1, shotxx2 = 1;  // orb toggles (rail, plasma), wave pair (laser)
    bool downdone = false;         // the death fall has handed over to the dialog or fader

    void create() override;
    void step() override;
    void alarm(int n) override;
    void room_end() override;

    // The fire-mode switch: rail, plasma, laser and round again; the new mode fires at once.
    void scr_modechange();

private:
    void mode_input();
    void steer();
    void death_fall();
    void fly_out();
    void guns();
    void clamp();
    void rail_volley();
    void plasma_volley();
    void laser_volley();
    void salvo();
};

// The wing halves follow the core, spread by the fire mode.
struct o_wing1 : eng::instance {
    void step() override;
};
struct o_wing2 : eng::instance {
    void create() override;
    void step() override;
};

// ---- What the craft's objects share ----------------------------------------------------------

// The craft others read: the first active o_player, or null.
o_player* craft();

// Stands an object on the craft; false, with the object removed, once no craft exists.
bool ride_craft(eng::instance& i);

// Rooms the craft treats apart (the current room, looked up once per room).
bool in_bonus_room();    // room_stage_bonus, room_stage_bonus2 .. 6
bool in_display_room();  // room_menu, room_options, room_shop, room_intro: never steered

// A sound by its cached id.
void play_sound(eng::sound_id s, int priority = 1);

// The shared particle types, by their globals (type and emitter): a burst over an elliptic
// region with a Gaussian spread, a stream that runs until cleared, and the clear.
void fx_burst(double type, double emitter, double x1, double x2, double y1, double y2, int n);
inline void fx_burst(double type, double emitter, double px, double py, int n) {
    fx_burst(type, emitter, px, px, py, py, n);
}
void fx_stream(double type, double emitter, double x1, double x2, double y1, double y2, int n);
void fx_clear(double emitter);
// A shared type's look, changed at run time (its live particles follow).
void fx_colours(double type, eng::colour birth, eng::colour half, eng::colour death);
enum class fx_shape { circle, ring, sphere };
void fx_shape_scale(double type, fx_shape s, double xscale, double yscale);

// The craft's object types, for the stage's registration list.
void register_craft(eng::registry& r);

}  // namespace game
