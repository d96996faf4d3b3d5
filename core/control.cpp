#include "core/control.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/game_state.h"
#include "core/groups.h"
#include "core/named_type.h"
#include "core/room_flow.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "stage/effects.h"

namespace game {

namespace {

constexpr named_type craft{"o_player"};
constexpr named_type tutorial_guide{"o_tut_basics"};
constexpr named_type bonus_marker{"o_bonusstage_anker"};
constexpr named_type ship_selector{"o_xbut_selectwing"};
constexpr named_type stage_target{"o_target"};
constexpr named_type bonus_target{"o_target_bonus"};
constexpr named_type patrol_generator{"o_randomstage"};
constexpr named_type nolives_hints{"o_tut_nolives"};
constexpr named_type shockring{"obj_effects_shockring"};

constexpr std::array<std::string_view, 9> menu_rooms{
    "room_chooseworld", "room_menu",     "room_options", "room_skilltree", "room_shop",
    "room_shop_armor",  "room_colonize", "room_hangar",  "room_credits"};

// The voice cues and the shot pictures, looked up once a run.
struct control_assets {
    eng::sound_id gerausch, autsch;
    double rail1, rail_up, plasma1, plasma_up;
    control_assets() {
        auto& a = eng::assets();
        gerausch = a.sound("voc_gerausch");
        autsch = a.sound("voc_autsch");
        rail1 = a.sprite("sp_shot_rail1");
        rail_up = a.sprite("sp_shot_rail2");
        plasma1 = a.sprite("sp_shot_plasma1");
        plasma_up = a.sprite("sp_shot_plasma2");
    }
};
const control_assets& ca() {
    static control_assets a;
    return a;
}

// Bought count of a store row; durable items count as owned at exactly 1.
double count(int row) { return g.buyed.at(row, 0).num(); }
bool owned(int row) { return count(row) == 1; }

bool world_cleared(int w) {
    return g.stagesystem.at(w, 4).num() == 1 && g.stagesystem.at(w, 5).num() == 1 &&
           g.stagesystem.at(w, 6).num() == 1;
}

// Whether the achievement of row i has earned its post.
bool achievement_due(int i) {
    switch (i) {
        case 1: return g.cash > 99999;
        case 2: return g.items > 0;
        case 3: return g.items > 9;
        case 4: return count(21) >= 1 || count(22) >= 1 || count(23) >= 1 || count(24) >= 1;
        case 6: return g.killstotal > 99;
        case 7: return g.killstotal > 999;
        case 8: return g.cash > 999999;
        case 9: return g.playerlevel > 1;
        case 10: return g.playerlevel > 4;
        case 11: return g.playerlevel > 9;
        default: return i >= 12 && i <= 18 && world_cleared(i - 11);
    }
}

}  // namespace

bool is_menu_room(std::string_view room) {
    return std::find(menu_rooms.begin(), menu_rooms.end(), room) != menu_rooms.end();
}

void o_control::create() {
    menu_room_ = is_menu_room(eng::room_name());

    if (stage_target.exists() || eng::instance_exists<o_boss_parent>() || bonus_target.exists() ||
        patrol_generator.exists())
        eng::instance_create<o_music>(x, y);
    if (eng::platform_type() == eng::platform::windows) shockring.create(x, y);
    set_alarm(tick_alarm, tick_period);

    lochp = g.playerhp;
    locnrg = g.playerenergy;
    localcash = g.cash;
    scorecount = g.score;
    kombolocal = 0;
    warning = 0;
    menu = 0;
    movey = 0;
    movemod = 0;
    speedmod = 1;
    disw10 = g.disw / 10;
    critroll = 0;

    // The derived values hold from the room's start, before anything placed after the
    // controller reads them at its creation: also in the first room after the start-up, which
    // no earlier controller has derived them for.
    derive();
    // Every room start, menu rooms too: a level gained in a stage counts from here on.
    g.playerdmg = g.playerdmg_init;
    g.kombototal = 0;
    g.kombocd = 60;
    g.kills = 0;
    g.powerup = g.powerup_init;
    g.rocketup = g.rocketup_init;

    register_touch_keys();
}

void o_control::step() {
    localcash = g.cash;
    if (g.playerhp > g.playerhpmax) g.playerhp = g.playerhpmax;
    if (g.playerhp < g.playerhpmax / 3 && warning == 0) {
        eng::instance_create<o_fx_warning>(x, y);
        warning = 1;
    }
    combo();
    brask_and_parallax();
    voice_cues();
    derive();
    roll_damage_number();
    resume_from_pause();
    frame_rate_watch();
}

void o_control::combo() {
    if (g.kombo > kombolocal) {
        g.kombocd = g.kombocdmax;
        kombolocal = g.kombo;
    }
    if (g.kombocd > 0) {
        if (g.kombo > g.kombomax) g.kombomax = g.kombo;
        g.kombototal = std::round(g.kombosum * (1 + g.kombo / 10));
        g.kombocd -= 1;
    } else {
        // The window has run out: a pool gathered without a kill is dropped, not banked.
        if (g.kombo > 0) g.score += g.kombototal;
        kombolocal = 0;
        g.kombo = 0;
        g.kombosum = 0;
        g.kombototal = 0;
    }
}

void o_control::brask_and_parallax() {
    if (menu_room_) {
        if (g.brask > 0) g.brask -= 1;
        return;
    }
    eng::runtime& r = eng::rt();
    const double b0 = g.brask;
    if (eng::instance* c = craft.first()) {
        movey = std::min(c->y, eng::view_h() + 100);
        const bool tutorial = tutorial_guide.exists();
        if (tutorial) {
            movemod = 6;
            speedmod = 2.4;
        } else {
            movemod = 2;
            speedmod = bonus_marker.exists() ? 4 : 2;
        }
        if (tutorial) {
            r.layer(1).y = -movey / (movemod * 3.5);
            r.layer(2).y = 80 - movey / (movemod * 3);
            r.layer(4).y = 150 - movey / (movemod * 2.5);
            r.layer(6).y = 200 - movey / (movemod * 2);
            r.layer(7).y = 450 - movey / (movemod * 2);
            r.layer(7).hspeed = -(38.4 + b0 / 10);
        } else {
            r.layer(1).y = -movey / (movemod * 4);
            r.layer(3).y = 250 - movey / (movemod * 3);
            r.layer(5).y = 400 - movey / (movemod * 2);
            r.layer(7).y = 660 - movey / (movemod * 1);
            r.layer(7).hspeed = -(20 * speedmod + b0 / 5);
        }
    }
    if (g.brask > 0) g.brask -= 1;
    // The near layers fade out under Brask mode; from 150 frames up they are gone, not negative.
    const double a = std::clamp(1 - g.brask / 150, 0.0, 1.0);
    r.layer(2).alpha = a;
    r.layer(6).alpha = a;
    const double s = speedmod, b = g.brask;
    r.layer(1).hspeed = -(2 * s + b / 30);
    r.layer(3).hspeed = -(10 * s + b / 15);
    r.layer(5).hspeed = -(16 * s + b / 10);
}

void o_control::voice_cues() {
    if (g.playerenergy != locnrg) {
        if (ca().gerausch != eng::no_resource) audio::play(ca().gerausch, 1, false);
        locnrg = g.playerenergy;
    }
    // The reference is taken on the first step, once the room's craft has refilled the hull,
    // so a stage start is not greeted with an "ouch".
    if (!hull_seen_) {
        hull_seen_ = true;
        lochp = g.playerhp;
    }
    if (g.playerhp != lochp) {
        if (ca().autsch != eng::no_resource && !audio::is_playing(ca().autsch)) audio::play(ca().autsch, 1, false);
        lochp = g.playerhp;
    }
}

void o_control::derive() {
    if (!ship_selector.exists()) {
        g.shot1sprite = g.buyed.at(40, 1).num();
        g.shot2sprite = g.buyed.at(40, 2).num();
    }
    g.playerdmg_init = 12 + g.playerlevel;

    g.playerenergymax = 19 + g.playerlevel * g.playerlevel;
    g.cashmin = 2 * (g.cashmin_init + g.playerlevel + 2 * g.difficulty);
    g.cashmax = 2 * (g.cashmax_init + 2 * g.playerlevel + 5 * g.difficulty);

    // Only the best armour item counts.
    const double item = owned(19) ? 48 : owned(17) ? 35 : owned(14) ? 23 : owned(11) ? 12 : 0;
    const double formation = owned(13) && g.maingun == 1 ? 20 : 0;
    g.armor = g.skillsystem.at(0, 0).num() + item + formation + g.playerlevel;
    g.skillsystem.at(0, 3) = g.armor;
    g.skillsystem.at(2, 3) = 5 + g.overload + g.bombspeed;  // the bomb value the skill table keeps

    g.meleedmg = 1 + 0.2 * count(12) + 0.4 * count(16) + 0.6 * count(18);

    const double d = g.difficulty, w = current_world();
    // Past 100 points of armour and level an enemy hit would heal the craft: it does nothing.
    g.foedmg = std::max(0.0, (6 + d) / 100 * (100 - (g.armor + g.playerlevel)));
    // A period read from a damaged save must still be a period.
    g.dif_foeshotcd = std::max(1.0, 80 - (5 * d + w));
    g.foebulletspeed = 5 + d + w / 2;

    derive_store_records();

    if (owned(55)) g.rocketup_init = 4;
    else if (owned(53)) g.rocketup_init = 2;
    else if (owned(51)) g.rocketup_init = 1;
    g.rocketspeed = 20 + g.skillsystem.at(1, 0).num() + 4 * count(52) + 8 * count(54);
    g.rocketcd_init = std::max(1.0, 50 - 3 * g.rocketup);
}

void o_control::roll_damage_number() {
    // What the damage numbers show, not what is dealt.
    eng::rng& fx = eng::fx_rng();
    critroll = fx.random(100);
    const double p = g.playerdmg;
    if (critroll < g.critchance) {
        g.crit = 1;
        g.playerdmgnow = std::round(fx.range(2 * p + g.playerdmgmin, 3 * p) + g.playerdmgmax);
    } else {
        g.crit = 0;
        g.playerdmgnow = std::round(fx.range(p / 2 + g.playerdmgmin, 1.5 * p) + g.playerdmgmax);
    }
}

void o_control::derive_store_records() {
    int drone = 0;
    for (int k = 39; k >= 31; --k)
        if (owned(k)) {
            drone = k - 30;
            break;
        }
    g.buyed.at(30, 0) = drone;
    g.buyed.at(30, 1) = drone;

    // The record only ever moves up to the upgraded shots; the level-1 items change the shot
    // itself and leave the record alone.
    if (owned(44) || owned(47)) g.buyed.at(40, 1) = ca().rail_up;
    else if (owned(41)) g.shot1sprite = ca().rail1;
    if (owned(45) || owned(48)) g.buyed.at(40, 2) = ca().plasma_up;
    else if (owned(42)) g.shot2sprite = ca().plasma1;
}

void o_control::frame_rate_watch() {
    g.tavfps = eng::rt().fps();
    if (g.tavfps < 20 && g.details > 1) g.details -= 1;
}

void o_control::alarm(int n) {
    if (n != tick_alarm) return;
    if (g.achievements == 1 && g.autologin == 1) {
        post_achievements();
        set_alarm(tick_alarm, tick_period);
    }
    for (int w = 0; w <= 7; ++w) g.cash += g.colonize.at(w, 1).num();
    if (g.died == 2) nolives_hints.create(x, y);
}

void o_control::post_achievements() {
    static constexpr int rows[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (int i : rows) {
        if (g.achy.at(i, 0).num() != 0 || !achievement_due(i) || !eng::gs_available()) continue;
        eng::gs_post_achievement(g.achy.at(i, 1).text(), 100);
        g.achy.at(i, 0) = 1;
    }
}

void o_control::room_end() {
    release_touch_keys();
    destroy();
}

}  // namespace game
