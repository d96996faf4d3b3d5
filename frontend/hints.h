// The hint panels: paged pop-ups that explain a situation as the player meets it. Each holds the
// overlay flag at 1 from its creation, freezes the room 20 frames later and shows its pages in
// the hint-panel frame, one every 300 frames or at each press; after the last page (a press, or
// 30 frames after its timer) it thaws the room and removes itself.
//
// All but the bonus-stage hint show once: a panel whose once-flag is already set removes itself
// at its creation and changes nothing; otherwise it sets the flag as it opens. The flags reach
// the save file with the next save that something else makes. Five stand in their rooms; the
// no-lives hints come from the room controller's tick while the craft has been lost twice.
#pragma once
#include <span>

#include "engine/types.h"
#include "frontend/planet_panel.h"

namespace game {

// What a member shows and how it differs from the others.
struct hint_def {
    std::span<const panel_page> pages;
    double margin = 3;              // the box's bottom margin, in units
    const char* left_icon = nullptr;
    const char* right_icon = nullptr;
    bool left_icon_stretched = false;  // the left icon drawn 40 x 50 pixels
    bool presses_from_creation = false;
    bool keeps_stop = false;        // leaves `stop` at 1 when it closes
};

struct hint_panel : paged_panel {
    int readynow = 0;  // presses count from the first page on

    static constexpr int freeze_alarm = 0;
    static constexpr int close_alarm = 1;
    static constexpr int page_alarm = 2;

    void create() override;
    void alarm(int n) override;
    void global_pressed() override;
    void draw_gui() override;

    virtual const hint_def& def() const = 0;

protected:
    // The member's creation test; a member that passes sets its once-flag here.
    virtual bool opens() = 0;
    // What a press on the last page does before the panel closes.
    virtual void last_press() {}

private:
    eng::sprite_id left_icon_ = eng::no_resource, right_icon_ = eng::no_resource;
    void close();
};

// Every time: the bonus stage and its combo balls. Counts presses from its creation.
struct o_tut_bonusstage : hint_panel {
    const hint_def& def() const override;

protected:
    bool opens() override { return true; }
};

// Once (`tutdone2`): the brain ship and its spider drones.
struct o_tut_spiderdrons : hint_panel {
    const hint_def& def() const override;

protected:
    bool opens() override;
};

// Once (`tutdone4`), and only from the seventh creation in a run (`tutcount`): rating the game
// and the free-credit offers. A press on its last page opens the store's rating dialog.
struct o_tut_rate : hint_panel {
    const hint_def& def() const override;

protected:
    bool opens() override;
    void last_press() override;
};

// Once (`tutdone1`): how to change the fire mode, and that the craft needs upgrades.
struct o_tut_reminder : hint_panel {
    const hint_def& def() const override;

protected:
    bool opens() override;
};

// Once (`hintson` 0 to 1): the hangar's features and the starting gift.
struct o_tut_hangar : hint_panel {
    const hint_def& def() const override;

protected:
    bool opens() override;
};

// Once, after the hangar introduction (`hintson` 1 to 2): what to do when a stage is too hard.
struct o_tut_nolives : hint_panel {
    const hint_def& def() const override;

protected:
    bool opens() override;
};

// The question and answers of the rating dialog.
inline constexpr const char* rate_question = "Do you like to rate Drakmoor Kestrix now?";
inline constexpr const char* rate_yes = "Okay!";
inline constexpr const char* rate_no = "Not Today!";

void register_hints(eng::registry& r);

}  // namespace game
