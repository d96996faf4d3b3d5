// The buttons that move the player between the title, the ship selection and the hangar and
// on to the world select, the skill tree, the colony screen and the store; BACK to the hangar;
// SAVE GAME; the debug button TAV CHEAT; the emblems beside STAGE SELECT and the credits
// display of the menu screens. Each button is a standard button: its row of the member table
// gives its model, timing, frame and removal rule, its class here what its press does.
#pragma once
#include "frontend/button.h"

namespace game {

// NEW GAME / CONTINUE on the title: to the ship selection; signs in to the game service on the
// way when auto-login is on (not on iOS, where the service signs in by itself).
struct o_but_new : std_button {
    void create() override;

protected:
    void fired() override;
    void action() override;
};

// CREDITS on the title: to the credits screen at once.
struct o_but_credits : std_button {
protected:
    void action() override;
};

// START on the ship selection: to the hangar. There it also shows the fire mode that the
// screen's demo has reached, as the letter of its wing formation.
struct o_but_start : std_button {
    void draw() override;

protected:
    void fired() override;
    void action() override;
};

// The letter of a fire mode: "A" rail, "B" plasma, "C" laser (also for a mode 3).
const char* firemode_letter(double maingun);

// STAGE SELECT on the hangar, CONTINUE on the ship selection: to the world select.
struct o_but_stageselect : std_button {
    void create() override;

protected:
    void action() override;
};

// The emblems of the skill tree and the upgrade store to either side of STAGE SELECT, which
// unfold upwards 10 frames after they appear.
struct o_draw_stageselect_options : eng::instance {
    double vscale = 0.1;
    bool growing = false;
    static constexpr double side = 248;
    void create() override;
    void alarm(int n) override;
    void draw() override;
};

// SKILLS: to the skill tree.
struct o_xbut_skills : std_button {
protected:
    void action() override;
};

// COLONIZE: to the colony screen. Its appearance also signs in to the game service where the
// service is used and the player is not signed in yet.
struct o_xbut_colonize : std_button {
    void create() override;

protected:
    void action() override;
};

// ITEMS: the store's items page, through its own fader.
struct o_xbut_itemshop : std_button {
protected:
    void fired() override;
    void action() override;
};

// BACK: to the hangar, from wherever it stands.
struct o_xbut_back : std_button {
protected:
    void action() override;
};

// TAV CHEAT (debug runs only): a strong player, straight into the last stage.
struct o_xbut_cheat : std_button {
protected:
    void action() override;
};

// SAVE GAME: saves the whole progress and goes on to the world select.
struct o_xbut_save : std_button {
protected:
    void action() override;
};

// The player's credits at the top left of a menu screen, in the current font.
struct o_cash_ui : eng::instance {
    void draw() override {}
    void draw_gui() override;

private:
    double shown_ = -1;  // the balance `text_` was made from
    std::string text_;
};

void register_nav_buttons(eng::registry& r);

}  // namespace game
