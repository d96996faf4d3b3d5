// The two "CHANGE" selectors. The ship selector `o_xbut_selectwing` steps the wing type: on the
// store's VIDOV page a press changes `chooseship` at once, elsewhere (the ship selection screen)
// it sends the display ship out to come back as the next type. It shows the previous, current
// and next types as pictures and the line "Type: n / m". The drone selector
// `o_xbux_selectdrone` steps through "none" and the nine drones on the store's DRONES page,
// white when owned and red when not, and puts a shown owned drone in the drone record.
// Both hold the overlay flag and keep their fire-mode demo running for good.
#pragma once
#include <string>

#include "frontend/button.h"

namespace game {

struct o_xbut_selectwing : std_button {
    void create() override;
    void draw() override;

    // The picture of wing type t: the base ships for 0 to 5, the wing slot record for 6 to 10.
    static eng::sprite_id type_picture(int t);
    // The three previews by the current type t: left, current, right.
    struct previews {
        eng::sprite_id left, current, right;
    };
    static previews previews_of(int t);

    bool store_mode() const { return store_mode_; }
    // The line above the button, "Type: " with the type and the number of types, as last drawn.
    const std::string& type_line() const { return type_line_; }

protected:
    void action() override;

private:
    bool store_mode_ = false;  // on the store page a press steps the type itself
    double shown_type_ = -1, shown_max_ = -1;
    std::string type_line_;
};

struct o_xbux_selectdrone : std_button {
    int n = 0;  // the drone shown, 0 ("none") to 9
    const char* name = "none";
    eng::colour colour = eng::c_white;

    void create() override;
    void step() override;
    void draw() override;

    static const char* drone_name(int n);

protected:
    void action() override;

private:
    void show();
};

void register_selectors(eng::registry& r);

}  // namespace game
