/*
 * Turns the selected world into a stage that can be started. The arrows write the selection to
 * cell [0, 0] of stagesystem; the mission button reads it back on every step, works out g.worldmax
 * from the E-cores, and sets its label, its frame and the room to prepare from the two. A press
 * then starts that room if the gate is open. The patrol button shows the same selection but goes
 * to one fixed room without asking the gate.
 */
#include "frontend/worldselect.h"

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "stage/dialogs.h"
#include "stage/player.h"
#include "stage/stage_end.h"

namespace game {

namespace {

struct select_assets {
    eng::font_id f001 = eng::assets().font("fnt001");
    eng::sprite_id bonusball = eng::assets().sprite("sp_bonusball");
    eng::sprite_id medalie = eng::assets().sprite("sp_medalie");
    eng::sprite_id menubg = eng::assets().sprite("sp_menubg");
    eng::sound_id staubsauger = eng::assets().sound("s_staubsauger_loop");
};
// The assets are looked up together at the first call and kept, so none of it runs during static
// initialisation.
const select_assets& sa() {
    static select_assets a;
    return a;
}

// The E-cores that open worlds 3 to 7; worlds 0 to 2 need none.
constexpr double gate_thresholds[] = {3, 6, 10, 14, 18};

// A caption under or over a button: opaque white in the button font, also before it has faded in.
void caption(double x, double y, const char* text) {
    gfx::set_font(eng::font_id(g.buttonfont));
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    const eng::colour w = eng::c_white;
    gfx::draw_text_colour(x, y, text, w, w, w, w, 1);
    // Alignment is shared drawing state; left and top are put back for the next text.
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

}  // namespace

// ---- the world gate and the stage start ---------------------------------------------------------

double ecores_needed(int w) { return w >= 3 && w <= 7 ? gate_thresholds[w - 3] : 0; }

// The thresholds rise, so the first one missed ends the search: 7 E-cores pass 3 and 6 but not 10,
// which gives world 4. The bound w < 7 matters, because ecores_needed(8) is 0 and would let the
// search run on.
int world_gate(double ecore) {
    int w = 2;
    while (w < 7 && ecore >= ecores_needed(w + 1)) ++w;
    return w;
}

// Compares with the stored g.worldmax, so it is as fresh as the last world_gate() result written
// there. A debug run opens every world.
bool world_open(double w) { return w <= g.worldmax || g.zdebug > 0; }

// The room the mission starts: the tutorial in world 0, else the world's current stage.
eng::room_id selected_stage_room() {
    // World 0 has to branch off first, as its cell [0, 0] holds the selection and not a stage. For
    // the others two lookups follow: with world 3 at stage 2, stagesystem [3, 0] gives 2 and
    // stagesys2 [3, 2] gives the room.
    const double w = current_world();
    if (w == 0) return eng::rt().find_room("room_tutorial");
    return eng::room_id(g.stagesys2.at(w, g.stagesystem.at(w, 0).num()).num());
}

// Does not ask the gate itself; for the mission button, press_open() does that.
void start_selected_world() { eng::rt().room_goto(selected_stage_room()); }

void o_worldselect::create() { g.stop = 1; }

// ---- mission button -----------------------------------------------------------------------------

void o_xbut_worlds::create() {
    g.playerhp = g.playerhpmax;
    std_button::create();
    // The button may be gone after std_button::create(), and then it must not offer the dialog.
    if (!alive()) return;
    // Offered once a launch: `levelup` is not saved.
    if (g.skillpoints > 0 && g.levelup < 1) {
        eng::instance_create<o_levelup>(x, y);
        g.levelup += 1;
    }
}

void o_xbut_worlds::refresh() {
    worldlocal = current_world();
    stagelocal = g.stagesystem.at(worldlocal, 0).num();
    // World 0 keeps its 0: its stage cell is the selection itself.
    if (worldlocal > 0 && stagelocal == 0) {
        // A world selected for the first time moves from stage 0 to 1, so selected_stage_room()
        // below looks up a real stage.
        g.stagesystem.at(worldlocal, 0) += 1;
    }
    // Has to come before the world_open() calls below, which compare with this value.
    g.worldmax = world_gate(g.ecore);
    mission = worldlocal == 0 ? "TUTORIAL " : "START ";
    butname = mission + shown_number(worldlocal) + " - " + shown_number(stagelocal);
    frame = world_open(worldlocal) ? 7 : 4;
    // The stage this button would start begins drawing its pictures now, so starting it only
    // uploads them.
    if (world_open(worldlocal)) {
        const eng::room_id r = selected_stage_room();
        // prepared remembers the room last handed over, so the preparation is asked for when the
        // target changes and not on every step.
        if (r != prepared) eng::rt().prepare_room(prepared = r);
    }
}

void o_xbut_worlds::step() {
    // Comes first so that the base step works with this step's label, frame and gate.
    refresh();
    std_button::step();
}

bool o_xbut_worlds::press_open() const { return world_open(worldlocal); }

void o_xbut_worlds::action() { start_selected_world(); }

void o_xbut_worlds::draw() {
    // Leaves before the caption and the icon too, so they vanish together with the button.
    if (holdit <= -5) return;
    std_button::draw();
    caption(x, y + 60, "Main Mission");
    gfx::draw_sprite_ext(sa().bonusball, 0, x - 126, y, 0.5, 0.5, 0, eng::c_white, alpha);
}

// ---- ORBIT PATROL -------------------------------------------------------------------------------

void o_xbut_patrol::create() {
    std_button::create();
    // Worked out once, 16 times g.tavraster above the view's bottom edge; step() applies it while
    // o_playerdown exists.
    posy = eng::view_y() + eng::view_h() - 16 * g.tavraster;
}

void o_xbut_patrol::step() {
    butname = "ORBIT PATROL " + shown_number(current_world());
    if (eng::instance_exists<o_playerdown>()) y = posy;
    std_button::step();
}

void o_xbut_patrol::action() { eng::room_goto("room_stage_random"); }

void o_xbut_patrol::key_press(int key) {
    if (key == eng::vk_escape || key == eng::vk_back) destroy();
}

void o_xbut_patrol::draw() {
    if (holdit <= -5) return;
    std_button::draw();
    caption(x, y - 60, "Random Space");
    gfx::draw_sprite_ext(sa().medalie, 0, x + 126, y, 0.5, 0.5, 0, eng::c_white, alpha);
}

// ---- selector arrows ----------------------------------------------------------------------------

void world_arrow::create() {
    // With the animation halted, the frame changes just where the press and the release set it.
    image_speed = 0;
    image_index = 0;
    size = eng::platform_type() == eng::platform::windows ? 1 : 3;
    // A negative horizontal scale flips the picture, so one drawing can point both ways.
    image_xscale = mirrored() ? -1 : 1;
    image_yscale = size;
    image_alpha = opacity();
}

void world_arrow::mouse_pressed() {
    if (eng::instance_exists<o_player>()) {
        // The display ship flies out and back as the next or previous wing type.
        g.changeside = step_by() > 0 ? 0 : 1;
        g.changeship = 1;
    } else {
        // The selection wraps round: 7 + 1 becomes 0, and 0 - 1 becomes 7. Locked worlds can be
        // selected as well; the gate is asked at the mission button.
        double w = current_world() + step_by();
        if (w > 7) w = 0;
        if (w < 0) w = 7;
        g.stagesystem.at(0, 0) = w;
    }
    image_index = 1;
    if (sounds() && sa().staubsauger != eng::no_resource) audio::play(sa().staubsauger, 0, false);
}

void world_arrow::mouse_released() { image_index = 0; }

void world_arrow::draw() {
    if (sprite_index != eng::no_resource)
        gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, 0, eng::c_white, opacity());
    // Without a label the drawing ends here, before the font and the alignment are touched.
    const char* text = label();
    if (!text) return;
    gfx::set_font(sa().f001);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    const eng::colour b = eng::c_black, w = eng::c_white;
    // The black copy, 2 right and 2 up, goes first so that the white text lies over it.
    gfx::draw_text_colour(x + 2, y - 2, text, b, b, b, b, 1);
    gfx::draw_text_colour(x, y, text, w, w, w, w, 1);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

void o_xbut_changeworld::create() {
    world_arrow::create();
    depth = eng::room_is("room_colonize") ? 30 : -100;
}

// ---- the old mission area -----------------------------------------------------------------------

void o_xbut_world2::create() {
    alpha = 0;
    set_alarm(demo_alarm, std_button::demo_period);
}

// Keeps g.worldmax in step with the E-cores, as refresh() does for the mission button.
void o_xbut_world2::step() { g.worldmax = world_gate(g.ecore); }

void o_xbut_world2::alarm(int n) {
    if (n != demo_alarm) return;
    // An alarm runs out once, so it is armed again here to repeat the demo every demo_period
    // frames.
    set_alarm(demo_alarm, std_button::demo_period);
    fire_mode_demo_step();
}

void o_xbut_world2::draw() {
    if (eng::approx_lt(alpha, 1)) alpha += 0.01;
    const double vx = eng::view_x(), vy = eng::view_y();
    // Starting 40 in and taking 80 off the size leaves a border of 40 on all four sides: a view
    // 960 wide gets a backdrop of 880.
    gfx::draw_sprite_stretched_ext(sa().menubg, 0, vx + 40, vy + 40, vx + eng::view_w() - 80, vy + eng::view_h() - 80,
                                   eng::c_white, alpha);
}

void register_worldselect(eng::registry& r) {
    r.add<o_worldselect>("o_worldselect");
    r.add<o_xbut_worlds>("o_xbut_worlds");
    r.add<o_xbut_patrol>("o_xbut_patrol");
    r.add<o_xbut_worldright>("o_xbut_worldright");
    r.add<o_xbut_worldleft>("o_xbut_worldleft");
    r.add<o_xbut_changeworld>("o_xbut_changeworld");
    r.add<o_xbut_world2>("o_xbut_world2");
}

}  // namespace game
