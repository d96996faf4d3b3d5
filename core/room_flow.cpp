/*
 * Moves the game from room to room. Registration ties object names to their types; a fader then
 * darkens the view step by step and asks the engine for the room its target() gives at that
 * moment. The stage music and the loading pause work beside the faders: the music keeps its place
 * in the track order in the shared state g, so it carries on from one o_music to the next, while
 * the pause holds the other instances inactive until its count runs out.
 */
#include "core/room_flow.h"

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"

namespace game {

namespace {

// Slot 0 only fills the place, so that a world number from 1 to 6 is its own index; bonus_room
// turns 0 away before indexing.
constexpr const char* bonus_rooms[7] = {"", "room_stage_bonus", "room_stage_bonus2", "room_stage_bonus3",
                                        "room_stage_bonus4", "room_stage_bonus5", "room_stage_bonus6"};

}  // namespace

void register_room_flow(eng::registry& r) {
    // The enum value is the row index, for the name here and for the room in rc_fader, so
    // fade_targets must keep the order of fade_to.
    r.add<o_rc_stageselect>(fade_targets[int(fade_to::stageselect)].object);
    r.add<o_rc_hangar>(fade_targets[int(fade_to::hangar)].object);
    r.add<o_rc_colonize>(fade_targets[int(fade_to::colonize)].object);
    r.add<o_rc_titel>(fade_targets[int(fade_to::titel)].object);
    r.add<o_rc_skills>(fade_targets[int(fade_to::skills)].object);
    r.add<o_rc_items>(fade_targets[int(fade_to::items)].object);
    r.add<o_rc_shop>(fade_targets[int(fade_to::shop)].object);
    r.add<o_rc_shipselect>(fade_targets[int(fade_to::shipselect)].object);
    r.add<o_rc_bonus>("o_rc_bonus");
    r.add<o_rc_restart>("o_rc_restart");
    r.add<o_music>("o_music");
    r.add<o_loading>("o_loading");
    r.add<o_skipper>("o_skipper");
}

void register_room_flow_codes(eng::runtime_hooks& h) {
    // The pass-through room: flush the texture memory (Windows Phone keeps its own) and move on.
    h.room_codes["room_flush"] = [] {
        if (eng::platform_type() != eng::platform::winphone) eng::texture_flush();
        eng::room_goto_next();
    };
}

// ---- faders ---------------------------------------------------------------------------------------

void fader::create() { alpha = 0; }

void fader::step() {
    if (left_) return;
    // Ten steps of 0.1 fall short of 1 by a rounding error: compare with the tolerance, so the
    // veil is complete on the tenth step and the room changes on the eleventh.
    if (eng::approx_lt(alpha, 1)) {
        alpha += 0.1;
        return;
    }
    // Set before the request, so a further step of this fader cannot ask for the room again.
    left_ = true;
    eng::room_goto(target());
}

void fader::draw() {
    const eng::view_def& v = eng::rt().view(eng::rt().current_view());
    gfx::set_colour(eng::c_black);
    gfx::set_alpha(std::min(alpha, 1.0));
    gfx::draw_rectangle(v.x - 500, v.y - 500, v.x + v.w + 500, v.y + v.h + 500, false);
    // The alpha is shared drawing state: left as it was, it would fade whatever is drawn next.
    gfx::set_alpha(1);
}

std::string_view bonus_room(int world) {
    if (world >= 1 && world <= 6) return bonus_rooms[world];
    return fade_targets[int(fade_to::stageselect)].room;
}

std::string_view o_rc_bonus::target() const { return bonus_room(int(current_world())); }

// Replaces the fading step altogether, so alpha stays 0 and target() is not consulted.
void o_rc_restart::step() {
    if (left_) return;
    left_ = true;
    eng::room_restart();
}

// ---- stage music ----------------------------------------------------------------------------------

void o_music::create() {
    // The old loop must stop before g.audio is overwritten, since its id is kept there.
    eng::sound_id now = eng::sound_id(g.audio);
    if (audio::is_playing(now)) audio::stop(now);
    int k = int(g.audioplayed);
    if (k < 0 || k > 7) k = 0;
    eng::sound_id track = eng::assets().sound(stage_tracks[k]);
    g.audio = track;
    audio::play(track, 1, true);
    // With audioplayed at 7, m_stage8 plays and 0 is stored, so the next o_music starts m_stage1.
    g.audioplayed = k == 7 ? 0 : k + 1;
}

// ---- loading pause and game restart -----------------------------------------------------------

void o_loading::create() {
    loadingmax = 100;
    loading = 100;
    eng::instance_deactivate_all(this);
}

void o_loading::step() {
    // The step that empties the bar lets the room go: 100 frames held, not one more.
    if (loading > 0) loading -= 1;
    if (loading > 0) return;
    // Wakes what create() put to sleep; without this the room would stay frozen once the pause is
    // gone.
    eng::instance_activate_all();
    destroy();
}

void o_loading::draw() {
    static const eng::sprite_id frame = eng::assets().sprite("sp_hpbar1");
    static const eng::sprite_id bar = eng::assets().sprite("sp_laserblue2");
    static const eng::sprite_id veil = eng::assets().sprite("sp_abdunkeln");
    const eng::view_def& v = eng::rt().view(eng::rt().current_view());
    const double bx = v.x + v.w / 2 - 200, by = v.y + v.h / 2;
    gfx::draw_sprite_stretched(frame, 0, bx, by, 400, 25);
    // The width follows the count: with loading at 25 of 100 the bar is 100 of its 400 wide.
    gfx::draw_sprite_stretched_ext(bar, 0, bx, by, 400 * loading / loadingmax, 25, eng::c_teal, 1);
    gfx::draw_sprite_ext(veil, 0, v.x, v.y, v.w, v.h, 0, eng::c_white, 0.6);
}

void o_skipper::create() { eng::game_restart(); }

}  // namespace game
