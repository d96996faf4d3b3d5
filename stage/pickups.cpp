/*
 * Moves the pickups and bonus balls, decides when the craft has touched them and pays out the
 * result. Capsules fix their kind in create; the shared capsule::step homes them in, and on
 * collection collect_kind applies the kind's effect to the global state g and creates its notice.
 * Coins and bonus balls have steps of their own and write straight into g. Contact is polled in
 * step, and where a type has a col field, that counts down the delay before contact takes effect.
 */
#include "stage/pickups.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/groups.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "stage/effects.h"
#include "stage/notices.h"
#include "stage/overload.h"
#include "stage/player.h"

namespace game {

namespace {

// Level data places it in stage rooms; the balls remove themselves, without reward, on it.
constexpr named_type foe_remover{"o_foe_remover"};

struct pickup_sounds {
    eng::sound_id powerup, braskmode, rocket, repair, overload, razorpad, coin;
    pickup_sounds() {
        const eng::asset_db& a = eng::assets();
        powerup = a.sound("voc_powerup");
        braskmode = a.sound("voc_braskmode");
        rocket = a.sound("voc_rocket");
        repair = a.sound("fx_repair");
        overload = a.sound("voc_overload");
        razorpad = a.sound("s_razorpad");
        coin = a.sound("fx_coin");
    }
};
const pickup_sounds& snd() {
    static pickup_sounds s;
    return s;
}

double view_left() { return eng::view_x(); }
double view_right() { return eng::view_x() + eng::view_w(); }

// The gap between this pickup's box and the craft's, 0 while they overlap.
double gap_to_craft(const eng::instance& i) { return i.distance_to_object(eng::oid<o_player>()); }

// Contact is tested against o_playercol, while gap_to_craft measures to o_player, so a gap of 0
// does not by itself mean contact.
bool touches_craft(const eng::instance& i) { return i.place_meeting(i.x, i.y, eng::oid<o_playercol>()); }

// The contact delay: a first frame of contact only arms the pickup; a later one collects it.
bool collects_now(const eng::instance& i, double& col) {
    if (!touches_craft(i)) return false;
    // From 1, the first contact leaves 0 and the next one collects. A frame without contact does
    // not restore col, so the contacts need not be consecutive.
    if (col >= 1) {
        col -= 1;
        return false;
    }
    return true;
}

// Whether the instance's box lies wholly outside the room.
bool outside_room(const eng::instance& i) {
    eng::rect b = i.bbox();
    if (b.empty()) b = {i.x, i.y, i.x, i.y};
    const eng::runtime& r = eng::rt();
    return b.right < 0 || b.bottom < 0 || b.left > r.room_width() || b.top > r.room_height();
}

// The spin of a coin: the width narrows to -limit and widens back, by step a frame.
void flip(eng::instance& i, int& dreh, double limit, double step) {
    // With limit 1 and step 0.1 a sweep from 1 to -1 takes 20 frames. Repeated steps of 0.1 do not
    // sum exactly, hence the approximate comparisons at both ends.
    if (dreh == 0) {
        i.image_xscale -= step;
        if (eng::approx_le(i.image_xscale, -limit)) dreh = 1;
    } else {
        i.image_xscale += step;
        if (eng::approx_ge(i.image_xscale, limit)) dreh = 0;
    }
}

void burst_blue(const eng::instance& i, int n) {
    fx_burst(g.zprt_playerblue, g.zprt_playerblue_em, i.x - 10, i.x + 10, i.y - 10, i.y + 10, n);
}

// An energy pickup fills the bar; the one that finds it full raises the core level instead,
// and what was in the bar is spent on the level, never carried over.
void energy(double x, double y) {
    // The test stops one short of the maximum: with playerenergymax 10, a bar at 8 goes to 9, and
    // the pickup that finds 9 raises the level and resets the bar to 0.
    if (g.playerenergy < g.playerenergymax - 1) {
        g.playerenergy += 1;
        eng::instance_create<o_draw_exp>(x, y);
        return;
    }
    g.playerlevel += 1;
    g.skillpoints += 1;
    g.playerenergy = 0;
    eng::instance_create<o_xdraw_levelup>(x, y);
}

}  // namespace

double scroll_speed() { return 2 + g.brask / 150; }

pickup_kind kind_for_roll(double roll) {
    static constexpr pickup_kind by_roll[] = {pickup_kind::spread, pickup_kind::brask,    pickup_kind::power,
                                              pickup_kind::rocket, pickup_kind::repair,   pickup_kind::overload,
                                              pickup_kind::spread, pickup_kind::power};
    // The range check comes before the cast, so a negative or too large roll falls through to
    // energy instead of indexing outside the table. Spread and power each hold two of the eight
    // slots.
    if (roll >= 0 && roll < std::size(by_roll)) return by_roll[std::size_t(roll)];
    return pickup_kind::energy;
}

void collect_kind(pickup_kind k, double x, double y, bool with_sound) {
    eng::sound_id voice = eng::no_resource;
    switch (k) {
        case pickup_kind::spread:
            if (g.spread < 10) g.spread += 1;
            eng::instance_create<o_draw_newgun>(x, y);
            voice = snd().powerup;
            break;
        // With braskmax 300 and braskup 100, a counter at 350 goes to 450, while one at 400 falls
        // back to 300.
        case pickup_kind::brask:
            // Charges add up to a point; past it a charge only sets the counter back to its base.
            if (g.brask < g.braskmax + g.braskup) g.brask += g.braskup;
            else g.brask = g.braskmax;
            eng::instance_create<o_draw_braskmode>(x, y);
            voice = snd().braskmode;
            break;
        case pickup_kind::power:
            if (g.powerup < g.powermax) g.powerup += 1;
            eng::instance_create<o_draw_power2>(x, y);
            voice = snd().powerup;
            break;
        case pickup_kind::rocket:
            if (g.rocketup < 10) g.rocketup += 1;
            g.rocketcd = 2;  // the bigger salvo follows at once
            eng::instance_create<o_draw_rocket>(x, y);
            voice = snd().rocket;
            break;
        case pickup_kind::repair:
            g.repair += 1;
            // The maximum rises before the refill is capped, so 95 of 100 becomes 101 of 101.
            g.playerhpmax += 1;
            g.playerhp = std::min(g.playerhp + 20, g.playerhpmax);
            eng::instance_create<o_draw_hp>(x, y);
            voice = snd().repair;
            break;
        case pickup_kind::overload:
            // A free blast: the charge it adds is not the one it uses.
            g.overload += 1;
            // o_overload reads g.overload in its create, so the raise above already lengthens this
            // blast by a frame.
            eng::instance_create<o_overload>(x, y);
            eng::instance_create<o_draw_overload>(x, y);
            voice = snd().overload;
            break;
        case pickup_kind::energy:
            energy(x, y);
            break;
    }
    if (with_sound) play_sound(voice);
}

// ---- capsules ---------------------------------------------------------------------------------

void capsule::show_kind() {
    image_speed = 0;
    // Relies on the enum's order matching the sprite's frames; reordering pickup_kind would also
    // change what o_powerupx's roll gives.
    image_index = int(kind);
}

void capsule::step() {
    // A slow pull toward a point 100 px above the craft. It lasts only where nothing below sets a
    // new motion, as for o_coiny outside its band.
    if (outside_room(*this)) {
        if (const o_player* c = craft()) move_towards_point(c->x, c->y - 100, 1);
    }
    // Tested before the band, so contact counts even where the capsule does not home.
    if (collects_now(*this, col)) {
        collect();
        return;
    }
    if (!in_band()) {
        outside_band();
        return;
    }
    const o_player* c = craft();
    if (!c) {
        destroy();
        return;
    }
    // In the band the capsule homes at any distance; nearness or maingun 2 only raises the speed
    // from 4 to 20.
    speedy = (gap_to_craft(*this) < g.collectrange || g.maingun == 2) ? 20 : 4;
    move_towards_point(c->x, c->y, speedy);
    if (int n = burst(); n > 0) fx_burst(g.prt_portal, g.prt_portal_em, x - 30, x + 30, y - 30, y + 30, n);
    if (eng::approx_lt(image_yscale, 1.6)) {
        image_xscale += 0.02;
        image_yscale += 0.02;
    }
}

void capsule::collect() {
    if (const o_player* c = craft()) eng::instance_create<o_screenfx>(c->x, c->y);
    collected();
    g.coinscollected += 1;
    g.kombo += 1;
    g.kombosum += 50 + 10 * g.difficulty;
    destroy();
}

void o_coiny::create() {
    // The coin comes whatever the roll says about the capsule.
    eng::instance_create<o_dollar>(x, y);
    roll = eng::irandom_range(0, g.chancepot + 4);
    // Keeps the capsule only on rolls below chance + 2, so a larger chancepot makes it rarer.
    // Energy needs a roll of at least 8 and thus a chance above 6.
    if (roll >= g.chance + 2) {
        destroy();
        return;
    }
    kind = kind_for_roll(roll);
    show_kind();
}

bool o_coiny::in_band() const { return x > view_left() - 50 && x < view_right() + 50; }

int o_coiny::burst() const { return g.tavfps > 25 ? int(g.details * 8) : 0; }

void o_coiny::collected() { collect_kind(kind, x, y, true); }

void o_powerupx::create() {
    eng::instance_create<o_dollar>(x, y);
    roll = eng::irandom_range(0, 3);
    // The roll is cast straight to the enum, so 0 to 3 give spread, brask, power or rocket;
    // repair, overload and energy do not come from this roll.
    kind = pickup_kind(int(roll));
    show_kind();
}

bool o_powerupx::in_band() const { return x < view_right(); }

void o_powerupx::outside_band() {
    hspeed = -2;
    vspeed = 0;
}

void o_powerupx::collected() {
    collect_kind(kind, x, y, true);
    play_sound(snd().razorpad);
}

// Replaces o_powerupx::create without calling it, so no coin comes with this capsule.
void o_colonizeup::create() {
    colonized = 0;
    for (int w = 0; w <= 7; ++w) colonized += g.colonize.at(w, 2).num();
    if (colonized == 0) {
        destroy();
        return;
    }
    // Each facility narrows the roll toward its two winning numbers.
    roll = eng::irandom_range(colonized, 8);
    // With 1 facility two of the rolls 1 to 8 win; with 7 both possible rolls win, and with 8 the
    // result is always spread.
    if (roll == 7) {
        kind = pickup_kind::power;
    } else if (roll == 8) {
        kind = pickup_kind::spread;
    } else {
        destroy();
        return;
    }
    show_kind();
}

void o_colonizeup::collected() {
    collect_kind(kind, x, y, false);
    play_sound(snd().razorpad);
}

// ---- credit coin ------------------------------------------------------------------------------

void o_dollar::create() {
    roll = eng::irandom_range(0, 10);
    // Rolls 7 to 10, four of eleven, spawn another coin that rolls again, so one request yields
    // 11/7 or about 1.6 coins on average.
    if (roll > 6) eng::instance_create<o_dollar>(x, y);
    set_alarm(1, 20);
    hspeed = -scroll_speed();
}

void o_dollar::alarm(int n) {
    if (n == 1) flyto = 1;
}

void o_dollar::step() {
    if (outside_room(*this)) hspeed = -scroll_speed();
    if (x < view_left() - 200) {
        destroy();
        return;
    }
    // Until the coin has come this far in, it only drifts: no steering, no collecting, no drawing.
    if (x >= view_right() + 30) return;
    inside = 1;
    if (g.tavfps > 25) burst_blue(*this, 10);
    const o_player* c = craft();
    if (!c) {
        destroy();
        return;
    }
    if (flyto == 1) {
        if (gap_to_craft(*this) < g.collectrange || g.maingun == 2) {
            speedy = 16;
            move_towards_point(c->x, c->y, speedy);
        } else {
            hspeed = -5;
            vspeed = 0;
        }
    }
    flip(*this, dreh, 1, 0.1);

    // Coins that came out of one point spread apart a pixel a frame.
    const eng::object_id coins = eng::oid<o_dollar>();
    if (place_meeting(x + 1, y, coins)) x -= 1;
    if (place_meeting(x - 1, y, coins)) x += 1;
    if (place_meeting(x, y + 1, coins)) y -= 1;
    if (place_meeting(x, y - 1, coins)) y += 1;

    // No contact delay: the first touch collects, even before flyto allows steering.
    if (touches_craft(*this)) collect();
}

void o_dollar::draw() {
    if (inside == 1) draw_self();
}

void o_dollar::collect() {
    play_sound(snd().coin);
    g.kombosum += 40 + 10 * g.difficulty;
    g.kombocd = g.kombocdmax;  // keeps the combo open without raising it
    const double a = g.playerlevel + 2 * g.difficulty;
    // At level 10 and difficulty 2, a is 14, so the coin pays from cashmin + 14 to cashmax + 21.
    g.cash += eng::irandom_range(g.cashmin + a, g.cashmax + 1.5 * a);
    destroy();
}

// ---- bonus coin -------------------------------------------------------------------------------

void o_dollar_bonus::create() {
    col = 1;
    dreh = 0;
    image_yscale = 1.5;
}

void o_dollar_bonus::step() {
    if (collects_now(*this, col)) {
        collect();
        return;
    }
    const double l = view_left(), r = view_right();
    // Three zones: within 20 px of the view the coin rushes at 25 or homes at 11, more than 50 px
    // left of it the coin is destroyed, and elsewhere it drifts left at 4.
    if (x > l - 20 && x < r + 20) {
        burst_blue(*this, 1);
        flip(*this, dreh, 1.5, 0.3);
        if (const o_player* c = craft()) {
            if (gap_to_craft(*this) < 20) move_towards_point(c->x, c->y, 11);
            else hspeed = -25;
        }
    } else if (x < l - 50) {
        destroy();
    } else {
        hspeed = -4;
    }
}

void o_dollar_bonus::collect() {
    play_sound(snd().coin);
    g.kombo += 1;
    g.kombosum += 10 * g.difficulty;
    g.kombocd = g.kombocdmax;
    g.cash += eng::irandom_range(g.cashmin, g.cashmax);
    destroy();
}

// ---- bonus balls ------------------------------------------------------------------------------

void bonus_ball::create() {
    col = 5;
    dreh = 0;
    image_speed = 0;
    image_index = 0;
    roll = eng::irandom_range(0, 10);
    if (roll > 6) eng::instance_create<o_dollar>(x, y);
}

void bonus_ball::step() {
    // The lookup by name can yield no_object, so that is ruled out before the collision test.
    if (eng::object_id rm = foe_remover.id(); rm != eng::no_object && place_meeting(x, y, rm)) {
        destroy();
        return;
    }
    const look b = ball();
    if (!(x > view_left() - 200 && x < view_right() + 200)) {
        hspeed = -b.speed_out;
        vspeed = 0;
        return;
    }
    hspeed = -b.speed_in;
    vspeed = 0;
    burst_blue(*this, 10);
    if (dreh == 0) {
        image_xscale -= 0.1, image_yscale -= 0.1;
        if (eng::approx_le(image_yscale, 0.4)) dreh = 1;
    } else {
        image_xscale += 0.1, image_yscale += 0.1;
        if (eng::approx_ge(image_yscale, 1)) dreh = 0;
    }
    if (!contact()) {
        image_index = 0;
        return;
    }
    // Contact has to use up col before the ball is spent: o_bonusball goes 5, 2.5, 0 and bursts on
    // the third contact. Time out of contact does not refill it.
    if (col > 0) {
        col -= b.wear;
        image_index = 1;
        return;
    }
    spent();
    destroy();
}

bool o_bonusball::contact() const {
    // Shots wear the ball down just as the craft does, and both touching in one frame still count
    // once.
    return touches_craft(*this) || place_meeting(x, y, eng::oid<o_pshot_parent>());
}

void o_bonusball::spent() {
    eng::instance_create<o_fx_metal>(x, y);
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_expblu>(x, y);
    g.kombo += 1;
    g.kombosum += 100;
}

// Player shots do not wear this ball down.
bool o_bonusfailball::contact() const { return touches_craft(*this); }

void o_bonusfailball::spent() {
    eng::instance_create<o_fx_metal>(x, y);
    eng::instance_create<o_fx_red>(x, y);
    g.playerhp -= 10;  // Brask mode gives no cover from the hazard ball
    g.kombo = 0;
}

void register_pickups(eng::registry& r) {
    r.add<o_coiny>("o_coiny");
    r.add<o_powerupx>("o_powerupx");
    r.add<o_colonizeup>("o_colonizeup");
    r.add<o_dollar>("o_dollar");
    r.add<o_dollar_bonus>("o_dollar_bonus");
    r.add<o_bonusball>("o_bonusball");
    r.add<o_bonusfailball>("o_bonusfailball");
}

}  // namespace game
