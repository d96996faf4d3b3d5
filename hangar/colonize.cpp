/*
 * Runs the colony screen through objects that meet in the global game state: the airlock flag, the
 * cash, the stage clears and the colony table. A tap on the airlock raises its flag, and from then
 * on the buildings appear and can become buildable. A building works out its state while drawing,
 * and a later tap acts on that stored state. Buying writes the colony table and takes the price,
 * so the next draw finds the building there. Settlers also send off a ship, which runs on an alarm
 * and then shrinks over its own steps until it removes itself.
 */
#include "hangar/colonize.h"

#include <array>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "hangar/hangar_draw.h"
#include "stage/effects.h"

namespace game {

namespace {

// The place in the name list is the world's number, so a world indexes its planet picture
// directly.
struct colony_assets {
    std::array<eng::sprite_id, 8> planets{};
    eng::path_id airlock_path, settler_path;
    colony_assets() {
        const eng::asset_db& a = eng::assets();
        static constexpr const char* names[8] = {"sp_world0_tutorial",  "sp_world1_earthx300",  "sp_world2_moon220",
                                                 "sp_world3_ice280",    "sp_world4_sand",       "sp_world5_water350",
                                                 "sp_world6_darkmoon210", "sp_world7_fire400"};
        for (std::size_t w = 0; w < 8; ++w) planets[w] = a.sprite(names[w]);
        airlock_path = a.path("p_schleuse");
        settler_path = a.path("p_settlers");
    }
};
// Looked up on the first call and kept, so the asset database must be loaded before any object
// here asks for a sprite or path.
const colony_assets& ca() {
    static const colony_assets a;
    return a;
}

// Adds columns 4 to 6 of the world's row in the stage table. A sum of exactly 3 is taken as all
// cleared, which relies on a cleared stage being stored as 1.
double cleared_stages(double w) {
    return g.stagesystem.at(w, 4).num() + g.stagesystem.at(w, 5).num() + g.stagesystem.at(w, 6).num();
}

bool airlock_open() { return g.schleuseoffen == 1; }

}  // namespace

double colony_world() { return current_world(); }

bool colony_ready(double w) { return w == 0 || cleared_stages(w) == 3; }

// ---- airlock --------------------------------------------------------------------------------

void o_schleuse::create() {
    g.schleuseoffen = 0;
    doit = 1;
    image_speed = 0;
}

void o_schleuse::mouse_pressed() {
    hangar::play_once(hangar::assets().staubsauger);
    g.schleuseoffen = 1;
}

// Waits for the tap, then starts the path. Clearing doit, even when the path is missing, keeps the
// sound and the start from repeating on every later step.
void o_schleuse::step() {
    if (doit != 1 || g.schleuseoffen != 1) return;
    hangar::play_once(hangar::assets().razorpad);
    if (ca().airlock_path != eng::no_resource) path_start(ca().airlock_path, 10, eng::path_action::stop);
    doit = 0;
}

void o_schleuse::draw() {
    draw_self();
    // Leaves before font and alignment are touched, so there is nothing to put back on this way
    // out.
    if (airlock_open()) return;
    gfx::set_font(hangar::assets().fnt000b);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    hangar::text_over_copy(x, y + 20, "-TAP TO START-", 2, -2, eng::c_white, eng::c_black);
    // Alignment is shared drawing state; it goes back to left and top so that later texts aren't
    // shifted.
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// ---- planet ---------------------------------------------------------------------------------

void o_planetcolonize::create() {
    image_speed = 0;
    // One step at once gives the planet its sprite, status and colour before it is first drawn.
    step();
}

void o_planetcolonize::step() {
    world = colony_world();
    worldscore = world == 0 ? 3 : cleared_stages(world);
    if (worldscore == 3) {
        status = "ready";
        colorx = eng::c_aqua;
    } else {
        status = "enemy activity";
        colorx = eng::c_red;
    }
    // The range test guards the array index. For a world outside 0 to 7 the planet keeps the
    // sprite it had.
    if (world >= 0 && world <= 7) sprite_index = ca().planets[std::size_t(world)];
}

void o_planetcolonize::draw() {
    draw_self();
    if (eng::instance_exists<o_settlers>()) return;
    gfx::set_font(hangar::assets().fnt000b);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    hangar::text_over_copy(x, y + 10, status, 2, -2, eng::c_black, colorx);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// ---- buildings ------------------------------------------------------------------------------

void colony_building::create() {
    image_speed = 0;
    image_index = butid;
    // The price is fixed by the constructor, so its text is made once here instead of at every
    // draw.
    price_text_ = hangar::whole(price);
    world = colony_world();
    status = work_out_state();
}

// A building in the table counts as built whatever else holds. Otherwise the airlock must be open,
// the building before it must stand, the world must be ready and the cash must exceed the price.
// The comparison is strict: a Habitat at 12050 cannot be bought with 12050 credits, but can with
// 12051.
int colony_building::work_out_state() const {
    const double w = colony_world();
    if (g.colonize.at(w, butid).num() == 1) return built;
    // The first building has no predecessor, and the test for 0 also keeps column -1 from being
    // read.
    const bool before = butid == 0 || g.colonize.at(w, butid - 1).num() == 1;
    if (airlock_open() && g.cash > price && before) return colony_ready(w) ? buildable : not_buildable;
    return not_buildable;
}

void colony_building::mouse_pressed() {
    // Uses the state from the last draw, so what the player saw decides whether the tap buys.
    if (status == buildable) buy();
}

void colony_building::buy() {
    hangar::play_once(hangar::assets().razorpad);
    g.colonize.at(world, butid) = 1.0;
    g.cash -= price;
}

void colony_building::draw() {
    // World and state are refreshed before the airlock test, because the shown world can change
    // and a tap needs a current state even when nothing is drawn.
    world = colony_world();
    status = work_out_state();
    if (!airlock_open()) return;
    // The sprite holds the unbuilt pictures in frames 0 to 2 and the built ones three further on:
    // the Habitat goes from frame 1 to frame 4.
    const bool shows_built = status == built || status == just_bought;
    image_index = shows_built ? butid + 3 : butid;
    const double alpha = status == not_buildable ? 0.3 : 1;
    gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, 0, eng::c_white, alpha);
    gfx::set_font(hangar::assets().fnt000);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    hangar::text_over_copy(x - 10, y - 50, des, 2, -2, eng::c_black, eng::c_white);
    hangar::text_over_copy(x, y, des2, 2, -2, eng::c_black, eng::c_white);
    hangar::text_over_copy(x + 10, y + 50, shows_built ? std::string_view(pricedes) : price_text_, 2, -2,
                           eng::c_black, eng::c_white);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// Settlers pay their experience with no level test: a level-up waits for the next pickup in a
// stage. The world's flag is set at the tap, so its Habitat can follow while the ship flies.
void o_build0::buy() {
    g.playerenergy += 5;
    hangar::play_once(hangar::assets().razorpad);
    g.colonize.at(world, 0) = 1.0;
    g.cash -= price;
    eng::instance_create<o_settlers>(x, y);
    // Blocks a second tap before the next draw, and that draw then finds the flag in the table and
    // turns the state to built.
    status = just_bought;
}

// The colony credit line, whether or not the airlock is open. It stands on its point from
// above, in the gap under the controller's hull bar, over the experience bar there.
void o_build0::draw_gui() {
    // The text is rebuilt just when the balance changes. The remembered value starts at -1, so a
    // balance of 0 is still written on the first draw.
    if (g.cash != shown_cash_) {
        shown_cash_ = g.cash;
        cash_line_ = hangar::whole(g.cash) + "CR";
    }
    gfx::set_font(hangar::assets().fnt000s);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_bottom);
    hangar::text_over_copy(20, 50, cash_line_, 2, -2, eng::c_black, eng::c_white);
    gfx::set_valign(gfx::fa_top);
}

// ---- settler ship ---------------------------------------------------------------------------

void o_settlers::create() {
    // The ship starts at an offset from the planet; without a planet it stays where it was
    // created.
    if (eng::instance* planet = eng::instance_first(eng::oid<o_planetcolonize>())) {
        x = planet->x - 40;
        y = planet->y + 100;
    }
    // Kept from the launch on, so stepping the selector during the flight doesn't redirect the
    // landing to another world.
    world = colony_world();
    set_alarm(launch_alarm, 90);
    go = 0;
    if (ca().settler_path != eng::no_resource) path_start(ca().settler_path, 10, eng::path_action::stop);
    image_xscale = image_yscale = 1;
    image_speed = 0.8;
    hangar::play_once(hangar::assets().staubsauger);
}

void o_settlers::alarm(int n) {
    if (n != launch_alarm) return;
    hangar::play_once(hangar::assets().staubsauger);
    go = 1;
}

void o_settlers::step() {
    if (go == 0) {
        // The engines flicker over frames 0 to 18.
        if (image_index < 18) image_index += 1;
        else image_index = 0;
        return;
    }
    // The first shrinking step jumps to frame 18 from wherever the flicker stood, and the frames
    // count up from there.
    if (image_index < 18) image_index = 18;
    else image_index += 1;
    // The scale falls from 1 by 0.005 a step, so after 199 steps it stands at 0.005 and the next
    // step lands the ship. The approximate comparison allows for the rounding that the repeated
    // subtraction gathers.
    if (eng::approx_gt(image_xscale, 0.005)) {
        image_xscale -= 0.005;
        image_yscale -= 0.005;
        return;
    }
    eng::instance_create<o_fx_white>(x, y);
    // The purchase has already set this flag, so writing 1 again changes nothing in the normal
    // course.
    g.colonize.at(world, 0) = 1.0;
    hangar::play_once(hangar::assets().repair);
    destroy();
}

void register_colonize(eng::registry& r) {
    r.add<o_schleuse>("o_schleuse");
    r.add<o_planetcolonize>("o_planetcolonize");
    r.add<o_build0>("o_build0");
    r.add<o_build1>("o_build1");
    r.add<o_build2>("o_build2");
    r.add<o_settlers>("o_settlers");
}

}  // namespace game
