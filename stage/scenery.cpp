#include "stage/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/game_state.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr named_type craft{"o_player"};

eng::rng& fx() { return eng::fx_rng(); }

const eng::view_def& drawn_view() { return eng::rt().view(eng::rt().current_view()); }

// Clouds within 2000 px of the drawn view are in range; one that leaves it on the left comes
// back 3200 px further right.
constexpr double cloud_range = 2000, cloud_jump = 3200;

bool cloud_in_range(double x) {
    const eng::view_def& v = drawn_view();
    return x > v.x - cloud_range && x < v.x + v.w + cloud_range;
}

// In range, clouds rush past at the stage's speed, faster while Brask mode lasts.
double cloud_speed() { return -(19.2 + g.brask / 10); }

// Clouds take a random depth among the stage's objects, some in front of the craft.
double cloud_depth() { return fx().range(-12, 1); }

// ---- the pictures' way to the display -------------------------------------------------------------

// The holder and the blur of the running room, found again after the views are drawn, also
// while a freeze keeps them from drawing.
struct picture_owners {
    const eng::runtime* rt = nullptr;
    eng::handle holder, blur;
};
picture_owners& owners() {
    static picture_owners o;
    return o;
}

template <class T>
T* owner(eng::handle h) {
    if (owners().rt != &eng::rt()) return nullptr;
    return dynamic_cast<T*>(eng::rt().get(h));
}

void show_pictures();

void own(eng::handle& slot, eng::handle self) {
    picture_owners& o = owners();
    if (o.rt != &eng::rt()) o = {&eng::rt(), {}, {}};
    slot = self;
    eng::rt().hooks().views_drawn = show_pictures;
}

// The size a view's target needs: the view draws into it at its port.
int port_right(const eng::view_def& v) { return std::max(1, v.port_x + v.port_w); }
int port_bottom(const eng::view_def& v) { return std::max(1, v.port_y + v.port_h); }

// Makes a transparent target for view n to draw into; -1 (and the view draws to the display)
// when the device cannot make one.
int make_view_target(int n) {
    eng::view_def& v = eng::view(n);
    int s = gfx::surface_create(port_right(v), port_bottom(v));
    if (s >= 0 && gfx::surface_set_target(s)) {
        gfx::draw_clear_alpha(eng::c_black, 0);
        gfx::surface_reset_target();
    }
    v.surface = s;
    return s;
}

// Where the view's picture lies in its target, as texture coordinates.
struct picture_box {
    double u0, v0, u1, v1;
};
picture_box port_in_target(int surface, const eng::view_def& v) {
    gfx::texture t = gfx::surface_texture(surface);
    double tw = gfx::texture_width(t) / std::max(1, gfx::surface_width(surface));
    double th = gfx::texture_height(t) / std::max(1, gfx::surface_height(surface));
    return {v.port_x * tw, v.port_y * th, (v.port_x + v.port_w) * tw, (v.port_y + v.port_h) * th};
}

// Draws view n's picture from its target where the view would have shown on the display, in
// GUI coordinates.
void show_view_picture(int surface, int n) {
    const eng::view_def& v = eng::view(n);
    const eng::runtime& r = eng::rt();
    const eng::runtime::display_rect d = r.view_on_display(n);
    const double sx = double(r.gui_width()) / std::max(1, r.display_width());
    const double sy = double(r.gui_height()) / std::max(1, r.display_height());
    const double x0 = d.x * sx, y0 = d.y * sy, x1 = (d.x + d.w) * sx, y1 = (d.y + d.h) * sy;
    picture_box b = port_in_target(surface, v);
    gfx::primitive_begin_strip(gfx::surface_texture(surface));
    gfx::vertex(x0, y0, b.u0, b.v0, eng::c_white, 1);
    gfx::vertex(x1, y0, b.u1, b.v0, eng::c_white, 1);
    gfx::vertex(x0, y1, b.u0, b.v1, eng::c_white, 1);
    gfx::vertex(x1, y1, b.u1, b.v1, eng::c_white, 1);
    gfx::primitive_end();
}

int radial_shader() {
    static const int id = gfx::shader_find("shader0");
    return id;
}

// The target holding view n's picture of this frame, -1 when it went to the display.
int picture_of(int n) {
    const int s = eng::rt().view_target(n);
    return eng::view(n).enabled && s >= 0 && gfx::surface_exists(s) ? s : -1;
}

// After the views: the blurred picture of view 1 (the play field) through `shader0`, and the
// plain picture of view 0 where the blurred one does not cover it: when view 1 shows the same
// as view 0 over an opaque room colour the plain one would be painted over entirely, so it is
// not drawn at all.
void show_pictures() {
    auto* blur = owner<o_rad0>(owners().blur);
    const int plain_pic = picture_of(0);
    const int blur_pic = blur ? picture_of(1) : -1;
    const bool blurred = blur && !blur->fresh && blur_pic >= 0;
    if (blur) blur->fresh = false;
    const bool covered = blurred && eng::same_picture(eng::view(0), eng::view(1)) && eng::rt().shows_colour();
    const bool plain = plain_pic >= 0 && !covered;
    if (!plain && !blurred) return;
    gfx::begin_gui(eng::rt().gui_width(), eng::rt().gui_height());
    // Over the room's colour a picture is opaque: it takes the place of what lies below it, and
    // the display need not be cleared under it.
    const bool opaque = eng::rt().shows_colour();
    if (opaque) {
        const eng::runtime::display_rect d = eng::rt().view_on_display(blurred ? 1 : 0);
        gfx::display_covered(d.x, d.y, d.w, d.h);
    }
    const gfx::blend was = gfx::get_blend();
    gfx::set_blend(opaque ? gfx::blend::replace : gfx::blend::normal);
    gfx::shader_reset();
    if (plain) show_view_picture(plain_pic, 0);
    if (blurred) {
        gfx::shader_set(radial_shader());
        gfx::shader_set_uniform("radial_origin", blur->origin_x, blur->origin_y);
        gfx::shader_set_uniform("radial_blur", blur->blur);
        gfx::shader_set_uniform("radial_bright", blur->bright);
        show_view_picture(blur_pic, 1);
        gfx::shader_reset();
    }
    gfx::set_blend(was);
}

// The 16 directions of a shock ring's vertex pairs, 0 to 360 degrees by 24, as unit vectors in
// room axes (y down): the last equals the first and closes the ring.
struct ring_directions {
    std::array<double, obj_effects_shockring::pairs> c{}, s{};
    ring_directions() {
        for (int k = 0; k < obj_effects_shockring::pairs; ++k) {
            double a = k * 24 * 3.14159265358979323846 / 180;
            c[std::size_t(k)] = std::cos(a);
            s[std::size_t(k)] = -std::sin(a);
        }
    }
};
const ring_directions& ring_dirs() {
    static const ring_directions d;
    return d;
}

}  // namespace

void register_scenery(eng::registry& r) {
    r.add<o_cloud>("o_cloud");
    r.add<o_cloudfast>("o_cloudfast");
    r.add<o_fx_planet>("o_fx_planet");
    r.add<obj_effects_surface>("obj_effects_surface");
    r.add<obj_effects_shockring>("obj_effects_shockring");
    r.add<o_rad0>("o_rad0");
    r.add<o_scanlinesxx>("o_scanlinesxx");
}

// ---- clouds -------------------------------------------------------------------------------------------

void o_cloud::create() {
    if (g.clouds != 1) {
        destroy();
        return;
    }
    image_angle = fx().range(0, 359);
    image_alpha = fx().range(0.4, 0.8);
    image_xscale = fx().range(2, 6);
    image_yscale = fx().range(2, 6);
    depth = cloud_depth();
    hspeed = -1;
    tracked = eng::view(0).h + 100;
}

// A cloud's logic runs in the first drawing pass of a frame, so a second view neither speeds it
// up nor makes it jump twice; every pass that has it in range draws it.
void o_cloud::draw() {
    const bool in_range = cloud_in_range(x);
    if (in_range) draw_self();
    if (!eng::rt().first_pass()) return;
    if (in_range) {
        din = 1;
        // The clouds rise as the craft sinks; without a craft they hold their height.
        const double cap = drawn_view().h + 100;
        if (eng::instance* c = craft.first()) tracked = std::min(c->y, cap);
        y = -(tracked / 12);
        hspeed = cloud_speed();
    } else if (din == 1) {
        x += drawn_view().x + cloud_jump;
        din = 0;
    }
}

void o_cloud::room_end() { destroy(); }

void o_cloudfast::create() {
    if (g.clouds != 1) {
        destroy();
        return;
    }
    image_alpha = fx().range(0.2, 0.4);
    image_xscale = fx().range(2, 10);
    image_yscale = fx().range(-1, 1);  // negative mirrors it; near 0 it is a thin streak
    depth = cloud_depth();
    hspeed = -1;
}

void o_cloudfast::draw() {
    const bool in_range = cloud_in_range(x);
    if (in_range) draw_self();
    if (!eng::rt().first_pass()) return;
    if (in_range) {
        schiebe = 1;
        hspeed = cloud_speed();
    } else if (schiebe == 1) {
        x += drawn_view().x + cloud_jump;
        schiebe = 0;
    }
}

void o_cloudfast::room_end() { destroy(); }

// ---- the background planet ----------------------------------------------------------------------------

eng::sprite_id planet_sprite(int world) {
    static const char* const names[8] = {"sp_world0_tutorial", "sp_world1_earthx300", "sp_world2_moon220",
                                         "sp_world3_ice280",   "sp_world4_sand",      "sp_world5_water350",
                                         "sp_world6_darkmoon210", "sp_world7_fire400"};
    if (world < 0 || world > 7) return eng::no_resource;
    return eng::assets().sprite(names[world]);
}

void o_fx_planet::create() {
    if (eng::sprite_id s = planet_sprite(int(current_world())); s != eng::no_resource) sprite_index = s;
    size = fx().range(0.6, 1);
    image_xscale = image_yscale = size;
    hspeed = -size;
    image_alpha = size - 0.4;
}

// ---- the view picture holder --------------------------------------------------------------------------

void obj_effects_surface::create() {
    const eng::platform p = eng::platform_type();
    if (p == eng::platform::android || p == eng::platform::winphone) {
        destroy();
        return;
    }
    own(owners().holder, self());
}

void obj_effects_surface::draw() {
    // At first, and whenever the device has lost it, the target is made anew; view 0 draws
    // into it from the next pass on.
    if (!gfx::surface_exists(surf)) surf = make_view_target(0);
}

void obj_effects_surface::room_end() {
    gfx::surface_free(surf);
    if (eng::view(0).surface == surf) eng::view(0).surface = -1;
    surf = -1;
    destroy();
}

// ---- the shock ring -----------------------------------------------------------------------------------

void obj_effects_shockring::create() {
    const eng::platform p = eng::platform_type();
    const bool shows = p == eng::platform::windows || p == eng::platform::ios;
    obj_effects_surface* holder = eng::instance_first<obj_effects_surface>();
    if (!shows || !(g.tavfps > 25) || !holder) {
        destroy();
        return;
    }
    take_picture(*holder);
    set_alarm(0, 100);
}

void obj_effects_shockring::take_picture(const obj_effects_surface& holder) {
    // A room point lies in the holder's target where view 0 puts it: at its port, scaled from
    // the view's size to the port's. The ring keeps this picture even if the holder makes a new
    // one; a ring made before the holder's first pass has nothing to bend and shows nothing.
    tex = gfx::surface_texture(holder.surf);
    const double tw = gfx::surface_width(holder.surf), th = gfx::surface_height(holder.surf);
    const eng::view_def& v = eng::view(0);
    const double kx = v.w != 0 ? v.port_w / v.w : 1, ky = v.h != 0 ? v.port_h / v.h : 1;
    const double sx = tw > 0 ? gfx::texture_width(tex) / tw : 0, sy = th > 0 ? gfx::texture_height(tex) / th : 0;
    ux = kx * sx, u0 = (v.port_x - v.x * kx) * sx;
    vy = ky * sy, v0 = (v.port_y - v.y * ky) * sy;
}

void obj_effects_shockring::draw() {
    // It grows once a frame, in the first pass; later passes draw it as it stands.
    if (eng::rt().first_pass()) {
        if (radius < r_max) {
            radius += growth;
        } else {
            destroy();
            return;
        }
    }
    const double push = (r_max - radius) / 5;
    const ring_directions& d = ring_dirs();
    auto at = [&](int k, double r) { return std::pair{x + r * d.c[std::size_t(k)], y + r * d.s[std::size_t(k)]}; };
    // The band's middle shows the picture from `push` px further out, at full alpha; its inner
    // and outer edges show the picture where it is, at alpha 0, so the band blends into it.
    auto middle = [&](int k) {
        auto [px, py] = at(k, radius);
        auto [tx, ty] = at(k, radius + push);
        gfx::vertex(px, py, ux * tx + u0, vy * ty + v0, eng::c_white, image_alpha);
    };
    auto edge = [&](int k, double r) {
        auto [px, py] = at(k, r);
        gfx::vertex(px, py, ux * px + u0, vy * py + v0, eng::c_white, 0);
    };
    // The inner and the outer strip go out as one, joined by two repeated vertices that make
    // only empty triangles: the picture is copied once per ring, not once per strip.
    gfx::primitive_begin_strip(tex);
    for (int k = 0; k < pairs; ++k) middle(k), edge(k, radius - ww);
    edge(pairs - 1, radius - ww);
    edge(0, radius + ww);
    for (int k = 0; k < pairs; ++k) edge(k, radius + ww), middle(k);
    gfx::primitive_end();
}

void obj_effects_shockring::alarm(int n) {
    if (n == 0) destroy();
}

// ---- the radial blur ----------------------------------------------------------------------------------

void tilt_play_field(double degrees) {
    eng::view(0).angle = degrees;
    if (owner<o_rad0>(owners().blur)) eng::view(1).angle = degrees;
}

void o_rad0::create() {
    if (eng::platform_type() != eng::platform::windows) {
        destroy();
        return;
    }
    surface2 = make_view_target(1);
    own(owners().blur, self());
}

void o_rad0::draw() {
    blur = 0.03 + g.brask / 1000;
    bright = 0.3 + g.kombo / 100 + g.brask / 100;
    if (!gfx::surface_exists(surface2)) {
        surface2 = make_view_target(1);
        fresh = true;
        return;
    }
    // The centre follows the pointer, where the craft is steered on the desktop, as a fraction
    // of the target that view 1 draws into.
    const eng::view_def& v = eng::view(1);
    const double kx = v.w != 0 ? v.port_w / v.w : 1, ky = v.h != 0 ? v.port_h / v.h : 1;
    origin_x = (v.port_x + (eng::rt().mouse_x() - v.x) * kx) / std::max(1, gfx::surface_width(surface2));
    origin_y = (v.port_y + (eng::rt().mouse_y() - v.y) * ky) / std::max(1, gfx::surface_height(surface2));
}

void o_rad0::room_end() {
    gfx::surface_free(surface2);
    if (eng::view(1).surface == surface2) eng::view(1).surface = -1;
    surface2 = -1;
}

// ---- the scanline overlay -----------------------------------------------------------------------------

void o_scanlinesxx::draw() {
    static const int shader = gfx::shader_find("shader_scanlines");
    static const eng::background_id bg = eng::assets().background("bg_scanlines");  // loaded once a run
    if (eng::rt().first_pass()) move += 0.04;  // once a frame, however many views draw it
    const eng::view_def& v = drawn_view();
    gfx::shader_set(shader);
    gfx::shader_set_uniform("time", move);
    gfx::draw_background_stretched_ext(bg, 0, 0, v.w, v.h, eng::c_white, 1);
    gfx::shader_reset();
}

}  // namespace game
