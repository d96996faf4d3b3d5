// The drawn picture, offscreen through OpenGL: a fixed scene against a committed PNG, and the
// properties behind it read pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "gfx_fixture.h"

namespace {

using namespace gfx;
constexpr eng::colour navy = eng::rgb(10, 14, 40);

void view_pass(int w = 240, int h = 160, double angle = 0) {
    begin_frame();
    begin_view(0, 0, w, h, angle, 0, 0, w, h);
    clear_display(navy);
}

eng::sprite_id arrow() { return eng::assets().sprite("gfxt_arrow"); }

// The scene of the committed picture: sprites with scale, rotation, mirroring, blend and
// additive glow, the shapes, a render target drawn turned and sampled by a strip, both
// shaders, and gradient text on the GUI layer.
void draw_scene() {
    auto ball = eng::assets().sprite("gfxt_ball");
    view_pass();
    draw_background_layer(eng::assets().background("gfxt_tile"), 5, 0, true, true, 1, 1, eng::c_white, 0.6, 0, 0, 240,
                          160);
    draw_sprite(arrow(), 0, 20, 20);
    draw_sprite_ext(arrow(), 1, 62, 22, 1.5, 1, 30, eng::c_white, 1);
    draw_sprite_ext(arrow(), 2, 110, 20, -1, 1.4, 0, eng::c_yellow, 0.7);
    draw_sprite_ext(arrow(), 4.6, 140, 20, 1, 1, -90, eng::c_white, 1);
    set_blend(blend::add);
    for (int i = 0; i < 3; ++i)
        draw_sprite_ext(ball, 0, 180 + i * 12, 22, 1, 1, 0, i == 0 ? eng::c_red : i == 1 ? eng::c_lime : eng::c_blue, 1);
    set_blend(blend::normal);

    draw_rectangle_colour(8, 48, 58, 78, eng::c_red, eng::c_yellow, eng::c_lime, eng::c_blue, false);
    draw_roundrect_colour(66, 48, 126, 78, eng::c_dkgray, eng::c_black, false);
    draw_roundrect_colour(64, 50, 124, 80, eng::c_white, eng::c_silver, true);
    set_colour(eng::c_aqua);
    draw_line_width(134, 50, 170, 78, 3);
    draw_circle_colour(150, 64, 9, eng::c_white, eng::c_orange, false);
    set_alpha(0.5);
    draw_triangle(8, 100, 40, 84, 40, 116, false);
    set_alpha(1);
    set_colour(eng::c_white);
    draw_rectangle(8, 84, 40, 116, true);

    // A render target holding a ball and a word, drawn turned; then sampled by a strip.
    int surf = surface_create(60, 40);
    surface_set_target(surf);
    draw_clear_alpha(eng::c_black, 0);
    draw_sprite_ext(ball, 0, 14, 20, 1.4, 1.4, 0, eng::c_orange, 1);
    set_font(eng::assets().font("gfxt_font"));
    set_halign(fa_left);
    set_valign(fa_middle);
    set_colour(eng::c_white);
    draw_text(26, 20, "RT");
    surface_reset_target();
    draw_surface_ext(surf, 176, 44, 1, 1, 10, eng::c_white, 1);
    primitive_begin_strip(surface_texture(surf));
    vertex(176, 100, 0, 0, eng::c_white, 1);
    vertex(236, 96, 1, 0, eng::c_aqua, 0.6);
    vertex(180, 124, 0, 1, eng::c_white, 1);
    vertex(232, 128, 1, 1, eng::c_fuchsia, 0.2);
    primitive_end();

    // The radial blur over the render target, then the scanlines over a strip of the view.
    shader_set(shader_find("shader0"));
    shader_set_uniform("radial_origin", 0.2, 0.5);
    shader_set_uniform("radial_blur", 0.3);
    shader_set_uniform("radial_bright", 1.2);
    draw_surface(surf, 110, 96);
    shader_reset();
    shader_set(shader_find("shader_scanlines"));
    shader_set_uniform("time", 1.5);
    draw_background_stretched_ext(eng::assets().background("gfxt_tile"), 50, 84, 56, 40, eng::c_lime, 1);
    draw_sprite_stretched_ext(ball, 0, 62, 88, 32, 32, eng::c_white, 1);
    shader_reset();
    // A particle burst belongs here once the particle system draws.
    surface_free(surf);

    begin_gui(240, 160);
    set_font(eng::assets().font("gfxt_font"));
    set_halign(fa_center);
    set_valign(fa_bottom);
    draw_text_transformed_colour(120, 158, "DRAKMOOR#gfx", 1, 1, 0, eng::c_white, eng::c_red, eng::c_white,
                                 eng::c_silver, 1);
    set_halign(fa_left);
    set_valign(fa_top);
    draw_text_transformed_colour(200, 140, "spin", 0.8, 0.8, 45, eng::c_yellow, eng::c_yellow, eng::c_orange,
                                 eng::c_orange, 0.9);
    end_frame();
}

TEST_F(gl_test, scene_matches_the_committed_picture) {
    draw_scene();
    EXPECT_TRUE(matches_image(read_frame(), "gfx_scene.png"));
}

}  // namespace
