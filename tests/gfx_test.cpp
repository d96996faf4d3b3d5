// The drawing layer without a picture to compare: the letterbox and the pointer's way back
// through it, SDL events into input, text measurement, atlas packing, render targets in the
// null backend, and pixel checks of frames, mirroring, turning, blending, batching, targets and
// views through OpenGL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/assets.h"
#include "engine/data.h"
#include "engine/device.h"
#include "engine/gfx/atlas.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/window.h"
#include "engine_fixture.h"
#include "gfx_fixture.h"

namespace {

using namespace gfx;

TEST(letterbox, fits_the_display_centred_with_bars) {
    struct fit { int dw, dh, ow, oh; double x, y, scale; };
    for (auto [dw, dh, ow, oh, x, y, s] : {fit{960, 640, 960, 640, 0, 0, 1}, fit{960, 640, 1920, 1080, 150, 0, 1.6875},
                                           fit{960, 640, 800, 800, 0, 400 - 640 * (800 / 960.0) / 2, 800 / 960.0},
                                           fit{1280, 720, 2560, 1440, 0, 0, 2}, fit{960, 640, 480, 320, 0, 0, 0.5}}) {
        letterbox lb = fit_display(dw, dh, ow, oh);
        EXPECT_NEAR(lb.x, x, 1e-9) << ow << "x" << oh;
        EXPECT_NEAR(lb.y, y, 1e-9) << ow << "x" << oh;
        EXPECT_NEAR(lb.scale, s, 1e-9) << ow << "x" << oh;
        // Back through the letterbox: the output's centre is the display's, its corner the display's.
        double dx = 0, dy = 0;
        output_to_display(lb, ow / 2.0, oh / 2.0, dx, dy);
        EXPECT_NEAR(dx, dw / 2.0, 1e-9);
        EXPECT_NEAR(dy, dh / 2.0, 1e-9);
        output_to_display(lb, lb.x, lb.y, dx, dy);
        EXPECT_NEAR(dx, 0, 1e-9);
        EXPECT_NEAR(dy, 0, 1e-9);
    }
}

SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x, e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

TEST(window_events, pointer_comes_back_through_the_letterbox) {
    event_mapper m;
    m.set_view(1920, 1080, 960, 640);  // scale 1.6875, bars 150 wide left and right
    std::vector<eng::input_event> out;
    EXPECT_TRUE(m.map(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 540), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].what, eng::input_event::down);
    EXPECT_EQ(out[0].device, 0);
    EXPECT_NEAR(out[0].x, 480, 1e-9);
    EXPECT_NEAR(out[0].y, 320, 1e-9);
    out.clear();
    m.map(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 150, 0), out);
    m.map(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 1080), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].what, eng::input_event::right);
    EXPECT_NEAR(out[0].x, 0, 1e-9);
    EXPECT_EQ(out[1].what, eng::input_event::up);
    EXPECT_NEAR(out[1].y, 640, 1e-9);
    // Mouse events that SDL makes up from touches are left to the finger events.
    out.clear();
    m.map(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), out);
    EXPECT_TRUE(out.empty());
}

TEST(window_events, fingers_take_devices_in_landing_order) {
    event_mapper m;
    m.set_view(960, 640, 960, 640);
    std::vector<eng::input_event> out;
    m.map(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), out);
    m.map(finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f), out);
    m.map(finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f), out);
    m.map(finger(SDL_FINGERUP, 77, 0.75f, 0.5f), out);
    m.map(finger(SDL_FINGERDOWN, 5, 0, 0), out);  // takes the freed device 0
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].device, 0);
    EXPECT_EQ(out[1].device, 1);
    EXPECT_NEAR(out[1].x, 240, 1e-3);
    EXPECT_NEAR(out[1].y, 480, 1e-3);
    EXPECT_EQ(out[2].what, eng::input_event::move);
    EXPECT_EQ(out[2].device, 0);
    EXPECT_NEAR(out[2].x, 720, 1e-3);
    EXPECT_EQ(out[3].what, eng::input_event::up);
    EXPECT_EQ(out[4].device, 0);
    // Five fingers at most: a sixth is not a device.
    out.clear();
    for (SDL_FingerID f = 100; f < 105; ++f) m.map(finger(SDL_FINGERDOWN, f, 0.1f, 0.1f), out);
    EXPECT_EQ(out.size(), 3u);
}

TEST(window_events, keys_and_quit) {
    struct k { SDL_Keycode sdl; int code; };
    for (auto [sdl, code] : {k{SDLK_ESCAPE, eng::vk_escape}, k{SDLK_BACKSPACE, eng::vk_backspace},
                             k{SDLK_RETURN, eng::vk_enter}, k{SDLK_LCTRL, eng::vk_control}, k{SDLK_RALT, eng::vk_alt},
                             k{SDLK_1, '1'}, k{SDLK_2, '2'}, k{SDLK_3, '3'}}) {
        event_mapper m;
        std::vector<eng::input_event> out;
        m.map(key(SDL_KEYDOWN, sdl), out);
        m.map(key(SDL_KEYDOWN, sdl, 1), out);  // held down: no second press
        m.map(key(SDL_KEYUP, sdl), out);
        ASSERT_EQ(out.size(), 2u) << code;
        EXPECT_EQ(out[0].what, eng::input_event::key_down);
        EXPECT_EQ(out[0].key, code);
        EXPECT_EQ(out[1].what, eng::input_event::key_up);
    }
    event_mapper m;
    std::vector<eng::input_event> out;
    m.map(key(SDL_KEYDOWN, SDLK_q), out);
    EXPECT_TRUE(out.empty());
    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_FALSE(m.map(q, out));
}

struct text_case : ::testing::Test {
    void SetUp() override {
        ensure_gfx_assets();
        set_font(eng::assets().font("gfxt_font"));
    }
    static double adv(std::string_view s) {
        double w = 0;
        for (std::size_t i = 0; i < s.size();) w += text::advance(get_font(), text::next_char(s, i));
        return w;
    }
};

TEST_F(text_case, measures_lines_and_wraps_at_spaces) {
    double lh = text::line_height(get_font());
    EXPECT_GT(lh, 16);
    EXPECT_DOUBLE_EQ(string_width("MENU"), adv("MENU"));
    EXPECT_DOUBLE_EQ(string_width("A#WIDE LINE#B"), adv("WIDE LINE"));
    EXPECT_DOUBLE_EQ(string_height("A#WIDE LINE#B"), 3 * lh);
    EXPECT_DOUBLE_EQ(string_height(""), lh);
    // Wrapped where the next word would pass the width; the lines lose their breaking spaces.
    double w = adv("aa bb");
    EXPECT_DOUBLE_EQ(string_width_ext("aa bb cc", -1, w), w);
    EXPECT_DOUBLE_EQ(string_height_ext("aa bb cc", -1, w), 2 * lh);
    EXPECT_DOUBLE_EQ(string_height_ext("aa bb cc", 10, w), 20);
    // A word wider than the width keeps a line of its own.
    EXPECT_DOUBLE_EQ(string_width_ext("!COLLISION!", 10, 150), adv("!COLLISION!"));
    EXPECT_DOUBLE_EQ(string_height_ext("!COLLISION!", 10, 150), 10);
    EXPECT_DOUBLE_EQ(string_height_ext("a b#c", -1, 1), 3 * lh);
    // Other letters than ASCII are measured as one character each.
    EXPECT_DOUBLE_EQ(string_width("\xc3\xa9"), text::advance(get_font(), 0xE9));
}

TEST(fonts, are_found_through_fontconfig_or_named_as_missing) {
    EXPECT_NE(text::font_file("DejaVu Sans:bold").find("DejaVu"), std::string::npos);
    try {
        text::font_file("DejaVu Nowhere:bold");
        ADD_FAILURE() << "a missing family must not be replaced silently";
    } catch (const eng::data_error& e) {
        EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos) << e.what();
    }
}

TEST(atlas, packs_without_overlap_and_the_same_way_every_time) {
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 300; ++i) sizes.emplace_back(8 + (i * 37) % 120, 8 + (i * 53) % 90);
    sizes.emplace_back(1000, 40);   // too wide for a 512 page: a page of its own
    sizes.emplace_back(0, 0);
    atlas::layout a = atlas::pack(sizes, 512), b = atlas::pack(sizes, 512);
    ASSERT_EQ(a.at.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(a.at[i].page, b.at[i].page);
        EXPECT_EQ(a.at[i].x, b.at[i].x);
        EXPECT_EQ(a.at[i].y, b.at[i].y);
    }
    auto box = [&](std::size_t i) {
        const atlas::place& p = a.at[i];
        return std::array<int, 4>{p.x - atlas::pad, p.y - atlas::pad, p.x + sizes[i].first + atlas::pad,
                                  p.y + sizes[i].second + atlas::pad};
    };
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto [x0, y0, x1, y1] = box(i);
        auto [pw, ph] = a.pages[std::size_t(a.at[i].page)];
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= pw && y1 <= ph) << i;
        if (a.white[std::size_t(a.at[i].page)])  // the white block's corner stays free
            EXPECT_FALSE(x0 < atlas::white_size + 2 * atlas::pad && y0 < atlas::white_size + 2 * atlas::pad) << i;
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            if (a.at[i].page != a.at[j].page) continue;
            auto [u0, v0, u1, v1] = box(j);
            EXPECT_FALSE(x0 < u1 && u0 < x1 && y0 < v1 && v0 < y1) << i << " and " << j;
        }
    }
    EXPECT_FALSE(a.white[std::size_t(a.at[300].page)]);
}

TEST(null_drawing, keeps_state_and_render_targets) {
    ASSERT_FALSE(drawing_for_real());
    int s = surface_create(300, 200);
    EXPECT_TRUE(surface_exists(s));
    EXPECT_EQ(surface_width(s), 300);
    EXPECT_EQ(surface_height(s), 200);
    EXPECT_TRUE(surface_set_target(s));
    surface_reset_target();
    EXPECT_EQ(surface_texture(s).kind, 2);
    surface_free(s);
    EXPECT_FALSE(surface_exists(s));
    EXPECT_FALSE(surface_set_target(s));
    EXPECT_EQ(surface_width(s), 0);
    // A lost device takes every render target with it.
    int t = surface_create(10, 10);
    lose_context();
    EXPECT_FALSE(surface_exists(t));
    EXPECT_NE(surface_create(10, 10), t);
    EXPECT_EQ(shader_find("shader0"), 0);
    EXPECT_EQ(shader_find("shader_scanlines"), 1);
    EXPECT_EQ(shader_find("nothing"), -1);
}

// ---- Through OpenGL ------------------------------------------------------------------------------

eng::sprite_id arrow() { return eng::assets().sprite("gfxt_arrow"); }
constexpr unsigned red = 0xE62828, green = 0x28C83C, blue = 0x325AF0;

// The parts of a picture with pixels in it, each grown by the texel a smooth sample reads, round
// the edges as tiling wraps them; clear cells are left out.
TEST(layer_cover, covers_the_cells_a_sample_of_a_pixel_reads) {
    using detail::texel_rect;
    struct pic {
        const char* what;
        int w, h;
        std::vector<std::pair<int, int>> pixels;
        std::vector<texel_rect> want;
    };
    std::vector<std::pair<int, int>> column, every;
    for (int y = 0; y < 48; ++y) column.emplace_back(20, y);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) every.emplace_back(x, y);
    const pic cases[] = {
        {"clear", 64, 48, {}, {}},
        {"full", 32, 32, every, {{0, 0, 32, 32}}},
        {"inside a cell", 64, 48, {{20, 20}}, {{16, 16, 32, 32}}},
        {"at a cell's edge, reaching the next", 64, 48, {{15, 20}}, {{0, 16, 32, 32}}},
        {"at the corner, wrapping round", 64, 48, {{0, 0}}, {{0, 0, 16, 16}, {48, 0, 64, 16}, {0, 32, 16, 48}, {48, 32, 64, 48}}},
        {"a column, one rectangle", 64, 48, column, {{16, 0, 32, 48}}},
        {"a short last cell", 40, 16, {{39, 5}}, {{0, 0, 16, 16}, {32, 0, 40, 16}}},
    };
    for (const pic& c : cases) {
        SCOPED_TRACE(c.what);
        image im{c.w, c.h, std::vector<std::uint8_t>(std::size_t(c.w * c.h * 4), 0)};
        for (auto [x, y] : c.pixels) im.rgba[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4 + 3] = 1;
        const std::vector<texel_rect> got = detail::covered_cells(im, 16);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x0, c.want[i].x0) << i;
            EXPECT_EQ(got[i].y0, c.want[i].y0) << i;
            EXPECT_EQ(got[i].x1, c.want[i].x1) << i;
            EXPECT_EQ(got[i].y1, c.want[i].y1) << i;
        }
    }
}

void frame_with_view(double angle = 0, int w = 240, int h = 160) {
    begin_frame();
    begin_view(0, 0, w, h, angle, 0, 0, w, h);
    clear_display(eng::c_black);
}

TEST_F(gl_test, frames_wrap_and_floor_scale_mirrors_and_angles_turn_counter_clockwise) {
    frame_with_view();
    draw_sprite(arrow(), -1, 20, 20);     // the last frame
    draw_sprite(arrow(), 4.6, 60, 20);    // frame 1
    draw_sprite_ext(arrow(), 0, 120, 20, -1, 1, 0, eng::c_white, 1);
    draw_sprite_ext(arrow(), 0, 180, 60, 1, 1, 90, eng::c_white, 1);
    end_frame();
    image im = read_frame();
    EXPECT_EQ(pixel(im, 20, 20), blue);
    EXPECT_EQ(pixel(im, 60, 20), green);
    // The origin is 8 px from the tail: the body lies right of it, or left once mirrored.
    EXPECT_EQ(pixel(im, 30, 20), blue);
    EXPECT_EQ(pixel(im, 110, 20), red);
    EXPECT_EQ(pixel(im, 130, 20), 0u);
    EXPECT_EQ(pixel(im, 100, 20), 0xFFFFFFu);  // the head
    // Turned 90 degrees the arrow points up.
    EXPECT_EQ(pixel(im, 180, 50), red);
    EXPECT_EQ(pixel(im, 180, 36), 0xFFFFFFu);
    EXPECT_EQ(pixel(im, 180, 70), 0u);
}

TEST_F(gl_test, drawing_alpha_colour_and_blend_modes) {
    frame_with_view();
    set_colour(eng::c_red);
    draw_rectangle(0, 0, 40, 40, false);
    set_blend(blend::add);
    set_colour(eng::c_lime);
    draw_rectangle(20, 0, 60, 40, false);
    set_blend(blend::normal);
    set_alpha(0.5);
    set_colour(eng::c_white);
    draw_rectangle(100, 0, 140, 40, false);
    set_alpha(1);
    draw_sprite_ext(arrow(), 0, 160, 20, 1, 1, 0, eng::rgb(128, 255, 255), 1);
    draw_rectangle_colour(0, 100, 40, 140, eng::c_red, eng::c_lime, eng::c_blue, eng::c_black, false);
    // In its place: half a blue over a red takes the red away.
    set_colour(eng::c_red);
    draw_rectangle(0, 60, 40, 80, false);
    set_blend(blend::replace);
    set_colour(eng::c_blue);
    set_alpha(0.5);
    draw_rectangle(0, 60, 40, 80, false);
    set_blend(blend::normal);
    set_colour(eng::c_red);
    set_alpha(1);
    draw_rectangle(0, 80, 40, 90, false);
    end_frame();
    image im = read_frame();
    EXPECT_NEAR(int(pixel(im, 10, 70) & 0xFF), 128, 1);
    EXPECT_EQ(pixel(im, 10, 70) & 0xFFFF00u, 0u) << "nothing of the red below";
    EXPECT_EQ(pixel(im, 10, 85), 0xFF0000u) << "blending again after it";
    EXPECT_EQ(pixel(im, 10, 20), 0xFF0000u);
    EXPECT_EQ(pixel(im, 30, 20), 0xFFFF00u);  // added
    EXPECT_EQ(pixel(im, 50, 20), 0x00FF00u);
    unsigned half = pixel(im, 120, 20);
    EXPECT_NEAR(int(half >> 16), 128, 2);
    EXPECT_EQ(pixel(im, 165, 20), 0x732828u);  // the red body tinted
    // Corner colours: red at the top left, black at the bottom left, blue at the bottom right.
    EXPECT_GT(pixel(im, 1, 101) >> 16, 230u);
    EXPECT_LT(pixel(im, 1, 138), 0x0C0C0Cu);
    EXPECT_GT(pixel(im, 38, 138) & 0xFF, 230u);
}

TEST_F(gl_test, thousands_of_sprites_and_shapes_take_a_handful_of_draw_calls) {
    auto ball = eng::assets().sprite("gfxt_ball");
    frame_with_view();
    for (int i = 0; i < 2000; ++i) {
        draw_sprite_ext(i % 2 ? ball : arrow(), i % 3, i % 240, (i * 7) % 160, 1, 1, i % 360, eng::c_white, 0.5);
        if (i % 100 == 0) draw_rectangle(0, 0, 4, 4, false);
    }
    end_frame();
    EXPECT_LE(last_frame_stats().draw_calls, 2);
    EXPECT_EQ(last_frame_stats().vertices, 2000 * 6 + 20 * 6);
    // Added and normal sprites taking turns stay in one batch: adding is the same blend function.
    frame_with_view();
    for (int i = 0; i < 2000; ++i) {
        set_blend(i % 2 ? blend::normal : blend::add);
        draw_sprite(ball, 0, i % 240, i % 160);
    }
    set_blend(blend::normal);
    end_frame();
    EXPECT_EQ(last_frame_stats().draw_calls, 1);
    // So do texts of several fonts and sizes among shapes: every glyph shares one texture, which
    // holds a white block for the shapes too.
    frame_with_view();
    for (int i = 0; i < 200; ++i) {
        set_font(i % 2 ? eng::assets().font("gfxt_font") : -1);
        draw_text_transformed(i % 200, 10, "x " + std::to_string(i), 1 + i % 3, 1 + i % 3, 0);
        draw_rectangle(0, 100, 4 + i, 104, false);
    }
    set_font(-1);
    end_frame();
    EXPECT_EQ(last_frame_stats().draw_calls, 1);
}

TEST_F(gl_test, views_turn_the_picture_and_draw_into_their_render_targets) {
    // Turned 90 degrees, a mark right of the view's centre shows below it.
    frame_with_view(90);
    set_colour(eng::c_white);
    draw_rectangle(150, 75, 160, 85, false);
    end_frame();
    image im = read_frame();
    EXPECT_EQ(pixel(im, 120, 115), 0xFFFFFFu);
    EXPECT_EQ(pixel(im, 155, 80), 0u);

    // A view drawn into a render target at its port, the target then shown on the GUI layer.
    int s = surface_create(240, 160);
    begin_frame();
    begin_view(100, 0, 120, 80, 0, 0, 0, 120, 80, s);
    clear_display(eng::c_blue);
    set_colour(eng::c_red);
    draw_rectangle(100, 0, 110, 10, false);
    begin_gui(240, 160);
    draw_clear(eng::c_black);
    draw_surface(s, 60, 40);
    end_frame();
    im = read_frame();
    EXPECT_EQ(pixel(im, 63, 43), 0xFF0000u);
    EXPECT_EQ(pixel(im, 100, 70), 0x0000FFu);
    EXPECT_EQ(pixel(im, 200, 70), 0u);  // the target's pixels past the port stay clear
    surface_free(s);
}

// A room's still bottom layers are composed once and copied in while they stand: every frame
// shows exactly what drawing them anew shows, whatever moves, and a settled frame draws less.
TEST_F(gl_test, still_bottom_layers_are_copied_in_and_the_picture_stays_exact) {
    bare b;
    b.start_with<>({});
    eng::runtime& rt = *b.rt;
    const eng::background_id tile = eng::assets().background("gfxt_tile");
    eng::view_def& v = rt.view(0);
    v.w = 240, v.h = 160, v.port_w = 240, v.port_h = 160;
    rt.set_gui_size(240, 160);
    rt.background_colour() = eng::rgb(10, 14, 40);
    eng::bg_layer& bottom = rt.layer(0);
    bottom.bg = tile, bottom.visible = true, bottom.htiled = bottom.vtiled = true, bottom.x = 5, bottom.alpha = 0.6;
    eng::bg_layer& top = rt.layer(1);
    top.bg = tile, top.visible = true, top.htiled = true, top.xscale = top.yscale = 0.75, top.y = 40;
    top.alpha = 0.5, top.blend = eng::c_yellow;
    // Views drawn straight to the display, or into a render target shown on the GUI layer.
    int target = -1;
    rt.hooks().views_drawn = [&] {
        if (target < 0) return;
        begin_gui(240, 160);
        draw_surface(target, 0, 0);
    };
    // The same picture drawn the plain way, layer by layer.
    auto anew = [&] {
        begin_frame();
        begin_view(v.x, v.y, v.w, v.h, v.angle, 0, 0, 240, 160, target);
        clear_display(rt.background_colour());
        for (const eng::bg_layer* l : {&bottom, &top})
            draw_background_layer(l->bg, l->x, l->y, l->htiled, l->vtiled, l->xscale, l->yscale, l->blend, l->alpha,
                                  v.x, v.y, v.w, v.h);
        rt.hooks().views_drawn();
        end_frame();
        return read_frame();
    };
    struct change {
        const char* what;
        std::function<void()> make;
        int drawn_when_settled;  // vertices drawn in a frame once nothing more moves (6 a quad)
    };
    const change changes[] = {
        {"nothing moves", [] {}, 0},
        {"the top layer moves", [&] { top.x -= 3; }, 0},
        {"the bottom layer fades", [&] { bottom.alpha = 0.3; }, 0},
        {"the view moves", [&] { v.x += 7; }, 0},
        {"the room colour changes", [&] { rt.background_colour() = eng::rgb(60, 0, 20); }, 0},
        {"the context is lost", [] { lose_context(); }, 0},
        {"the views draw into a render target", [&] { target = surface_create(240, 160); v.surface = target; }, 6},
        {"the top layer moves in it", [&] { top.y += 2; }, 6},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        for (int f = 0; f < 3; ++f) {
            b.run(1);
            const int vertices = last_frame_stats().vertices;
            const image drawn = read_frame();
            const image want = anew();
            ASSERT_EQ(drawn.rgba, want.rgba) << "frame " << f;
            if (f == 2) EXPECT_EQ(vertices, c.drawn_when_settled);
        }
    }
    // A layer moving every frame is drawn every frame, over the still one copied in.
    for (int f = 0; f < 3; ++f) {
        top.x += 1;
        b.run(1);
        if (f > 0) EXPECT_EQ(last_frame_stats().vertices, 12) << "the moving layer and the target shown";
        EXPECT_EQ(read_frame().rgba, anew().rgba);
    }
    // Over no colour of its own a view shows what its target held before: nothing is kept.
    rt.set_shows_colour(false);
    for (int f = 0; f < 3; ++f) b.run(1);
    EXPECT_EQ(last_frame_stats().vertices, 18);
    surface_free(target);
}

// A background with clear parts is drawn only where it holds pixels, and looks as drawn whole.
TEST_F(gl_test, a_layer_with_clear_parts_looks_as_drawn_whole) {
    const eng::background_id dots = eng::assets().background("gfxt_dots");
    const eng::colour room = eng::rgb(10, 14, 40);
    auto frame = [&](double angle, auto&& draw) {
        begin_frame();
        begin_view(0, 0, 240, 160, angle, 0, 0, 240, 160);
        clear_display(room);
        draw();
        end_frame();
        return read_frame();
    };
    // Untiled it is one copy, drawn whole as a stretched background is: the same picture,
    // exactly where it lies on whole pixels, and within a step where scaled and turned.
    struct copy {
        double x, y, scale, angle, alpha;
        int tolerance;
    };
    for (const copy& c : {copy{30, 20, 1, 0, 1, 0}, copy{41.5, 12.25, 1.5, 30, 0.7, 1}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " scaled " << c.scale);
        const image parts = frame(c.angle, [&] {
            draw_background_layer(dots, c.x, c.y, false, false, c.scale, c.scale, eng::c_yellow, c.alpha, 0, 0, 240, 160);
        });
        const image whole = frame(c.angle, [&] {
            draw_background_stretched_ext(dots, c.x, c.y, 64 * c.scale, 48 * c.scale, eng::c_yellow, c.alpha);
        });
        int off = 0, shown = 0;
        for (std::size_t i = 0; i < parts.rgba.size(); ++i) off += std::abs(parts.rgba[i] - whole.rgba[i]) > c.tolerance;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x) shown += pixel(parts, x, y) != room;
        EXPECT_EQ(off, 0);
        EXPECT_GT(shown, 10) << "the dots and the blot show";
    }
    // Tiled three quarters of a texel right, each copy's first column is read a quarter into
    // the last pixel of the copy before, whose own cells are clear: it still shows the dot.
    const image tiled = frame(0, [&] {
        draw_background_layer(dots, 0.75, 0, true, true, 1, 1, eng::c_white, 1, 0, 0, 240, 160);
    });
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const unsigned seam = pixel(tiled, 64 * k, 10);
        EXPECT_GT(seam & 0xFF, 40u) << std::hex << seam;
        EXPECT_LT(seam & 0xFF, 255u) << std::hex << seam;
        EXPECT_EQ(pixel(tiled, 64 * k, 20), room);
        EXPECT_EQ(pixel(tiled, 64 * k + 1, 48 + 10), 0xFFFFFFu & pixel(tiled, 64 * k + 1, 10));
    }
}

// The stage's blur replaces what the display holds; its colours are those of the same blur
// blended over it, whatever the tint and the size of the picture it reads.
TEST_F(gl_test, the_blur_replacing_the_display_shows_the_colours_it_blends_over_it) {
    const int big = surface_create(160, 160), small = surface_create(80, 80);
    for (int s : {big, small}) {
        ASSERT_TRUE(surface_set_target(s));
        draw_clear(eng::c_navy);
        set_colour(eng::c_yellow);
        draw_rectangle(10, 10, 30, 70, false);
        set_colour(eng::c_white);
        draw_sprite(arrow(), 1, 40, 50);
        surface_reset_target();
    }
    // The two pictures side by side, drawn in either order: each program is told its picture's
    // size as it changes.
    auto blurred = [&](blend b, eng::colour tint, bool small_first) {
        frame_with_view();
        set_blend(b);
        shader_set(shader_find("shader0"));
        shader_set_uniform("radial_origin", 0.3, 0.6);
        shader_set_uniform("radial_blur", 0.25);
        shader_set_uniform("radial_bright", 0.9);
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == small_first) draw_surface_ext(small, 160, 40, 1, 1, 0, tint, 1);
            else draw_surface_ext(big, 0, 0, 1, 1, 0, tint, 1);
        }
        shader_reset();
        set_blend(blend::normal);
        end_frame();
        return read_frame();
    };
    for (eng::colour tint : {eng::c_white, eng::rgb(200, 120, 255)}) {
        const image over = blurred(blend::normal, tint, false);
        const image in_place = blurred(blend::replace, tint, true);
        int differing = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x) differing += pixel(over, x, y) != pixel(in_place, x, y);
        EXPECT_EQ(differing, 0) << "tint " << std::hex << tint;
        EXPECT_NE(pixel(over, 20, 40), pixel(over, 20, 5)) << "the pictures show";
    }
    surface_free(big);
    surface_free(small);
}

TEST_F(gl_test, a_strip_can_sample_the_target_its_view_draws_into) {
    // As the shock ring does: view 0 lands in a render target, and a strip drawn in that view
    // shows the picture drawn so far, taken from the same target.
    int s = surface_create(240, 160);
    begin_frame();
    begin_view(0, 0, 240, 160, 0, 0, 0, 240, 160, s);
    clear_display(eng::c_blue);
    set_colour(eng::c_red);
    draw_rectangle(0, 0, 60, 160, false);
    primitive_begin_strip(surface_texture(s));
    vertex(120, 0, 0, 0, eng::c_white, 1);
    vertex(240, 0, 0.25, 0, eng::c_white, 1);
    vertex(120, 160, 0, 1, eng::c_white, 1);
    vertex(240, 160, 0.25, 1, eng::c_white, 1);
    primitive_end();
    begin_gui(240, 160);
    draw_surface(s, 0, 0);
    end_frame();
    image im = read_frame();
    EXPECT_EQ(pixel(im, 30, 80), 0xFF0000u);
    EXPECT_EQ(pixel(im, 90, 80), 0x0000FFu);
    EXPECT_EQ(pixel(im, 180, 80), 0xFF0000u);
    // A strip from a target that is gone draws nothing.
    texture gone = surface_texture(s);
    surface_free(s);
    frame_with_view();
    primitive_begin_strip(gone);
    vertex(0, 0, 0, 0, eng::c_white, 1);
    vertex(240, 0, 1, 0, eng::c_white, 1);
    vertex(0, 160, 0, 1, eng::c_white, 1);
    primitive_end();
    end_frame();
    EXPECT_EQ(pixel(read_frame(), 10, 10), 0u);
}

TEST_F(gl_test, render_targets_are_lost_with_the_context_and_made_again) {
    int s = surface_create(40, 40);
    ASSERT_TRUE(surface_exists(s));
    lose_context();
    EXPECT_FALSE(surface_exists(s));
    s = surface_create(40, 40);
    ASSERT_TRUE(surface_set_target(s));
    draw_clear(eng::c_lime);
    surface_reset_target();
    frame_with_view();
    draw_surface(s, 0, 0);
    draw_sprite(arrow(), 1, 100, 20);  // the pictures are back
    end_frame();
    image im = read_frame();
    EXPECT_EQ(pixel(im, 20, 20), 0x00FF00u);
    EXPECT_EQ(pixel(im, 100, 20), green);
    surface_free(s);
}

TEST_F(gl_test, a_render_target_takes_memory_once_drawn_into_or_read_and_starts_clear) {
    frame_with_view();
    end_frame();
    const long long before = last_frame_stats().texture_bytes;
    const long long one = 60LL * 40 * 4;
    // Made and cleared to nothing, as a view's target is, but never drawn into nor shown.
    int unused = surface_create(60, 40);
    ASSERT_TRUE(surface_set_target(unused));
    draw_clear_alpha(eng::c_black, 0);
    surface_reset_target();
    int drawn = surface_create(60, 40), shown = surface_create(60, 40), filled = surface_create(60, 40);
    frame_with_view();
    end_frame();
    EXPECT_EQ(last_frame_stats().texture_bytes, before);

    frame_with_view();
    clear_display(eng::c_blue);
    ASSERT_TRUE(surface_set_target(drawn));
    set_colour(eng::c_red);
    draw_rectangle(0, 0, 10, 10, false);
    surface_reset_target();
    ASSERT_TRUE(surface_set_target(filled));
    draw_clear(eng::c_lime);
    surface_reset_target();
    draw_surface(drawn, 0, 0);
    draw_surface(shown, 100, 0);  // never drawn into: shows the blue through
    draw_surface(filled, 0, 100);
    end_frame();
    EXPECT_EQ(last_frame_stats().texture_bytes, before + 3 * one);
    image im = read_frame();
    EXPECT_EQ(pixel(im, 5, 5), 0xFF0000u);
    EXPECT_EQ(pixel(im, 30, 20), 0x0000FFu);
    EXPECT_EQ(pixel(im, 130, 20), 0x0000FFu);
    EXPECT_EQ(pixel(im, 30, 120), 0x00FF00u);
    for (int s : {unused, drawn, shown, filled}) surface_free(s);
}

TEST_F(gl_test, render_targets_follow_the_output_scale) {
    // Render targets hold as many pixels per unit as the output shows: when the display is
    // shown larger (a resized window) they are dropped, and made again they are sharp.
    frame_with_view();
    end_frame();
    int s = surface_create(20, 20);
    eng::set_display_size(120, 80);  // the same output now shows the display twice as large
    frame_with_view(0, 120, 80);
    EXPECT_FALSE(surface_exists(s));
    s = surface_create(20, 20);
    EXPECT_EQ(surface_width(s), 20);
    ASSERT_TRUE(surface_set_target(s));
    draw_clear_alpha(eng::c_black, 0);
    set_colour(eng::c_white);
    draw_rectangle(0, 0, 10.5, 20, false);  // half a unit is a whole output pixel now
    surface_reset_target();
    draw_surface(s, 0, 0);
    end_frame();
    image im = read_frame();
    EXPECT_EQ(pixel(im, 20, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(im, 21, 10), 0u);
    surface_free(s);
}

TEST_F(gl_test, text_measures_the_same_as_without_a_window) {
    ensure_gfx_assets();
    set_font(eng::assets().font("gfxt_font"));
    // The null backend measured these in text_case; the fonts are the same objects, but the
    // widths must not depend on the glyph pictures either.
    double w = string_width("BOMB x 3"), h = string_height_ext("a b c", -1, 1);
    frame_with_view();
    set_halign(fa_left);
    set_valign(fa_top);
    draw_text(10, 10, "BOMB x 3");
    end_frame();
    EXPECT_DOUBLE_EQ(string_width("BOMB x 3"), w);
    EXPECT_DOUBLE_EQ(string_height_ext("a b c", -1, 1), h);
    // The ink lies inside the measured box.
    image im = read_frame();
    int right = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 240; ++x)
            if (pixel(im, x, y) & 0x808080) right = std::max(right, x);
    EXPECT_GT(right, 10 + w - 6);
    EXPECT_LE(right, 10 + w + 1);
}

struct gl_wide : gl_test {
    gl_wide() { out_w = 320, out_h = 160; }
};
TEST_F(gl_wide, the_display_is_letterboxed_into_a_wider_output) {
    frame_with_view();
    begin_gui(240, 160);
    draw_clear(eng::c_white);
    set_colour(eng::c_red);
    draw_rectangle(0, 0, 10, 10, false);
    end_frame();
    image im = read_frame();
    ASSERT_EQ(im.w, 320);
    EXPECT_EQ(pixel(im, 20, 80), 0u);  // bar
    EXPECT_EQ(pixel(im, 300, 80), 0u);
    EXPECT_EQ(pixel(im, 45, 5), 0xFF0000u);
    EXPECT_EQ(pixel(im, 160, 80), 0xFFFFFFu);
}

}  // namespace
