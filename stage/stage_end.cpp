#include "stage/stage_end.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game_state.h"
#include "core/groups.h"
#include "core/named_type.h"
#include "core/room_flow.h"
#include "core/save.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "frontend/buttons_dialog.h"
#include "stage/pickups.h"
#include "stage/player.h"

namespace game {

namespace {

constexpr named_type patrol_generator{"o_randomstage"};

struct results_assets {
    eng::sprite_id coin = eng::assets().sprite("sp_itemdollar");
    eng::font_id f000 = eng::assets().font("fnt000"), f000b = eng::assets().font("fnt000b"),
                 f001 = eng::assets().font("fnt001"), f002 = eng::assets().font("fnt002");
};
const results_assets& ra() {
    static results_assets a;
    return a;
}

bool touches_craft(const eng::instance& i) { return i.place_meeting(i.x, i.y, eng::oid<o_playercol>()); }

double view_right() { return eng::view_x() + eng::view_w(); }

// An achievement of this run, posted once where the game service is used and answers.
void post_achievement_once(int row) {
    if (g.achy.at(row, 0).num() != 0 || g.achievements != 1 || !eng::gs_available()) return;
    eng::gs_post_achievement(g.achy.at(row, 1).text(), 100);
    g.achy.at(row, 0) = 1;
}

// The stage boards are left alone in debug runs and where the game service is not used.
void post_board(int row, double value) {
    if (g.achievements != 1 || g.zdebug != 0 || !eng::gs_available()) return;
    eng::gs_post_score(g.board.at(row, 0).text(), value);
}

void homing_burst(const eng::instance& i) { fx_burst(g.zprt_screenfx1, g.zprt_screenfx1_em, i.x, i.y, 10); }

}  // namespace

std::string shown_number(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

const char* stage_rank(double bonus, double world) {
    const double o = 6 * world;
    if (bonus < 100 + o) return "E";
    if (bonus < 150 + o) return "D";
    if (bonus < 200 + o) return "C";
    if (bonus < 250 + o) return "B";
    if (bonus < 350 + o) return "A";
    return "S";
}

// ---- stage-clear target -----------------------------------------------------------------------

void o_target::create() {
    world = current_world();
    stage = g.stagesystem.at(world, 0).num();
    tspeed = 5;
    hspeed = -1;
}

void o_target::step() {
    if (!reached && touches_craft(*this)) {
        reach();
        return;
    }
    const o_player* c = craft();
    if (!c) return;
    if (x < view_right() + 200) {
        // It homes in ever faster: the craft cannot dodge the end of its stage.
        tspeed += 0.02;
        move_towards_point(c->x, c->y, tspeed);
        homing_burst(*this);
    } else {
        hspeed = -scroll_speed();
    }
}

void o_target::reach() {
    reached = true;
    eng::instance_create<o_fx_white>(x, y);
    world = current_world();
    bool tutorial = false;
    if (patrol_generator.exists()) {
        post_achievement_once(19);
    } else if (world == 0) {
        tutorial = true;
    } else if (g.stagesystem.at(world, stage + 3).num() == 0) {
        // A stage pays its E-core on its first clear only.
        g.ecore += 1;
        g.stagesystem.at(world, stage + 3) = 1;
        g.stagesystem.at(world, stage) = g.score - g.startscore;
    }
    eng::instance_create<o_scorecap>(x, y);
    // The results screen has taken world 0, so it records the tutorial into no world; the
    // campaign moves on to world 1 behind it.
    if (tutorial) g.stagesystem.at(0, 0) = 1;
}

// ---- bonus target -----------------------------------------------------------------------------

void o_target_bonus::create() {
    eimal = 1;
    hspeed = -1;
}

void o_target_bonus::step() {
    if (touches_craft(*this)) {
        eng::instance_create<o_fx_white>(x, y);
        if (current_world() == 0) {
            g.stagesystem.at(0, 0) = 1;
            post_achievement_once(20);
        }
        if (eimal == 1) {
            eng::instance_create<o_rc_stageselect>(x, y);
            eimal = 0;
        }
    }
    const o_player* c = craft();
    if (!c) return;
    if (x < view_right() + 200) {
        move_towards_point(c->x, c->y, 5);
        homing_burst(*this);
    } else {
        hspeed = -4;
    }
}

// ---- results screen ---------------------------------------------------------------------------

bool o_scorecap::in_patrol() const { return eng::room_is("room_stage_random"); }

void o_scorecap::create() {
    g.stop = 1;
    fx_clear(g.zprt_laser_em);  // the laser stops with the stage
    eng::instance_deactivate_all(this);

    const double l = eng::view_x(), t = eng::view_y(), w = eng::view_w(), h = eng::view_h();
    eng::instance_create<o_fx_bnw>(x, y);
    eng::instance_create<o_xbut_leaderboards>(l + w / 5, t + h / 2);
    eng::instance_create<o_xbut_achievements>(l + w - w / 5, t + h / 2);

    bank_open_combo();
    world = current_world();
    stage = g.stagesystem.at(world, 0).num();
    rows = {{{"Kills: ", g.kills, 10},
             {"PowerUps: ", g.coinscollected, 20},
             {"Bullets Absorbed: ", g.reflect, 30},
             {"Highest Combo: ", g.kombomax, 40},
             {"Bombed Bullets: ", g.score_bulletdollar, 50}}};
    bonus = 0;
    for (const row& r : rows) bonus += r.count;
    tally_step = 0;
    stepmax = 9;
    steptime = 60;
    ranking.clear();
    doit = 1;
    g.killstotal += g.kills;
    set_alarm(tally_alarm, 30);
}

// The freeze stops the controller's combo window, so a combo still open at the target would be
// lost to the stage: it is banked here by the controller's own rule.
void o_scorecap::bank_open_combo() {
    if (g.kombo > 0) {
        if (g.kombo > g.kombomax) g.kombomax = g.kombo;
        g.score += std::round(g.kombosum * (1 + g.kombo / 10));
    }
    g.kombo = 0;
    g.kombosum = 0;
    g.kombototal = 0;
}

void o_scorecap::alarm(int n) {
    if (n == leave_alarm) {
        leave();
        return;
    }
    if (n != tally_alarm) return;
    if (tally_step >= 0 && tally_step < int(rows.size())) {
        // A row's credits come at once; its points count up over its turn.
        const row& r = rows[std::size_t(tally_step)];
        g.cash += r.count;
        steptime = r.count + 1;
    }
    if (tally_step == int(rows.size())) steptime = 60;
    if (tally_step < stepmax) {
        tally_step += 1;
        set_alarm(tally_alarm, steptime);
        eng::instance_create<o_fq_red>(x, y);
    }
}

void o_scorecap::step() {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        row& r = rows[k];
        if (tally_step >= int(k) + 1 && r.count > 0) {
            r.count -= 1;
            g.score += r.multi;
        }
    }
    if (tally_step >= 6) {
        ranking = stage_rank(bonus, world);
        if (!in_patrol() && world != 0) g.stagesystem.at(world, stage + 6) = ranking;
    }
    // Holding the back key cuts the wait short: the stage is recorded and saved at once.
    if (doit == 1 && (tally_step >= stepmax || eng::rt().input().key_held(eng::vk_back))) {
        doit = 0;
        end_step();
    }
}

void o_scorecap::end_step() {
    // `cashmax` doubles as the credit record; the controller derives it afresh next room.
    if (g.cash > g.cashmax) {
        g.cashmax = g.cash;
        post_board(9, g.cashmax);
    }
    const double points = g.score - g.startscore;
    if (in_patrol()) {
        // The patrol keeps its own record and leaves the campaign where it was.
        g.stagesystem.at(8, 1) = points;
        post_board(8, points);
        eng::instance_create<o_rc_stageselect>(x, y);
    } else {
        if (world != 0) {
            g.stagesystem.at(world, stage) = points;
            post_board(int(world), points);
            cell& current = g.stagesystem.at(world, 0);
            if (current.num() == 3 && world < 7) {
                current = 1;
                g.stagesystem.at(0, 0) += 1;
            } else if (current.num() < 3) {
                current += 1;
            }
            g.startscore = g.score;
            g.cash_init = g.cash;
        }
        set_alarm(leave_alarm, 30);
    }
    if (eng::gs_available()) eng::gs_post_score(g.board.at(0, 0).text(), g.score);
    // Last, so the file holds the record, the advance and the credits paid so far.
    eng::instance_create<o_save>(x, y);
}

void o_scorecap::leave() {
    // Stage 3 of a world that has a bonus stage has just become current: the bonus stage first.
    const double w = current_world();
    if (world != 0 && w >= 1 && w <= 6 && g.stagesystem.at(w, 0).num() == 3)
        eng::instance_create<o_rc_bonus>(x, y);
    else
        eng::instance_create<o_rc_stageselect>(x, y);
}

// The screen is laid out in units of a hundredth of the display's width, its title bar at a
// fifth of its height; the texts and the coin keep their size against the display. Each text
// sits in its box: the rows centred in their highlights, the rank letter and the score in the
// lower box, and the balance between the coin and the title bar, on a pale plate so that its
// dark letters read over the frozen stage.
void o_scorecap::draw_gui() {
    const eng::runtime& r = eng::rt();
    const double w = r.gui_width(), h = r.gui_height(), u = w / 100, cx = w / 2;
    const double k = std::min(w / 960, h / 640);
    const results_assets& a = ra();
    auto text = [&](double x, double y, std::string_view t, eng::colour c1, eng::colour c2, eng::colour c3,
                    eng::colour c4, double scale) {
        gfx::draw_text_transformed_colour(x, y, t, scale, scale, 0, c1, c2, c3, c4, 1);
    };
    auto plain = [&](double x, double y, std::string_view t, eng::colour c, double scale) {
        text(x, y, t, c, c, c, c, scale);
    };
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_top);

    // The balance hangs from its point where that leaves it room above the title bar; on a wide
    // display, where the bar comes nearer, it is centred on its point and the coin above it is
    // drawn smaller to clear it.
    const double bar_top = h / 5 - 2 * u, pad = 6 * k, room = bar_top - pad / 2 - 8 * u;
    gfx::set_font(a.f000b);
    const std::string cash = shown_number(g.cash);
    const gfx::box hung = gfx::text_ink_box(cx, 8 * u, cash);
    double kb = hung.y1 > 8 * u ? room / (hung.y1 - 8 * u) : k, kc = k;
    gfx::box ink = hung;
    if (kb < 0.8 * k) {
        gfx::set_valign(gfx::fa_middle);
        ink = gfx::text_ink_box(cx, 8 * u, cash);
        kb = ink.y1 > 8 * u ? room / (ink.y1 - 8 * u) : k;
    }
    kb = std::clamp(kb, 0.1, k);
    ink = {cx + (ink.x0 - cx) * kb, 8 * u + (ink.y0 - 8 * u) * kb, cx + (ink.x1 - cx) * kb, 8 * u + (ink.y1 - 8 * u) * kb};
    if (const eng::sprite_info* coin = eng::assets().sprite_at(a.coin)) {
        const double below_origin = coin->height - coin->yorig;
        kc = std::clamp((ink.y0 - pad / 2 - 6 * u) / below_origin, 0.6 * k, k);
        gfx::draw_sprite_ext(a.coin, 0, cx, 6 * u, kc, kc, 0, eng::c_white, 1);
    }
    gfx::draw_roundrect_colour(ink.x0 - pad, ink.y0 - pad / 2, ink.x1 + pad, std::min(bar_top, ink.y1 + pad / 2),
                               eng::c_silver, eng::c_white, false);
    plain(cx + 2, 8 * u - 2, cash, eng::c_white, kb);
    text(cx, 8 * u, cash, eng::c_black, eng::c_black, eng::c_black, eng::c_dkgray, kb);
    gfx::set_valign(gfx::fa_top);

    if (tally_step >= 1 && tally_step <= 5) {
        const double rr = 15 + 5 * tally_step;
        gfx::draw_roundrect_colour(w / 4, (rr - 2) * u, 3 * w / 4, (rr + 2) * u, eng::c_black, eng::c_dkgray, false);
    } else if (tally_step >= 6) {
        gfx::draw_roundrect_colour(w / 4, 43 * u, 3 * w / 4, 53 * u, eng::c_black, eng::c_dkgray, false);
    }
    gfx::draw_roundrect_colour(u, bar_top, w - u, h / 5 + 3 * u, eng::c_black, eng::c_dkgray, false);
    gfx::set_font(a.f001);
    gfx::set_valign(gfx::fa_middle);
    plain(cx, h / 5, "STAGE COMPLETE", eng::c_white, k);

    gfx::set_font(a.f000);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const row& rw = rows[n];
        const double ry = (20 + 5 * double(n)) * u;
        const std::string line = rw.label + shown_number(rw.count) + " x" + shown_number(rw.multi);
        plain(cx, ry, line, eng::c_black, k);
        plain(cx - 2, ry + 2, line, eng::c_white, k);
    }

    if (tally_step <= 5) {
        gfx::draw_roundrect_colour(cx - w / 5, 46 * u, cx + w / 5, 53 * u, eng::c_dkgray, eng::c_black, false);
        gfx::set_font(a.f001);
        const std::string score = shown_number(g.score);
        plain(cx + 2, 50 * u - 2, score, eng::c_white, k);
        plain(cx, 50 * u, score, eng::c_red, k);
    } else {
        gfx::set_font(a.f000);
        plain(cx, 45 * u, "RANKING: ", eng::c_white, k);
        gfx::set_font(a.f002);
        plain(cx + 2, 50 * u - 2, ranking, eng::c_white, k);
        text(cx, 50 * u, ranking, eng::c_silver, eng::c_dkgray, eng::c_red, eng::c_black, k);
    }
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

screen_flash::look o_fq_red::flash() const { return {eng::rgb(255, 40, 40), 0.15, 0.03}; }

void register_stage_end(eng::registry& r) {
    r.add<o_target>("o_target");
    r.add<o_target_bonus>("o_target_bonus");
    r.add<o_scorecap>("o_scorecap");
    r.add<o_fq_red>("o_fq_red");
}

}  // namespace game
