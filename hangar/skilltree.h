// The skill tree's six buttons: ARMOR, MISSLES and BOMBS on the left, RAILGUN, PLASMA and LASER
// on the right (their picture turned round). A press spends one skill point on one level of its
// skill, up to level 10. Only the ARMOR and MISSLES levels act in play, through the room
// controller's armour and rocket speed; the others are shown and saved.
#pragma once
#include <string>

#include "engine/instance.h"

namespace game {

struct skill_button : eng::instance {
    int itemno = 0;  // the skill's row of the skill table
    std::string titel;

    enum frame { frame_points = 0, frame_no_points = 1, frame_maxed = 2 };
    static constexpr double max_level = 10;

    void create() override;
    void mouse_pressed() override;
    void draw() override;

    double level() const;
    // The frame by the rule of the button's column.
    int frame_now() const;
    // "Lvl " and the level, as last drawn.
    const std::string& level_line() const { return level_line_; }

protected:
    skill_button(int row, bool right) : itemno(row), right_(right) {}

private:
    bool right_;
    double shown_level_ = -1;
    std::string level_line_;
};

struct o_skills_L_armor : skill_button { o_skills_L_armor() : skill_button(0, false) {} };
struct o_skills_L_missles : skill_button { o_skills_L_missles() : skill_button(1, false) {} };
struct o_skills_L_bombs : skill_button { o_skills_L_bombs() : skill_button(2, false) {} };
struct o_skills_R_railgun : skill_button { o_skills_R_railgun() : skill_button(3, true) {} };
struct o_skills_R_plasma : skill_button { o_skills_R_plasma() : skill_button(4, true) {} };
struct o_skills_R_laser : skill_button { o_skills_R_laser() : skill_button(5, true) {} };

void register_skilltree(eng::registry& r);

}  // namespace game
