// The options screen's own settings: the difficulty label and button, haptics (Android), the
// game-service auto-login button and checkbox, and the OPTIONS button that leads to the screen
// and remembers where it was pressed. The music, damage-number and details buttons, which the
// pause menu shows too, stand on the screen beside them.
#pragma once
#include <string>

#include "frontend/button.h"

namespace game {

// The difficulty's name, "EASY" to "INSANE"; an unknown value reads as "NORMAL".
const char* difficulty_name(double difficulty);

// A member whose label follows a global: refreshed at creation and every frame, rebuilt only
// when the value has changed.
struct value_label_button : std_button {
    void create() override;
    void step() override;

protected:
    virtual double watched() const = 0;
    virtual std::string label_for(double v) const = 0;
    void refresh();

private:
    double shown_ = -1;
    bool made_ = false;
};

// "DIFFICULTY n/6", n running from 1 to 6 with the difficulty.
struct o_xbut_mode_diftitel : value_label_button {
protected:
    double watched() const override;
    std::string label_for(double v) const override;
};

// Steps the difficulty, wrapping from INSANE to EASY; its colour warns of the harder ones.
// Escape or the Back key takes it away.
struct o_xbut_difficulty : value_label_button {
    void key_press(int key) override;

protected:
    double watched() const override;
    std::string label_for(double v) const override;
    void action() override;
    int frame_now() const override;
};

// Haptics on or off (Android only). A long run of presses within one visit pays a hidden
// grant instead of toggling.
struct o_xbut_hapitcs : value_label_button {
    int presses = 0;  // toggles made since the button appeared
    static constexpr int grant_after = 20;  // the grant comes once more toggles than this were made

protected:
    double watched() const override;
    std::string label_for(double v) const override;
    void action() override;
};

// AUTO-LOGIN or OFFLINE (iOS and Android): whether the game signs in to the game service by
// itself. Saved with the next save.
struct o_xbut_autologin : value_label_button {
protected:
    double watched() const override;
    std::string label_for(double v) const override;
    void action() override;
};

// The auto-login checkbox: a tap toggles the setting and saves at once.
struct o_check : eng::instance {
    int frame = 0;  // 0 ticked, 1 empty
    std::string label;
    void create() override;
    void mouse_pressed() override;
    void draw() override;

private:
    void refresh();
};

// OPTIONS: to the options screen at once, remembering the room to come back to.
struct o_xbux_menuoptions : std_button {
protected:
    void action() override;
};

void register_options_screen(eng::registry& r);

}  // namespace game
