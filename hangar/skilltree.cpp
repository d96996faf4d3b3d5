/*
 * Draws the skill buttons and spends points on them, each button working on one row of the skill
 * table: column 0 holds the level, column 1 the title. A press writes the level and
 * `g.skillpoints`, and the next drawing reads both back, so a point spent on one button also
 * changes the frames of the others.
 */
#include "hangar/skilltree.h"

#include "core/game_state.h"
#include "engine/gfx/draw.h"
#include "hangar/hangar_draw.h"

namespace game {

double skill_button::level() const { return g.skillsystem.at(itemno, 0).num(); }

void skill_button::create() {
    image_speed = 0;
    image_angle = right_ ? 180 : 0;
    const cell& name = g.skillsystem.at(itemno, 1);
    titel = name.is_text() ? name.text() : std::string();
}

// One point, one level; a press without points or on a full skill changes nothing.
void skill_button::mouse_pressed() {
    // At level 9 with one point left, a press gives level 10 and 0 points; the next press fails
    // both tests.
    if (g.skillpoints > 0 && level() < max_level) {
        g.skillsystem.at(itemno, 0) = level() + 1;
        g.skillpoints -= 1;
    }
}

// Points to spend light every button, a full skill included; the right column has no maxed look.
int skill_button::frame_now() const {
    if (g.skillpoints > 0) return frame_points;
    if (!right_ && level() > 9) return frame_maxed;
    return frame_no_points;
}

void skill_button::draw() {
    image_index = frame_now();
    draw_self();
    // The level line is built again only when the level changes; -1 as the first shown level makes
    // the first drawing build it.
    if (level() != shown_level_) {
        shown_level_ = level();
        level_line_ = "Lvl " + hangar::whole(shown_level_);
    }
    const hangar::hangar_assets& a = hangar::assets();
    const double tx = right_ ? x + 20 : x - 20;
    gfx::set_halign(right_ ? gfx::fa_right : gfx::fa_left);
    gfx::set_valign(gfx::fa_middle);
    gfx::set_font(a.fnt000b);
    hangar::text_over_copy(tx, y - 15, titel, 2, -2, eng::c_black, eng::c_aqua);
    gfx::set_font(a.fnt000);
    hangar::text_over_copy(tx, y + 15, level_line_, 2, -2, eng::c_black, eng::c_white);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

void register_skilltree(eng::registry& r) {
    r.add<o_skills_L_armor>("o_skills_L_armor");
    r.add<o_skills_L_missles>("o_skills_L_missles");
    r.add<o_skills_L_bombs>("o_skills_L_bombs");
    r.add<o_skills_R_railgun>("o_skills_R_railgun");
    r.add<o_skills_R_plasma>("o_skills_R_plasma");
    r.add<o_skills_R_laser>("o_skills_R_laser");
}

}  // namespace game
