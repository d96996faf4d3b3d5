// The world select screen room_chooseworld, where every stage and every orbit patrol begins.
// The selection is the campaign's current world, cell [0, 0] of `stagesystem`: the selector
// arrows step it, the planet carousel and the planet panel follow it, and the mission button
// starts the current stage of the selected world while the world gate holds it open. The gate
// turns the E-cores into the highest startable world, `worldmax`.
//
// The arrows also stand where the display ship waits: there they send the ship out to come back
// as the next or previous wing type, and leave the world alone.
#pragma once
#include <string>

#include "engine/instance.h"
#include "frontend/button.h"

namespace game {

// The E-cores that open world w: none for worlds 0 to 2, then 3, 6, 10, 14 and 18.
double ecores_needed(int w);
// The highest world that can be started with e E-cores (2 to 7).
int world_gate(double ecore);
// Whether world w can be started now (under `worldmax`, or in a debug run).
bool world_open(double w);
// Starts the selected world at once: the tutorial for world 0, else its current stage's room.
void start_selected_world();

// Raises the overlay flag as the screen opens.
struct o_worldselect : eng::instance {
    void create() override;
};

// The mission button: "START w - s" ("TUTORIAL 0 - 0" for world 0); locked worlds show the red
// frame and ignore presses. Its creation refills the hull and offers the level-up dialog once a run.
struct o_xbut_worlds : std_button {
    double worldlocal = 0, stagelocal = 0;
    std::string mission = "START ";

    void create() override;
    void step() override;
    void draw() override;

protected:
    void action() override;
    bool press_open() const override;

private:
    void refresh();
    eng::room_id prepared = -1;  // the stage whose pictures are being drawn ahead
};

// ORBIT PATROL: the randomly built patrol stage, for any selected world; pinned above the
// bottom edge while a repair dialog stands.
struct o_xbut_patrol : std_button {
    double posy = 0;

    void create() override;
    void step() override;
    void draw() override;
    void key_press(int key) override;

protected:
    void action() override;
};

// A selector arrow: acts on the press, shows its pressed frame until a release over it.
struct world_arrow : eng::instance {
    double size = 1;  // height factor: three times as tall on phones

    void create() override;
    void mouse_pressed() override;
    void mouse_released() override;
    void draw() override;

protected:
    virtual int step_by() const = 0;  // +1 next, -1 previous
    virtual const char* label() const { return nullptr; }
    virtual double opacity() const = 0;
    virtual bool mirrored() const = 0;
    virtual bool sounds() const { return true; }
};

struct o_xbut_worldright : world_arrow {
protected:
    int step_by() const override { return 1; }
    const char* label() const override { return "NEXT"; }
    double opacity() const override { return 0.5; }
    bool mirrored() const override { return true; }
};

struct o_xbut_worldleft : world_arrow {
protected:
    int step_by() const override { return -1; }
    const char* label() const override { return "PREV"; }
    double opacity() const override { return 0.2; }
    bool mirrored() const override { return false; }
};

// The faint NEXT area: NEXT without a label or a sound; behind the planets on the colony screen.
struct o_xbut_changeworld : world_arrow {
    void create() override;

protected:
    int step_by() const override { return 1; }
    double opacity() const override { return 0.2; }
    bool mirrored() const override { return true; }
    bool sounds() const override { return false; }
};

// An older mission area that no code creates: where a room still places it, it never becomes a
// button; it keeps the world gate and the fire-mode demo running and fades in the menu backdrop.
struct o_xbut_world2 : eng::instance {
    double alpha = 0;
    static constexpr int demo_alarm = 11;

    void create() override;
    void step() override;
    void alarm(int n) override;
    void draw() override;
};

void register_worldselect(eng::registry& r);

}  // namespace game
