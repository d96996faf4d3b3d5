// Combat feedback: hit markers and their clank, impact sparks and debris, screen shakes,
// full-screen flashes, explosions with their add-ons (ready-made explosion, spark burst,
// explosion pack, fragments, streaks) and the debris of asteroids and ice.
//
// A creator gives only the type and the position: `eng::instance_create<o_fx_metal>(x, y)`.
// Every effect picks its own look from visual randomness, the measured frame rate `tavfps`
// and the detail level `details`, and removes itself after a short life; all end with the room.
#pragma once
#include "engine/instance.h"
#include "engine/types.h"

namespace game {

// Registers every effect type (called from the stage registration list).
void register_effects(eng::registry& r);

// ---- hit marker and what it brings -------------------------------------------------------------

// Hit marker: the clank (at most one per 10 frames), an impact spark and, above 15 fps, debris.
struct o_fx_metal : eng::instance {
    void create() override;
    void alarm(int n) override;
};

// The clank: plays `fx_metal` and stays 10 frames, so a hail of hits sounds once.
struct o_fx_soundmetal : eng::instance {
    void create() override;
    void alarm(int n) override;
};

// Impact spark: one of four spark pictures, pointing at the craft, stretching as it fades.
struct o_bulletend : eng::instance {
    void create() override;
    void step() override;
    void animation_end() override;
};

// ---- screen shake and flashes -------------------------------------------------------------------

// Tilts the view to a new random angle each frame for 10 frames, then levels it.
struct o_fx_screenshake : eng::instance {
    void create() override;
    void step() override;
    void alarm(int n) override;
};

// A full-screen flash: a rectangle 500 px beyond every edge of the view (so a tilted view
// stays covered) fading from its start alpha by a fixed drop per frame.
struct screen_flash : eng::instance {
    double alpha = 0;
    void create() override;
    void step() override;
    void draw() override;

protected:
    struct look {
        eng::colour colour;
        double start, drop;
    };
    virtual look flash() const = 0;
};

struct o_fx_red : screen_flash {  // the craft is hurt
    look flash() const override;
};
struct o_fx_blackblend : screen_flash {  // Brask-mode and level-up notices
    look flash() const override;
};
struct o_fx_white : screen_flash {  // stage targets, the screen bomb, titles
    look flash() const override;
};
struct o_fx_fadein : screen_flash {  // the stage fades in from black
    look flash() const override;
};
struct o_fx_warning : screen_flash {  // low hull, beams about to fire, flankers; adds "- WARNING -"
    look flash() const override;
    void draw() override;
};
struct o_fx_bnw : screen_flash {  // the results screen
    look flash() const override;
};

// ---- explosions -------------------------------------------------------------------------------

// An explosion animation drifting left with the scroll: random angle, one frame per frame,
// a sound of its size, and (above 20 fps) its add-ons. Removed at the end of its animation.
struct explosion : eng::instance {
    void create() override;
    void animation_end() override;

protected:
    enum class sound_set { small, big, blue };
    struct look {
        double size_lo, size_hi;
        sound_set sound;
        bool pack;       // the explosion pack before the ready-made explosion
        bool readymade;  // the runtime's small explosion
    };
    virtual look blast() const = 0;
};

struct o_fx_exp1 : explosion {  // small
    look blast() const override;
};
struct o_fx_exp2 : explosion {  // medium
    look blast() const override;
};
struct o_fx_expbig : explosion {  // big: also an explosion pack
    look blast() const override;
};
struct o_fx_expblu : explosion {  // blue: no add-ons
    look blast() const override;
};

// The runtime's ready-made small explosion, tinted brown-orange, at the position; gone at once.
struct o_explosionz : eng::instance {
    void create() override;
};

// Spark burst: 3 x `details` sparks of `zprt_screenfx1` (3 at 25 fps or less); lives 50 frames.
struct o_screenfx : eng::instance {
    void create() override;
    void alarm(int n) override;
    void room_end() override;
};

// Explosion pack: above 25 fps, `details` times a fragment and four streaks, then a shock
// ring. It has done its work once it has made them.
struct o_expt_fxpack : eng::instance {
    void create() override;
};

// Streak: a thin line flung outward, lengthening and speeding up as it fades.
struct o_fx_exptru : eng::instance {
    double alpha = 1;
    void create() override;
    void step() override;
    void draw() override;
};

// ---- debris ---------------------------------------------------------------------------------------

// Debris: a piece flung in a random direction, growing slowly, removed by its timer, at size 2
// or 20 px outside the view. Most tumble, are swept left and fall; the fragment flies straight.
struct debris : eng::instance {
    bool stepped = false;  // a piece that dies at its first step is never seen
    void create() override;
    void step() override;
    void draw() override;
    void alarm(int n) override;

protected:
    enum class anim { always, while_detailed, while_fast };
    struct look {
        double min_fps;                  // made only above this frame rate
        bool dies_below_25;              // removed in any frame below 25 fps
        double speed_lo, speed_hi;
        double size_lo, size_hi;
        double alpha_lo, alpha_hi;
        bool two_in_three;               // kept only when a random real 0..3 is above 1
        anim animation;
        bool tumbles;                    // tumble, sweep to the left, gravity
    };
    virtual look piece() const = 0;
};

struct o_truemmer : debris {  // from hit markers and bat craft
    look piece() const override;
};
struct o_astrotruemmer : debris {  // asteroid rubble
    look piece() const override;
};
struct o_icet : debris {  // ice splinters
    look piece() const override;
};
struct o_expfx : debris {  // explosion-pack fragment
    look piece() const override;
};

}  // namespace game
