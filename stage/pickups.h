// What destroyed enemies leave behind: the power-up capsule o_coiny with its drop roll, the
// tutorial's capsule o_powerupx, the colony bonus o_colonizeup, the credit coin o_dollar, and
// the bonus stages' coin o_dollar_bonus, target ball o_bonusball and hazard ball
// o_bonusfailball. A creator gives only a position: `eng::instance_create<o_coiny>(x, y)`.
//
// Capsules and coins fly to the craft once it is near, and from anywhere in the view in fire
// mode 2; collecting them feeds the combo and the stage counts of the results screen.
#pragma once
#include "engine/instance.h"

namespace game {

// The stage scrolls left at this many px per frame; Brask mode speeds it up.
double scroll_speed();

// The seven things a capsule can carry; its sprite frame shows the kind.
enum class pickup_kind { spread, brask, power, rocket, repair, overload, energy };

// The kind a power-up capsule carries for its drop roll (8 and above: energy).
pickup_kind kind_for_roll(double roll);

// Pays one capsule of a kind: its effect, its notice at (x, y) and, when asked, its voice.
void collect_kind(pickup_kind k, double x, double y, bool with_sound);

// A capsule: flies to the craft once inside its band, grows, and is collected on its second
// frame of contact with the craft's hit body (the first only arms it).
struct capsule : eng::instance {
    double roll = 0;
    double col = 1;     // contact delay: frames of contact still to pass before collection
    double speedy = 1;  // the last homing speed
    pickup_kind kind = pickup_kind::spread;

    void step() override;

protected:
    // Flight outside the band: the power-up capsule keeps its motion; the tutorial's capsule
    // and the colony bonus drift in from the right.
    virtual bool in_band() const = 0;
    virtual void outside_band() {}
    virtual int burst() const = 0;   // portal particles a frame
    virtual void collected() = 0;    // what the kind does, with this capsule's sounds
    void show_kind();                // fixes the frame at the kind, animation stopped

private:
    void collect();
};

struct o_coiny : capsule {
    void create() override;

protected:
    bool in_band() const override;
    int burst() const override;
    void collected() override;
};

struct o_powerupx : capsule {
    void create() override;

protected:
    bool in_band() const override;
    void outside_band() override;
    int burst() const override { return 20; }
    void collected() override;
};

struct o_colonizeup : o_powerupx {
    double colonized = 0;  // colony facilities built, 0 to 8
    void create() override;

protected:
    void collected() override;
};

// The credit coin: drifts for 20 frames, then steers to the craft when it is near (or in fire
// mode 2) and otherwise slides off to the left; coins push each other apart by single pixels.
struct o_dollar : eng::instance {
    double roll = 0;    // chain roll: above 6 another coin comes out of the same point
    int flyto = 0;      // 1 once the coin may steer
    int inside = 0;     // 1 once the coin has come within the view's right edge + 30: drawn
    int dreh = 0;       // flip direction: 0 narrowing, 1 widening
    double speedy = 1;

    void create() override;
    void step() override;
    void draw() override;
    void alarm(int n) override;

private:
    void collect();
};

// The bonus stages' coin: rushes left past the craft and is caught only when it comes close.
struct o_dollar_bonus : eng::instance {
    double col = 1;
    int dreh = 0;

    void create() override;
    void step() override;

private:
    void collect();
};

// The bonus stages' balls: they rush through the view, pulsing, and react to contact.
struct bonus_ball : eng::instance {
    double col = 5;  // points left
    double roll = 0;
    int dreh = 0;    // pulse direction: 0 shrinking, 1 growing

    void create() override;
    void step() override;

protected:
    struct look {
        double speed_in, speed_out;  // leftward speed inside and outside the band
        double wear;                 // points a frame of contact takes
    };
    virtual look ball() const = 0;
    virtual bool contact() const = 0;  // this frame's contact
    virtual void spent() = 0;          // what the ball does when its points are gone
};

// Bursts on its third frame of contact with the craft or a player shot: combo, no credits.
struct o_bonusball : bonus_ball {
protected:
    look ball() const override { return {25, 4, 2.5}; }
    bool contact() const override;
    void spent() override;
};

// Hurts the craft on its sixth frame of contact, Brask mode or not, and ends the combo.
struct o_bonusfailball : bonus_ball {
protected:
    look ball() const override { return {15, 2, 1}; }
    bool contact() const override;
    void spent() override;
};

void register_pickups(eng::registry& r);

}  // namespace game
