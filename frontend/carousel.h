// The planet carousel of the world select: one node per world, o_world0 (the tutorial) to
// o_world7. The selected world's planet glides to the view's centre, largest and in front; the
// others line up left and right in world order, smaller, fainter and further back the further
// they lie, crowding together at the edges. Each shows whether its world is locked (with the
// E-cores held and needed), under enemy activity, or cleared. Everything happens as the nodes
// are drawn; they have no step of their own.
#pragma once
#include <string>

#include "engine/instance.h"
#include "engine/types.h"

namespace game {

// A node's slot: its offset from the view's centre and its depth, by k = world - selection.
struct carousel_slot {
    double offset;
    double depth;
};
carousel_slot carousel_slot_for(int k);

struct planet_node : eng::instance {
    std::string status;
    eng::colour statuscolor = eng::c_white;
    double movex = 0;
    double size = 1;
    double sizespeed = 0, planetspeed = 0;

    void draw() override;

    virtual int worldid() const = 0;
    // The E-cores the world needs (the world gate's thresholds).
    double required() const;

protected:
    virtual void status_now();
    virtual double text_lift() const { return 20; }  // the text's bottom edge above the origin
};

template <int W>
struct world_node : planet_node {
    int worldid() const override { return W; }
};

// The tutorial's planet: never locked, and a press on it while it is selected starts the tutorial.
struct o_world0 : world_node<0> {
    void draw() override;
    void mouse_pressed() override;

protected:
    void status_now() override;
    double text_lift() const override { return 0; }
};

using o_world1 = world_node<1>;
using o_world2 = world_node<2>;
using o_world3 = world_node<3>;
using o_world4 = world_node<4>;
using o_world5 = world_node<5>;
using o_world6 = world_node<6>;
using o_world7 = world_node<7>;

void register_carousel(eng::registry& r);

}  // namespace game
