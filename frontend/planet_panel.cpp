#include "frontend/planet_panel.h"

#include <algorithm>
#include <array>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "stage/stage_end.h"

namespace game {

namespace {

constexpr eng::colour cyan = eng::rgb(0, 255, 255);

struct panel_assets {
    eng::font_id f000 = eng::assets().font("fnt000");
    eng::font_id f001 = eng::assets().font("fnt001");
    eng::sprite_id menubg = eng::assets().sprite("sp_menubg");
    eng::sprite_id bonusball = eng::assets().sprite("sp_bonusball");
};
const panel_assets& pa() {
    static panel_assets a;
    return a;
}

struct planet {
    const char* name;
    const char* description;
};

const std::array<planet, 8> planets = {{
    {"Tutorial",
     "Learn to fly the Vidov:#Control - Firemodes - Kombos#Brask Mode - Quick Bar##Move right to skip the tutorial"},
    {"Gaea Prime",
     "Type: Earth-like Giant#Details: Capital Planet, fully inhabited#Invasion Status: Dozid Scout Attack#"
     "threat level: 1#Requirements: None"},
    {"Moon M4-R953X1",
     "Type: Desert Planet#Details: Research Colony#Invasion Status: unidentified hostile alien life form#"
     "threat level: 2#Requirements: None"},
    {"Frost M4-R0",
     "Type: Ice Giant#Details: Hideout of the Dozid Fleet#Status: hacked - only a diversion#threat level: 3#"
     "Requirements: 3 E-Cores"},
    {"Z'lyere S4-3V3",
     "Type: Carbon Planet#Details: Dozid Carbon Silos#Status: a defence fleet stands prepared#threat level: 3#"
     "Requirements: 6 E-Cores"},
    {"New Andaman R2-M4R0",
     "Type: Ocean Planet#Details: SOS Signal received#Status: no status report#threat level: unknown#"
     "Requirements: 10 E-Cores"},
    {"MOON R3-B1R7H",
     "Type: Rogue Moon#Details: hidden Headquarters of the Resistance#Status: no status report#threat level: Hight#"
     "Requirements: 14 E-Cores"},
    {"Dozid Prime", "Type: Lava Planet#Status: prepared#Status:#threat level: EXTREME#Requirements: 18 E-Cores"},
}};

int world_index(int w) { return w >= 0 && w < int(planets.size()) ? w : 0; }

std::string score_of(int w, int s) { return shown_number(g.stagesystem.at(w, s).num()); }
// A letter never written reads as nothing.
const std::string& rank_of(int w, int s) { return g.stagesystem.at(w, s + 6).text(); }

void text_one(double x, double y, std::string_view s, eng::colour c, double scale = 1) {
    gfx::draw_text_transformed_colour(x, y, s, scale, scale, 0, c, c, c, c, 1);
}

// A text over its black copy, the copy moved by (dx, dy).
void text_pair(double x, double y, std::string_view s, eng::colour c, double dx, double dy, double scale = 1) {
    text_one(x + dx, y + dy, s, eng::c_black, scale);
    text_one(x, y, s, c, scale);
}

double skip_width(double scale) {
    gfx::set_font(pa().f000);
    return gfx::string_width("skip") * scale;
}

}  // namespace

// ---- the hint-panel frame ---------------------------------------------------------------------

hint_frame_box draw_hint_frame(const hint_frame& f) {
    hint_frame_box b;
    b.unit = g.dish / 30;
    b.centre = g.disw / 2;
    // The texts keep their size against the display, as the units do, so the box fits every
    // display from the smallest phone to the largest tablet.
    b.scale = std::min(g.disw / 960, g.dish / 640);
    const double u = b.unit, k = b.scale;

    gfx::set_font(pa().f000);
    const double title_h = gfx::string_height(f.title) * k;
    const double body_w = gfx::string_width(f.body) * k, body_h = gfx::string_height(f.body) * k;
    // The title is measured in its own font, so the box also holds a title wider than the body,
    // and with room at its right end for the label "skip" where one is drawn.
    gfx::set_font(f.title_font);
    double title_w = gfx::string_width(f.title) * k;
    if (f.skip_label) title_w += 2 * (skip_width(k) + u);
    b.width = std::max(title_w, body_w);
    b.left = b.centre - (b.width / 2 + u);
    b.right = b.centre + (b.width / 2 + u);

    // The body starts two units below the title's line; a margin under two units would leave
    // its last line hanging out of the box.
    const double height = title_h + body_h + std::max(f.margin, 2.0) * u;
    b.bottom = u + height;
    gfx::draw_sprite_stretched_ext(pa().menubg, 0, b.left, u, b.width + 2 * u, height, eng::c_white, f.alpha);
    if (!f.texts) return b;

    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_top);
    gfx::set_font(f.title_font);
    text_pair(b.centre, 2 * u, f.title, cyan, 2, -2, k);
    gfx::set_font(pa().f000);
    const double body_y = 3 * u + title_h - 2;
    text_pair(b.centre, body_y, f.body, eng::c_white, 2, 0, k);
    gfx::set_halign(gfx::fa_left);
    return b;
}

void draw_skip_label(const hint_frame_box& b) {
    gfx::set_font(pa().f000);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    text_one(b.centre + b.width / 2 - b.unit, 2 * b.unit, "skip", eng::c_white, b.scale);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// ---- paged panels -------------------------------------------------------------------------------

void paged_panel::start_pages(std::size_t pages) {
    tut_index = -1;
    tut_indexmax = int(pages) - 1;
    tut_draw = 0;
    h30 = g.dish / 30;
    w2 = g.disw / 2;
}

std::optional<hint_frame_box> paged_panel::draw_pages(std::span<const panel_page> pages, eng::font_id title_font,
                                                      double margin) {
    g.stop = 1;
    if (tut_index >= 0 && std::size_t(tut_index) < pages.size()) {
        tut_titel = pages[std::size_t(tut_index)].title;
        tut_text = pages[std::size_t(tut_index)].body;
    }
    if (tut_draw != 1) return std::nullopt;
    return draw_hint_frame(
        {.title = tut_titel, .body = tut_text, .title_font = title_font, .margin = margin, .alpha = 1, .skip_label = true});
}

// ---- texts --------------------------------------------------------------------------------------

std::string_view planet_name(int w) { return planets[std::size_t(world_index(w))].name; }
std::string_view planet_description(int w) { return planets[std::size_t(world_index(w))].description; }

// The lines follow the number of won cores: stages are cleared in order, so k cores are the
// cores of stages 1 to k.
void world_score_text(int w, int cores, std::string& t) {
    auto line = [&](int s) {
        t += "STAGE ";
        t += std::to_string(s);
        t += " ";
        t += score_of(w, s);
        t += " RANK ";
        t += rank_of(w, s);
    };
    t.clear();
    line(1);
    if (cores > 1) {
        t += "#";
        line(2);
    }
    if (cores > 2) {
        t += "#";
        line(3);
        double total = 0;
        for (int s = 1; s <= 3; ++s) total += g.stagesystem.at(w, s).num();
        t += "##WORLD ";
        t += std::to_string(w);
        t += " ";
        t += shown_number(total);
    }
}

// One line per stage holding a score; the lines after the first begin with a break whether or
// not an earlier line was built.
void stage_results_text(int w, std::string& t) {
    t.clear();
    for (int s = 1; s <= 3; ++s) {
        if (g.stagesystem.at(w, s).num() <= 0) continue;
        t += s == 1 ? "STAGE " : "#STAGE ";
        t += std::to_string(w);
        t += "-";
        t += std::to_string(s);
        t += " ";
        t += score_of(w, s);
        t += " RANK ";
        t += rank_of(w, s);
    }
}

// ---- planet description panel -------------------------------------------------------------------

void o_tut_planetdes::create() {
    desalpha = 0;
    deselect = 1;
    tut_titel = planet_name(1);
    tut_text = planet_description(1);
    h30 = g.dish / 30;
    w2 = g.disw / 2;
    g.worldselect = current_world();
}

void o_tut_planetdes::draw_gui() {
    g.worldselect = current_world();
    const int w = int(current_world());
    worldcores = 0;
    worldscore = 0;
    for (int s = 1; s <= 3; ++s) {
        worldcores += g.stagesystem.at(w, s + 3).num();
        worldscore += g.stagesystem.at(w, s).num();
    }
    if (worldcores > 0) world_score_text(w, int(worldcores), desx0);
    g.stop = 1;
    tut_titel = planet_name(w);
    if (worldcores < 1) tut_text = planet_description(w);
    else tut_text = desx0;

    if (deselect == w) {
        if (eng::approx_lt(desalpha, 1)) desalpha += 0.01;
    } else {
        desalpha = 0;
        deselect = w;
    }
    const bool shown = eng::approx_gt(desalpha, 0.95);
    draw_hint_frame({.title = tut_titel, .body = tut_text, .title_font = pa().f001, .margin = 3, .alpha = desalpha,
                     .texts = shown});
    if (!shown) return;
    // Each won core keeps its stage's place; the icons are not packed together.
    for (int s = 1; s <= 3; ++s)
        if (g.stagesystem.at(w, s + 3) == 1)
            gfx::draw_sprite_ext(pa().bonusball, 0, g.disw / 2 + 20 * (s - 2), g.dish / 2 + 45, 0.5, 0.5, 0,
                                 eng::c_white, 1);
}

// ---- stage results box --------------------------------------------------------------------------

void o_draw_leaderboard::create() {
    image_yscale = 0.5;
    image_speed = 0;
}

void o_draw_leaderboard::draw() {
    const int w = int(current_world());
    if (w <= 0) return;
    draw_self();
    stage_results_text(w, lines);
    const std::string& t = lines;
    gfx::set_font(pa().f000);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_top);
    text_pair(x, y, t, eng::c_white, 1, -1);
    gfx::set_halign(gfx::fa_left);
}

void register_planet_panel(eng::registry& r) {
    r.add<o_tut_planetdes>("o_tut_planetdes");
    r.add<o_draw_leaderboard>("o_draw_leaderboard");
}

}  // namespace game
