/*
 * Makes and runs the short-lived combat effects. Flashes, explosions and debris each keep their
 * behaviour in a base type and ask a virtual method for a small record of numbers, so a variant is
 * mostly one row of data. create() picks the random look and may make further effects, step() and
 * draw() carry it on, and an alarm, the end of the animation, a spent alpha or the room's end
 * removes it. The measured frame rate decides whether the costlier pieces are made at all.
 */
#include "stage/effects.h"

#include "core/game_state.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/particles/particles.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "stage/scenery.h"

namespace game {

namespace {

// Found by registered name; first() can give null when there is no craft, so its result is tested
// before use.
constexpr named_type craft{"o_player"};
constexpr named_type shockring{"obj_effects_shockring"};

eng::rng& fx() { return eng::fx_rng(); }

// The sounds and pictures by name, looked up once: the asset database is loaded once a run.
struct effect_assets {
    eng::sound_id metal, exps, small[3], big[3];
    eng::sprite_id spark[4];
    eng::font_id warning_font;
    // The order within each array matters: explosion::create() picks small and big sounds by
    // index, with unequal odds.
    effect_assets() {
        auto& a = eng::assets();
        metal = a.sound("fx_metal");
        exps = a.sound("s_exps");
        const char* s[3] = {"s_expsmall1", "s_expsmall2", "s_expsmall3"};
        const char* b[3] = {"s_expbig1", "s_expbig2", "s_expbig3"};
        for (int i = 0; i < 3; ++i) small[i] = a.sound(s[i]), big[i] = a.sound(b[i]);
        const char* sp[4] = {"sp_explo0", "sp_explo1", "sp_explo2", "sp_explo3"};
        for (int i = 0; i < 4; ++i) spark[i] = a.sprite(sp[i]);
        warning_font = a.font("fnt001");
    }
};
const effect_assets& ea() {
    static effect_assets a;
    return a;
}

void play_once(eng::sound_id s, int priority) {
    if (s != eng::no_resource) audio::play(s, priority, false);
}

// The rectangle of the view being drawn, grown by m pixels on every side.
eng::rect view_grown(double m) {
    const eng::view_def& v = eng::rt().view(eng::rt().current_view());
    return {v.x - m, v.y - m, v.x + v.w + m, v.y + v.h + m};
}

}  // namespace

void register_effects(eng::registry& r) {
    r.add<o_fx_metal>("o_fx_metal");
    r.add<o_fx_soundmetal>("o_fx_soundmetal");
    r.add<o_bulletend>("o_bulletend");
    r.add<o_fx_screenshake>("o_fx_screenshake");
    r.add<o_fx_red>("o_fx_red");
    r.add<o_fx_blackblend>("o_fx_blackblend");
    r.add<o_fx_white>("o_fx_white");
    r.add<o_fx_fadein>("o_fx_fadein");
    r.add<o_fx_warning>("o_fx_warning");
    r.add<o_fx_bnw>("o_fx_bnw");
    r.add<o_fx_exp1>("o_fx_exp1");
    r.add<o_fx_exp2>("o_fx_exp2");
    r.add<o_fx_expbig>("o_fx_expbig");
    r.add<o_fx_expblu>("o_fx_expblu");
    r.add<o_explosionz>("o_explosionz");
    r.add<o_screenfx>("o_screenfx");
    r.add<o_expt_fxpack>("o_expt_fxpack");
    r.add<o_fx_exptru>("o_fx_exptru");
    r.add<o_truemmer>("o_truemmer");
    r.add<o_astrotruemmer>("o_astrotruemmer");
    r.add<o_icet>("o_icet");
    r.add<o_expfx>("o_expfx");
    // The shock ring belongs to the scenery; packs and the desktop controller make it by name.
    r.declare("obj_effects_shockring");
}

// ---- hit marker -----------------------------------------------------------------------------------

void o_fx_metal::create() {
    if (!eng::instance_exists<o_fx_soundmetal>()) eng::instance_create<o_fx_soundmetal>(x, y);
    eng::instance_create<o_bulletend>(x, y);
    // The marker reads the runtime's own measure, which is what `tavfps` copies.
    if (eng::rt().fps() > 15) eng::instance_create<o_truemmer>(x, y);
    set_alarm(0, 10);
}

void o_fx_metal::alarm(int n) {
    if (n == 0) destroy();
}

void o_fx_soundmetal::create() {
    play_once(ea().metal, 0);
    set_alarm(0, 10);
}

void o_fx_soundmetal::alarm(int n) {
    if (n == 0) destroy();
}

// The drawn index must stay within 0 to 3, the size of the spark table. Without a craft to point
// at, the spark faces left, at 180 degrees.
void o_bulletend::create() {
    sprite_index = ea().spark[int(fx().whole(0, 3))];
    double s = fx().range(0.2, 1);
    image_xscale = image_yscale = s;
    image_speed = fx().range(0.8, 1);
    eng::instance* c = craft.first();
    image_angle = c ? eng::point_direction(x, y, c->x, c->y) : 180;
}

void o_bulletend::step() {
    // The spark stretches along its line and thins out; once it has no width left it holds.
    if (eng::approx_gt(image_yscale, 0)) {
        // A spark that starts at size 1 loses its width in 20 steps but only 0.2 of its alpha, so
        // it vanishes mainly by thinning. The clamp keeps the scale from going negative, which
        // would mirror the picture.
        image_xscale += 0.06;
        image_yscale = std::max(0.0, image_yscale - 0.05);
        image_alpha -= 0.01;
    }
}

void o_bulletend::animation_end() { destroy(); }

// ---- screen shake ---------------------------------------------------------------------------------

void o_fx_screenshake::create() { set_alarm(0, 10); }

void o_fx_screenshake::step() { tilt_play_field(fx().range(0, 5)); }

void o_fx_screenshake::alarm(int n) {
    if (n != 0) return;
    // Without this the view would stay at the last random angle. Overlapping shakes share the one
    // tilt: the first to end levels it, and the next step of the other tilts it again.
    tilt_play_field(0);
    destroy();
}

// ---- flashes --------------------------------------------------------------------------------------

void screen_flash::create() { alpha = flash().start; }

void screen_flash::step() {
    // Compared with a tolerance because repeated subtraction seldom lands exactly on zero. The
    // step that finds the alpha used up destroys the flash instead of lowering it.
    if (eng::approx_gt(alpha, 0)) alpha -= flash().drop;
    else destroy();
}

void screen_flash::draw() {
    eng::rect r = view_grown(500);
    gfx::set_colour(flash().colour);
    gfx::set_alpha(alpha);
    gfx::draw_rectangle(r.left, r.top, r.right, r.bottom, false);
    // The drawing alpha is shared state; left at the flash's value it would fade whatever is drawn
    // next.
    gfx::set_alpha(1);
}

// Each row holds the colour, the starting alpha and the drop per step. Start divided by drop gives
// the length: 0.3 / 0.05 is 6 steps for the red flash, 1 / 0.02 is 50 for the fade-in.
screen_flash::look o_fx_red::flash() const { return {eng::rgb(255, 0, 0), 0.3, 0.05}; }
screen_flash::look o_fx_blackblend::flash() const { return {eng::c_black, 0.4, 0.075}; }
screen_flash::look o_fx_white::flash() const { return {eng::rgb(185, 255, 255), 0.2, 0.015}; }
screen_flash::look o_fx_fadein::flash() const { return {eng::c_black, 1, 0.02}; }
screen_flash::look o_fx_warning::flash() const { return {eng::rgb(255, 128, 128), 0.4, 0.05}; }
screen_flash::look o_fx_bnw::flash() const { return {eng::rgb(226, 251, 254), 0.4, 0.05}; }

// The base draws first so that the text lies over the flash. The text keeps full alpha until the
// flash is destroyed, and the alignment is put back for later drawing.
void o_fx_warning::draw() {
    screen_flash::draw();
    const eng::view_def& v = eng::rt().view(eng::rt().current_view());
    gfx::set_font(ea().warning_font);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    eng::colour c = flash().colour;
    gfx::draw_text_colour(v.x + v.w / 2, v.y + v.h / 2, "- WARNING -", c, c, c, c, 1);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// ---- explosions -----------------------------------------------------------------------------------

void explosion::create() {
    look l = blast();
    // Equal bounds mean a fixed size and use up no random number.
    double s = l.size_lo == l.size_hi ? l.size_lo : fx().range(l.size_lo, l.size_hi);
    image_xscale = image_yscale = s;
    image_angle = fx().range(0, 359);
    image_speed = 1;
    hspeed = -6;
    vspeed = fx().range(-2, 2);
    switch (l.sound) {
        case sound_set::small: {
            // The first sound covers half of the range, the second a fifth and the third the rest:
            // a draw of 6.2 picks the second.
            double r = fx().random(10);
            play_once(ea().small[r <= 5 ? 0 : r <= 7 ? 1 : 2], 3);
            break;
        }
        case sound_set::big: {
            double r = fx().random(15);
            play_once(ea().big[r <= 7 ? 0 : r <= 11 ? 1 : 2], 3);
            break;
        }
        case sound_set::blue: play_once(ea().exps, 3); break;
    }
    // The pack has a stricter limit of its own: at 22 fps a big explosion still gets its
    // ready-made one, but the pack it creates makes nothing and goes.
    if (g.tavfps > 20) {
        if (l.pack) eng::instance_create<o_expt_fxpack>(x, y);
        if (l.readymade) eng::instance_create<o_explosionz>(x, y);
    }
}

void explosion::animation_end() { destroy(); }

explosion::look o_fx_exp1::blast() const { return {1, 1, sound_set::small, false, true}; }
explosion::look o_fx_exp2::blast() const { return {0.8, 1.2, sound_set::big, false, true}; }
explosion::look o_fx_expbig::blast() const { return {2.8, 3.2, sound_set::big, true, true}; }
explosion::look o_fx_expblu::blast() const { return {1, 1, sound_set::blue, false, false}; }

void o_explosionz::create() {
    particles::effect_explosion(x, y, eng::rgb(143, 85, 33));
    destroy();
}

void o_screenfx::create() {
    int n = eng::rt().fps() > 25 ? int(3 * g.details) : 3;
    // All bursts share one emitter, so it has to be moved here before it fires. Equal bounds
    // shrink the region to a single point.
    particles::emitter_region(int(g.tavsystem), int(g.zprt_screenfx1_em), x, x, y, y, particles::region::ellipse,
                              particles::distribution::gaussian);
    particles::emitter_burst(int(g.tavsystem), int(g.zprt_screenfx1_em), int(g.zprt_screenfx1), n);
    set_alarm(0, 50);
}

void o_screenfx::alarm(int n) {
    if (n == 0) destroy();
}

void o_screenfx::room_end() {
    particles::emitter_clear(int(g.tavsystem), int(g.zprt_screenfx1_em));
    destroy();
}

// With `details` at 2 this makes 2 fragments, 8 streaks and one ring; at 0 only the ring.
void o_expt_fxpack::create() {
    if (g.tavfps > 25) {
        for (int i = 0; i < int(g.details); ++i) {
            eng::instance_create<o_expfx>(x, y);
            for (int k = 0; k < 4; ++k) eng::instance_create<o_fx_exptru>(x, y);
        }
        shockring.create(x, y);
    }
    // Nothing is left for the pack to do; staying would only pile up idle packs.
    destroy();
}

void o_fx_exptru::create() {
    if (!(g.tavfps > 25)) {
        destroy();
        return;
    }
    alpha = 1;
    image_xscale = 0.2;
    image_yscale = fx().range(0.02, 0.4);
    motion_set(fx().range(0, 359), fx().range(1, 10));
}

void o_fx_exptru::step() {
    // A heading of 90 gives angle 0, so the picture's upright axis lies along the flight and the y
    // scale is the streak's length.
    image_angle = direction() - 90;
    if (eng::approx_lt(image_xscale, 0.8)) image_xscale += 0.1;
    image_yscale += 0.05;
    if (eng::approx_gt(alpha, 0)) {
        // Alpha falls from 1 to 0.1 in six steps and to -0.05 on the seventh; the eighth destroys
        // the streak. draw() clamps the negative value to 0.
        alpha -= 0.15;
    } else {
        destroy();
        return;
    }
    set_speed(speed() + 2);
}

void o_fx_exptru::draw() {
    if (sprite_index == eng::no_resource) return;
    gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                         std::max(0.0, alpha));
}

// ---- debris ---------------------------------------------------------------------------------------

void debris::create() {
    look l = piece();
    // Written as a negated comparison, so a rate exactly at the limit makes no piece either.
    if (!(g.tavfps > l.min_fps)) {
        destroy();
        return;
    }
    motion_set(fx().range(0, 359), fx().range(l.speed_lo, l.speed_hi));
    image_xscale = fx().range(l.size_lo, l.size_hi);
    image_yscale = fx().range(l.size_lo, l.size_hi);
    image_alpha = fx().range(l.alpha_lo, l.alpha_hi);
    set_alarm(1, fx().range(30, 90));
    // A draw of 1.4 keeps the piece and 0.7 drops it.
    if (l.two_in_three && !(fx().random(3) > 1)) destroy();
}

void debris::step() {
    stepped = true;
    look l = piece();
    // This limit can lie above the one in create(): an o_truemmer made at 22 fps is removed in its
    // first step, before draw() would show it.
    if (l.dies_below_25 && g.tavfps < 25) {
        destroy();
        return;
    }
    // Only the x scale is tested. The rows below start at 0.7 at most and so need about 130 steps
    // to reach 2, which means the timer of 30 to 90 frames normally comes first.
    if (eng::approx_lt(image_xscale, 2)) {
        image_xscale += 0.01;
        image_yscale += 0.01;
    } else {
        destroy();
        return;
    }
    // while_detailed plays at any detail level above 0, while_fast only at level 0; always leaves
    // the animation speed as it is.
    if (l.animation == anim::while_detailed) image_speed = g.details > 0 ? 1 : 0;
    else if (l.animation == anim::while_fast) image_speed = g.details == 0 ? 1 : 0;
    // The angle is drawn anew each step rather than turned, and the leftward pull builds up: after
    // 10 steps hspeed is 8 lower.
    if (l.tumbles) {
        image_angle = fx().range(0, 360);
        hspeed -= 0.8;
        gravity = 0.3;
        gravity_direction = 270;
    }
    const eng::view_def& v = eng::view(0);
    // Tests the piece's position, not its box: with a view 800 wide starting at x 100, it goes
    // once x is below 80 or above 920.
    if (x < v.x - 20 || x > v.x + v.w + 20 || y < v.y - 20 || y > v.y + v.h + 20) destroy();
}

void debris::draw() {
    if (stepped) draw_self();
}

void debris::alarm(int n) {
    if (n == 1) destroy();
}

// Values follow the field order of look. Only this row sets dies_below_25; the other kinds, once
// made, outlast a drop in frame rate.
debris::look o_truemmer::piece() const {
    return {20, true, 2, 16, 0.2, 0.6, 0.2, 1, false, anim::always, true};
}
debris::look o_astrotruemmer::piece() const {
    return {20, false, 2, 16, 0.2, 0.6, 0.2, 1, true, anim::while_detailed, true};
}
debris::look o_icet::piece() const {
    return {20, false, 2, 16, 0.4, 0.7, 0.4, 1, false, anim::while_fast, true};
}
debris::look o_expfx::piece() const {
    return {25, false, 16, 32, 0.5, 0.7, 0.2, 1, true, anim::always, false};
}

}  // namespace game
