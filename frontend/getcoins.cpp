/*
 * Hands out credits for social links, a rating and rewarded videos, and handles the way into and
 * out of the screen that offers them. Links and the rating pay from an alarm some frames after the
 * press, while a video pays when the advertising event arrives. One-time rewards are guarded by
 * flags in the globals, which outlive the buttons. The room number stored on the way in is what
 * the way out reads.
 */
#include "frontend/getcoins.h"

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "frontend/menu_common.h"

namespace game {

namespace {

bool on_free_credits_screen() { return eng::room_is("room_getcoins"); }

eng::font_id small_font() {
    static const eng::font_id f = eng::assets().font("fnt000s");
    return f;
}

// Alignment goes back to left and top for whatever is drawn next; the font and the white colour
// stay set.
void centred_white(double x, double y, std::string_view text) {
    gfx::set_font(small_font());
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    gfx::set_colour(eng::c_white);
    gfx::draw_text(x, y, text);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

}  // namespace

void o_xbut_getcr::action() {
    // Stored while this room is still the current one; o_xbut_backtomenu goes back to this number.
    g.mcoinback = room_number();
    eng::room_goto("room_getcoins");
}

// ---- social links ---------------------------------------------------------------------------------

void social_link::create() {
    popped = false;
    image_xscale = 0.1;
    image_yscale = 0.1;
    image_alpha = 0;
    image_speed = 0;
    set_alarm(pop_alarm, pop_delay());
}

void social_link::step() {
    // Fourteen steps of 0.05 take the scale from 0.1 to 0.8. Opacity gains 14 * 0.03 in that time
    // and stays at 0.42.
    if (!popped || !eng::approx_lt(image_xscale, 0.8)) return;
    image_xscale += 0.05;
    image_yscale += 0.05;
    image_alpha += 0.03;
}

void social_link::mouse_pressed() {
    if (!on_free_credits_screen()) return;
    // Each press opens the page again and puts the reward off until 100 frames after it.
    set_alarm(pay_alarm, pay_frames);
    eng::url_open(eng::setting_text(link_key()));
}

void social_link::alarm(int n) {
    if (n == pop_alarm) {
        popped = true;
        return;
    }
    // A press after the reward still opens the page and sets the alarm, but the flag ends it here
    // without a payment.
    if (n != pay_alarm || paid() != 0) return;
    g.cash += reward;
    // The flag is set before the save, so the new balance and the spent reward are stored
    // together.
    paid() = 1;
    save_with_balance(x, y);
}

double& o_facebook::paid() const { return g.gvc_fb; }
double& o_twitter::paid() const { return g.gvc_tw; }
double& o_youtube::paid() const { return g.gvc_yt; }

const char* o_youtube::offer_line() { return g.gvc_fb + g.gvc_tw + g.gvc_yt < 1 ? "GET 500CR EACH" : "THANK YOU!"; }

void o_youtube::draw() {
    draw_self();
    if (on_free_credits_screen()) centred_white(x, y - 50, offer_line());
}

// ---- RATE -----------------------------------------------------------------------------------------

void o_xbut_rate::create() {
    std_button::create();
    if (!alive()) return;
    // The offer is named only on the free-credits screen, but action() does not look at the room:
    // an unclaimed reward pays wherever the button stands.
    butname = g.gvcr == 0 && on_free_credits_screen() ? "RATE#GET 5000CR" : "RATE";
}

void o_xbut_rate::action() {
    if (g.gvcr == 0) {
        // Claimed at once, so leaving before the payment cannot earn it twice.
        g.gvcr = 1;
        set_alarm(pay_alarm, pay_frames);
    }
    eng::url_open(g.url_rate);
}

void o_xbut_rate::alarm(int n) {
    if (n != pay_alarm) {
        // Other alarm numbers belong to the standard button and must reach it; the payment's
        // number is kept from it.
        std_button::alarm(n);
        return;
    }
    g.cash += reward;
    save_with_balance(x, y);
    alpha = 0.5;
}

// ---- PLAY VIDEO -----------------------------------------------------------------------------------

void o_xbut_playvid2::action() {
    if (g.gvc <= 0) return;
    eng::ad_request_rewarded();
    g.lastdate = eng::date_current_datetime();
}

void o_xbut_playvid2::draw() {
    std_button::draw();
    // The allowance shows from the first frame, also while the button is hidden.
    if (g.gvc != shown_) {
        // The text is rebuilt only when the count changes. Since shown_ starts at -1, a count of
        // 20 builds its line at the first drawing.
        shown_ = g.gvc;
        count_line_ = number_text(g.gvc) + " left today";
    }
    centred_white(x, y - 50, count_line_);
}

void o_xbut_playvid2::async(const eng::async_event& e) {
    if (e.source != eng::async_source::adverts) return;
    eng::logs("Social async event...");
    const std::string type = e.str("type");
    if (type == "started") {
        eng::logs("Video started");
    } else if (type == "reward") {
        const std::string name = e.str("currname");
        const double amount = e.num("curramount");
        eng::logs("Awarded ", number_text(amount), " ", name);
        // The allowance falls with the reward and not with the request, so a video that brings no
        // reward costs none of it.
        g.gvc -= 1;
        g.cash += amount;
        save_with_balance(x, y);
    } else if (type == "finished") {
        eng::logs(e.num("shown") != 0 ? "Video shown" : "Video failed");
    }
}

// ---- PLAY TRAILER and BACK ------------------------------------------------------------------------

void o_xbut_vcrate::action() { eng::url_open(g.url_rate); }

void o_xbut_backtomenu::step() {
    butname = "BACK";
    std_button::step();
}

void o_xbut_backtomenu::action() { goto_room_number(g.mcoinback); }

void register_getcoins(eng::registry& r) {
    r.add<o_xbut_getcr>("o_xbut_getcr");
    r.add<o_facebook>("o_facebook");
    r.add<o_twitter>("o_twitter");
    r.add<o_youtube>("o_youtube");
    r.add<o_xbut_rate>("o_xbut_rate");
    r.add<o_xbut_playvid2>("o_xbut_playvid2");
    r.add<o_xbut_vcrate>("o_xbut_vcrate");
    r.add<o_xbut_backtomenu>("o_xbut_backtomenu");
}

}  // namespace game
