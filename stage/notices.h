// Short texts that tell the player what just happened: floating notices that rise from where
// the craft took a pickup, the centre notices of Brask mode, level-ups and experience, the
// bonus-stage banner, and the damage numbers of the player's hits. Creators give only a
// position; each notice fixes its own text, colours and life.
#pragma once
#include <string>

#include "engine/instance.h"
#include "engine/types.h"

namespace game {

// A floating notice: grows, turns and fades in while it rises up and left from its start.
struct floating_notice : eng::instance {
    std::string xname;
    eng::colour xcolor = eng::c_white;
    double count = 0, draze = 0.5, drangle = 0, dralpha = 0.5;
    double drawx = 0, drawy = 0;
    void create() override;
    void draw() override;
    void alarm(int n) override;

protected:
    struct look {
        const char* text;
        eng::colour colour;
        double rise;         // px per frame
        double scale_limit;
        double white_extra;  // the white copy's scale over the text's
        bool own_start;      // starts at its own position and shows without a craft
    };
    virtual look notice() const = 0;
    virtual void before_text() {}
    // One frame of growth, turn, fade-in and rise.
    void advance(const look& l);
};

struct o_draw_exp : floating_notice {  // an energy pickup that does not raise the level
    look notice() const override;
};
struct o_draw_power2 : floating_notice {  // power pickup
    look notice() const override;
};
struct o_draw_newgun : floating_notice {  // spread pickup
    look notice() const override;
};
struct o_draw_rocket : floating_notice {  // rocket pickup
    look notice() const override;
};
struct o_draw_overload : floating_notice {  // overload pickup: also a fading white screen
    double flash = 0.6;
    look notice() const override;
    void before_text() override;
};
struct o_draw_hp : floating_notice {  // repair pickup and the quick bar's repair
    look notice() const override;
    void create() override;
};
struct o_draw_installed : floating_notice {  // placed by level data only
    look notice() const override;
};

// "BRASK MODE" at the upper middle of the view, as long as Brask mode lasts, with its count.
struct o_draw_braskmode : eng::instance {
    double draze = 0.1, drangle = 0, dralpha = 0;
    bool shown = false;  // the fade-in is done; from then on the alpha follows the count
    void create() override;
    void draw() override;
    void alarm(int n) override;
};

// "LEVEL UP" with the core level; holds the hull at its maximum for its 60 frames.
struct o_xdraw_levelup : eng::instance {
    double draze = 0.1, drangle = 0, dralpha = 0;
    void create() override;
    void draw() override;
    void alarm(int n) override;
};

// A large "EXP" at the upper middle of the view; placed by level data only.
struct o_draw_power : eng::instance {
    double draze = 0.1, drangle = 0, dralpha = 0;
    void create() override;
    void draw() override;
    void alarm(int n) override;
};

// "BONUS STAGE" sliding through the middle of the view; holds Brask mode at 1 while it lasts.
struct o_draw_bonusstage : floating_notice {
    look notice() const override;
    void create() override;
    void draw() override;
    void room_end() override;
};

// A damage number flying up and right from a hit; the damage-number option decides which show.
struct damage_number : eng::instance {
    int dcrit = 0;
    std::string dcritxt, damage;
    double dalpha = 1, dangle = 0;
    void create() override;
    void draw() override;

protected:
    virtual double factor() const = 0;
};
struct o_draw_damage : damage_number {  // rail shots, orbs, waves, drone shots
    double factor() const override { return 1; }
};
struct o_draw_dmg2 : damage_number {  // plasma shots and rockets
    double factor() const override { return 2; }
};

}  // namespace game
