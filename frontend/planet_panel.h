// The world select's two read-outs of the selected world, and the framed box they share with
// the tutorial guide and the hint panels.
//
// The planet description panel o_tut_planetdes (GUI layer, top centre) names the selected
// planet and describes it, or, once a stage core of that world has been won, lists the world's
// stage scores, rank letters and total with an icon per won core. The stage results box
// o_draw_leaderboard (room layer, at its own place) lists one line per stage that holds a score.
// Both read the selection, cell [0, 0] of the campaign table, afresh every frame.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/instance.h"
#include "engine/types.h"

namespace game {

// The hint-panel frame: a backdrop over the title and the body, centred on the display's
// horizontal centre, its top one unit (display height / 30) below the display's top. The
// title is cyan in its own font, the body white in fnt000, each over a black copy, both scaled
// with the display.
struct hint_frame {
    std::string_view title, body;
    eng::font_id title_font = eng::no_resource;
    double margin = 3;          // the box's bottom margin, in units
    double alpha = 1;           // the backdrop's opacity
    bool texts = true;          // false: only the backdrop (a fading panel)
    bool skip_label = false;    // the box keeps room beside the title for the label "skip"
};

// Where the frame came to lie, for what its users draw on it.
struct hint_frame_box {
    double unit = 0;            // display height / 30
    double centre = 0;          // display width / 2
    double width = 0;           // S: the wider of the title and the body
    double left = 0, right = 0; // the box's edges
    double bottom = 0;
    double scale = 1;           // of the texts: the display against the desktop's 960 x 640
};

hint_frame_box draw_hint_frame(const hint_frame& f);
// The frame's label "skip" at the title's height near the box's right end.
void draw_skip_label(const hint_frame_box& b);

// A page of a paged panel: its title and its body ("#" breaks the line).
struct panel_page {
    const char* title;
    const char* body;
};

// What the tutorial guide and the hint panels share: a page index that only rises, the shown
// page's title and body, and their drawing in the frame under the label "skip". Both hold the
// overlay flag at 1 in every drawing, from their creation on.
struct paged_panel : eng::instance {
    int tut_index = -1;  // the page shown; -1 before the first
    int tut_indexmax = 0;
    int tut_draw = 0;    // 1 from the first page on
    std::string tut_titel, tut_text;
    double h30 = 0, w2 = 0;

    static constexpr int page_time = 300;

    void draw() override {}

protected:
    void start_pages(std::size_t pages);
    // Raises the overlay flag, takes the shown page and draws it in the frame once the first
    // page is due; the frame's box when drawn (the caller adds the label "skip" last).
    std::optional<hint_frame_box> draw_pages(std::span<const panel_page> pages, eng::font_id title_font,
                                             double margin);
};

// The planet table: the name and the description of world w (0 to 7; others read as world 0).
std::string_view planet_name(int w);
std::string_view planet_description(int w);

// The score text of world w for its number of won cores (the panel's body once a core is won),
// written into t; built every frame into the same string, so it keeps its room.
void world_score_text(int w, int cores, std::string& t);
// The stage results box's lines for world w, written into t.
void stage_results_text(int w, std::string& t);

struct o_tut_planetdes : eng::instance {
    double desalpha = 0;   // the panel's opacity, rising by 0.01 a frame
    double deselect = 1;   // the world the fade belongs to
    std::string tut_titel, tut_text;
    std::string desx0;     // the last score text
    double worldcores = 0, worldscore = 0;
    double h30 = 0, w2 = 0;

    void create() override;
    void draw() override {}
    void draw_gui() override;
};

struct o_draw_leaderboard : eng::instance {
    std::string lines;  // this frame's lines
    void create() override;
    void draw() override;
};

void register_planet_panel(eng::registry& r);

}  // namespace game
