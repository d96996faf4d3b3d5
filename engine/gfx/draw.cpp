// Drawing state and the null backend: every call is accepted, nothing is drawn. Text is
// measured from the font's size so layouts that depend on widths work in logic runs.
#include "engine/gfx/draw.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets.h"

namespace gfx {

namespace {
struct state {
    colour col = eng::c_white;
    double alpha = 1;
    eng::font_id font = -1;
    halign ha = fa_left;
    valign va = fa_top;
    blend bl = blend::normal;
    int next_surface = 1;
    std::unordered_map<int, std::pair<int, int>> surfaces;
};
state& st() {
    static state s;
    return s;
}

double font_px() {
    const eng::font_info* f = eng::assets().font_at(st().font);
    return f ? f->size : 12;
}

// Lines split at "#".
template <class F>
void each_line(std::string_view s, F&& f) {
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find('#', start);
        f(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
}
}  // namespace

void set_colour(colour c) { st().col = c; }
colour get_colour() { return st().col; }
void set_alpha(double a) { st().alpha = std::clamp(a, 0.0, 1.0); }
double get_alpha() { return st().alpha; }
void set_font(eng::font_id f) { st().font = f; }
eng::font_id get_font() { return st().font; }
void set_halign(halign h) { st().ha = h; }
void set_valign(valign v) { st().va = v; }
halign get_halign() { return st().ha; }
valign get_valign() { return st().va; }
void set_blend(blend b) { st().bl = b; }
blend get_blend() { return st().bl; }

void draw_sprite(eng::sprite_id, double, double, double) {}
void draw_sprite_ext(eng::sprite_id, double, double, double, double, double, double, colour, double) {}
void draw_sprite_stretched(eng::sprite_id, double, double, double, double, double) {}
void draw_sprite_stretched_ext(eng::sprite_id, double, double, double, double, double, colour, double) {}
void draw_sprite_part_ext(eng::sprite_id, double, double, double, double, double, double, double, double, double,
                          colour, double) {}
void draw_rectangle(double, double, double, double, bool) {}
void draw_rectangle_colour(double, double, double, double, colour, colour, colour, colour, bool) {}
void draw_roundrect_colour(double, double, double, double, colour, colour, bool) {}
void draw_line_width(double, double, double, double, double) {}
void draw_line(double, double, double, double) {}
void draw_circle(double, double, double, bool) {}
void draw_circle_colour(double, double, double, colour, colour, bool) {}
void draw_triangle(double, double, double, double, double, double, bool) {}

texture sprite_texture(eng::sprite_id s, double frame) { return {1, s, int(frame)}; }
texture surface_texture(int surface) { return {2, surface, 0}; }
void primitive_begin_strip(texture) {}
void vertex(double, double, double, double, colour, double) {}
void primitive_end() {}

void draw_text(double, double, std::string_view) {}
void draw_text_ext(double, double, std::string_view, double, double) {}
void draw_text_transformed(double, double, std::string_view, double, double, double) {}
void draw_text_ext_transformed(double, double, std::string_view, double, double, double, double, double) {}
void draw_text_colour(double, double, std::string_view, colour, colour, colour, colour, double) {}
void draw_text_transformed_colour(double, double, std::string_view, double, double, double, colour, colour, colour,
                                  colour, double) {}
void draw_text_ext_colour(double, double, std::string_view, double, double, colour, colour, colour, colour, double) {}
void draw_text_ext_transformed_colour(double, double, std::string_view, double, double, double, double, double,
                                      colour, colour, colour, colour, double) {}

double string_width(std::string_view s) {
    double w = 0;
    each_line(s, [&](std::string_view l) { w = std::max(w, double(l.size()) * font_px() * 0.6); });
    return w;
}
double string_height(std::string_view s) {
    int n = 0;
    each_line(s, [&](std::string_view) { ++n; });
    return n * font_px() * 1.2;
}
double string_width_ext(std::string_view s, double, double w) {
    double sw = string_width(s);
    return w > 0 ? std::min(sw, w) : sw;
}
double string_height_ext(std::string_view s, double sep, double) {
    int n = 0;
    each_line(s, [&](std::string_view) { ++n; });
    return n * (sep > 0 ? sep : font_px() * 1.2);
}

int surface_create(int w, int h) {
    int id = st().next_surface++;
    st().surfaces[id] = {w, h};
    return id;
}
bool surface_exists(int id) { return st().surfaces.count(id) != 0; }
void surface_free(int id) { st().surfaces.erase(id); }
int surface_width(int id) { return surface_exists(id) ? st().surfaces[id].first : 0; }
int surface_height(int id) { return surface_exists(id) ? st().surfaces[id].second : 0; }
bool surface_set_target(int id) { return surface_exists(id); }
void surface_reset_target() {}
void draw_surface(int, double, double) {}
void draw_surface_ext(int, double, double, double, double, double, colour, double) {}
void draw_clear(colour) {}
void draw_clear_alpha(colour, double) {}

int shader_find(std::string_view) { return -1; }
void shader_set(int) {}
void shader_reset() {}
void shader_set_uniform(std::string_view, double) {}
void shader_set_uniform(std::string_view, double, double) {}

void begin_frame() {}
void begin_view(double, double, double, double, double, int, int, int, int) {}
void begin_gui(int, int) {}
void end_frame() {}
void draw_background_layer(eng::background_id, double, double, bool, bool, double, double, colour, double, double,
                           double, double, double) {}
void clear_display(colour) {}

}  // namespace gfx
