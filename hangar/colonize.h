// The colony screen: credits turned into buildings on the worlds' planets. The screen shows one
// world at a time (the selector arrows step it); each world builds Settlers, then Habitat, then
// Facility, once its three stages are cleared (the tutorial world always can). The buildings
// show, and can be bought, only once the airlock has been tapped open. Settlers pay 5
// experience at once and launch a settler ship that flies to the planet, shrinks and vanishes
// in a flash; each Habitat pays a credit at every colony income tick of the room controller;
// Facilities make the colony bonus pickup likelier in stages.
#pragma once
#include <string>

#include "engine/instance.h"

namespace game {

// The shown world: the campaign's current world, which the screen's HANGAR parks at 0.
double colony_world();
// Whether world w may build: all three stages cleared, or the tutorial world.
bool colony_ready(double w);

// The airlock: closed on every entry ("-TAP TO START-"); a tap opens it and it moves away once.
struct o_schleuse : eng::instance {
    int doit = 1;  // 1 until it starts to move

    void create() override;
    void mouse_pressed() override;
    void step() override;
    void draw() override;
};

// The planet of the shown world, with "ready" or "enemy activity" beneath while no settler ship
// is in flight.
struct o_planetcolonize : eng::instance {
    double world = 0;
    double worldscore = 0;  // stages cleared, 3 for the tutorial world
    const char* status = "";
    eng::colour colorx = eng::c_white;

    void create() override;
    void step() override;
    void draw() override;
};

// A colony building of the shown world. Its state is worked out as it draws; a tap buys it only
// when that state was buildable.
struct colony_building : eng::instance {
    int butid = 0;
    const char* des = "";
    const char* des2 = "";
    double price = 0;
    const char* pricedes = "";
    double world = 0;
    int status = 0;  // 0 not buildable, 1 buildable, 3 built; 2 just bought (Settlers only)

    enum state { not_buildable = 0, buildable = 1, just_bought = 2, built = 3 };

    void create() override;
    void mouse_pressed() override;
    void draw() override;

    // The state by the colony table, the airlock, the balance and the world's clears.
    int work_out_state() const;

protected:
    colony_building(int id, const char* title, const char* yield, double cost, const char* done)
        : butid(id), des(title), des2(yield), price(cost), pricedes(done) {}
    virtual void buy();

private:
    std::string price_text_;
};

struct o_build0 : colony_building {
    o_build0() : colony_building(0, "Settlers", "+EXP+", 7800, "ready") {}
    void draw_gui() override;

protected:
    void buy() override;

private:
    double shown_cash_ = -1;
    std::string cash_line_;
};

struct o_build1 : colony_building {
    o_build1() : colony_building(1, "Habitat", "+INCOME+", 12050, "inhabited") {}
};

struct o_build2 : colony_building {
    o_build2() : colony_building(2, "Facility", "+ITEMS+", 58200, "operational") {}
};

// The settler ship: flies its path towards the planet with its engines flickering, then after 90
// frames shrinks away over 199 frames and vanishes in a pale flash, its world's Settlers built.
struct o_settlers : eng::instance {
    double world = 0;
    int go = 0;  // 0 flying, 1 shrinking

    static constexpr int launch_alarm = 0;

    void create() override;
    void step() override;
    void alarm(int n) override;
};

void register_colonize(eng::registry& r);

}  // namespace game
