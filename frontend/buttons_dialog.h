// The buttons that the repair dialog, the pause menu and the results screen put up: RESTART,
// UPGRADES and HANGAR (HANGAR also stands on the world select, the store menu and the colony
// screen), and the results screen's LEADERBOARDS and ACHIEVEMENTS, which open the game
// service's own screens. Each is a standard button; its row of the member table gives its
// model, timing, frame and removal rule, and its class here gives what its press does.
#pragma once
#include "frontend/button.h"

namespace game {

// RESTART: the same room again from its start, through the restart fader.
struct o_but_restart2 : std_button {
protected:
    void action() override;
};

// UPGRADES: the store menu.
struct o_xbut_upgrade : std_button {
protected:
    void action() override;
};

// HANGAR: the hangar screen. The colony screen's own HANGAR parks the current world while the
// screen stands and puts it back by every way out: its press, and the end of the room however
// it is left (the pause menu's HANGAR, QUIT, RESTART or the back key). Its back key leaves for
// the title screen at once.
struct o_but_hangar : std_button {
    double saveworld = 0;
    void create() override;
    void step() override;
    void key_press(int key) override;
    void room_end() override;

protected:
    void fired() override;
    void action() override;

private:
    bool parked_ = false;  // holds the campaign's world in `saveworld`
    void unpark();
};

// LEADERBOARDS and ACHIEVEMENTS: a press asks for the game service's screen, which opens as
// soon as the service can show it; the request waits while it cannot.
struct service_screen_button : std_button {
    int showlead = 0;  // 1 while a request is waiting
    void create() override;
    void step() override;
    void async(const eng::async_event& e) override;

protected:
    void action() override;
    virtual void show() const = 0;

private:
    void serve();
};

struct o_xbut_leaderboards : service_screen_button {
protected:
    void show() const override;
};

struct o_xbut_achievements : service_screen_button {
protected:
    void show() const override;
};

void register_dialog_buttons(eng::registry& r);

}  // namespace game
