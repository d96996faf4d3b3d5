// Crossing hazards: enemies that fire nothing. One waits beside the view, creeping in at a fixed
// speed (2 px a frame leftward from the right, 1 px a frame rightward when it was placed left of
// the view), then dashes across the view and hurts the craft by contact. Shots cost it hit
// points and shake loose a credit coin on each of its first two hit frames; destroyed, it pays a
// kill and combo points; rammed in Brask mode it bursts at once. The carrier, the submarine and
// the plane leave a wreck that falls out of the screen.
//
// The side it was created on picks the variant: one created left of the view arms the
// "!COLLISION!" text (and the submarine and plane the warning flash) as its box nears the
// view's left edge.
#pragma once
#include "enemies/template.h"

namespace game {

struct crossing_hazard : enemy_template {
    int left = 0;         // 1: the left-entry variant
    int first = 0;        // credit coins shaken loose by hits so far, two at most
    double firstleft = 0; // drawn frames left to show the collision warning text
    int machs = 1;        // 1 until the warning flash has been made

    void step() override;
    void draw() override;

protected:
    // How one hazard differs from the carrier.
    struct hazard_kind {
        bool zone_vertical = true;   // the zone also needs T < y < B
        double dash = 14, dash_span = 0;           // from the right: -(dash + random 0..span + d + brask/100)
        double dash_left = 12, dash_left_span = 0; // left-entry: +(dash_left + random 0..span + ...)
        enum class exhaust { none, always, above_25 } engine = exhaust::always;
        bool frame_rule = true;      // frame 1 on a hit frame or in Brask mode, else 0
        bool text = true;            // shows "!COLLISION!"
        bool flash = false;          // makes the warning flash when the warning arms
        double points = 300, points_per_d = 0;
        bool two_coins = false;      // else a coin and a capsule
        bool pack = false;           // an explosion pack at death
        enum class leaves { nothing, boat, plane } wreck = leaves::nothing;
    };
    virtual const hazard_kind& kind() const = 0;

    // Start values: the variant from the side of the view, the approach speed, the hit points.
    void begin_hazard(double hp_formula);

    virtual void turn() {}
    virtual double dash_speed();
    virtual void on_contact() {}  // besides the contact rules, on every contact frame
    virtual void on_hit() {}      // besides the shot rules, on every hit frame
    virtual void after_shot() {}  // between the shot test and the death test
    virtual void on_death() {}    // debris besides the drops

private:
    void dash();
    void contact_test();
    void shot_test();
    void die();
    void outside_rules();
    void warning_text() const;
};

// The carrier: the heaviest; it turns as it dashes once the core level is above 1.
struct o_foe_carrier_3 : crossing_hazard {
    void create() override;

protected:
    const hazard_kind& kind() const override;
    void turn() override;
};

// Asteroid and ice block: tumbling rocks at a dash speed drawn anew every frame; a ram knocks
// them up or down.
struct tumbling_rock : crossing_hazard {
    double randangle = 0;  // spin, degrees a frame

protected:
    void turn() override { image_angle += randangle; }
    void on_contact() override;
    virtual void shatter(int n) = 0;  // debris pieces
};

struct o_foe_astroids : tumbling_rock {
    void create() override;

protected:
    const hazard_kind& kind() const override;
    void on_contact() override;
    void on_hit() override;
    void on_death() override;
    void shatter(int n) override;
};

// The ice block's weight sets its size, its hit points and how much it drags; pressed against
// another enemy it nearly stops and wears away.
struct o_foe_ice : tumbling_rock {
    double gewicht = 0;  // weight g

    void create() override;

protected:
    const hazard_kind& kind() const override;
    double dash_speed() override;
    void on_contact() override;
    void on_hit() override;
    void after_shot() override;
    void on_death() override;
    void shatter(int n) override;
};

// The submarine dashes at any height; the plane keeps to the view's.
struct o_uboot : crossing_hazard {
    void create() override;

protected:
    const hazard_kind& kind() const override;
};

struct o_plane : crossing_hazard {
    void create() override;

protected:
    const hazard_kind& kind() const override;
};

// ---- wrecks ------------------------------------------------------------------------------------

// A wreck falls out of the screen, swept ever faster to the left; the plane's also shrinks,
// turns and smokes. It hurts nothing, pays nothing and is not hit.
struct wreck : eng::instance {
    int left = 0;  // 1: left by a left-entry hazard; it faces right

    void create() override;
    void step() override;

protected:
    virtual bool burning() const { return false; }  // the plane's: shrinks, turns, smokes
};

struct o_ubootdown : wreck {};
struct o_ubootdown_left : wreck {
    void create() override;
};
struct o_planedown : wreck {
protected:
    bool burning() const override { return true; }
};
struct o_planedown_left : wreck {
    void create() override;

protected:
    bool burning() const override { return true; }
};

}  // namespace game
