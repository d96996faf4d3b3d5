// Screen layout on the desktop and on phones of three shapes: every room, and the dialogs and
// screens that open over them, is run headless and one frame's drawing is recorded at a few
// moments. No text may be cut by the display's edge (or by its view's edge where the room meets
// a display of another shape), no two texts of different objects may print over each other,
// and the sprites that carry an object's texts (buttons, cards, panels) may neither leave the
// display nor have another object's texts printed over them or showing through them. What a
// solid card or panel covers with its box is hidden, not crossed. The collisions that fixed
// positions of the game's rules force are listed below, each with its rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "sim.h"
#include "stage/stage_end.h"

namespace {

struct display {
    eng::platform platform;
    int w, h;
    const char* name;
};
const display displays[] = {
    {eng::platform::windows, 960, 640, "desktop"},
    {eng::platform::android, 480, 320, "phone_480x320"},
    {eng::platform::android, 1920, 1080, "phone_1920x1080"},
    {eng::platform::ios, 2048, 1536, "tablet_2048x1536"},
};

// A collision that the game's rules force. "*" matches any display, room or object; an empty
// second object stands for a fault of the first alone (cut by an edge).
struct allowed {
    const char* display;
    const char* room;
    const char* a;
    const char* b;
    const char* rule;
};
constexpr const char* floating_notice =
    "a floating notice rises 6 to 9 px a frame for its 100 frames from where the craft was, out "
    "through the top of the view";
constexpr const char* small_hud =
    "the HUD keeps its fixed pixel places and sizes on every display (bars 200 px wide from "
    "(10, 10), the core level at (45, 82), credits at (145, 67), the counters from x 232 along the "
    "bottom line, the combo total 6 units and 48 px above a quarter of the height) while the room "
    "is drawn at the display's scale: at 480 x 320 its top lines cover the room's top quarter and "
    "its bottom line the room's bottom sixth, and the last counter and the combo total reach past "
    "the edges";
const allowed forced[] = {
    {"*", "*", "o_draw_exp", "", floating_notice},
    {"*", "*", "o_draw_power2", "", floating_notice},
    {"*", "*", "o_draw_newgun", "", floating_notice},
    {"*", "*", "o_draw_rocket", "", floating_notice},
    {"*", "*", "o_draw_overload", "", floating_notice},
    {"*", "*", "o_draw_hp", "", floating_notice},
    {"phone_480x320", "*", "o_control", "", small_hud},
    {"phone_480x320", "*", "o_control", "*", small_hud},
    {"phone_480x320", "*", "o_cash_ui", "*",
     "the credits display stands at fixed pixels (145, 27) on the GUI layer, over the half-size "
     "screen title at 480 x 320"},
};

bool matches(const char* pattern, const std::string& s) { return std::string(pattern) == "*" || pattern == s; }

bool is_forced(const std::string& disp, const std::string& room, const std::string& a, const std::string& b) {
    for (const allowed& f : forced) {
        if (!matches(f.display, disp) || !matches(f.room, room)) continue;
        const bool alone = std::string(f.b).empty();
        if (alone != b.empty()) continue;
        if (alone ? matches(f.a, a) : (matches(f.a, a) && matches(f.b, b)) || (matches(f.a, b) && matches(f.b, a)))
            return true;
    }
    return false;
}

using gfx::box;

double overlap_w(const box& a, const box& b) { return std::min(a.x1, b.x1) - std::max(a.x0, b.x0); }
double overlap_h(const box& a, const box& b) { return std::min(a.y1, b.y1) - std::max(a.y0, b.y0); }
// A pixel of slack: boxes that only touch do not cross, and ink may reach a pixel past an edge.
bool crosses(const box& a, const box& b) { return overlap_w(a, b) > 1 && overlap_h(a, b) > 1; }
bool contains(const box& outer, const box& inner) {
    return inner.x0 >= outer.x0 - 1 && inner.y0 >= outer.y0 - 1 && inner.x1 <= outer.x1 + 1 &&
           inner.y1 <= outer.y1 + 1;
}
box intersection(const box& a, const box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

std::string describe(const box& b) {
    std::ostringstream o;
    o << "(" << int(b.x0) << "," << int(b.y0) << ")-(" << int(b.x1) << "," << int(b.y1) << ")";
    return o.str();
}

// The faults of one recorded frame.
class frame_check {
public:
    frame_check(const std::vector<gfx::drawn_item>& items, const std::map<const void*, std::string>& names,
                const display& d, std::string room)
        : items_(items), names_(names), screen_{0, 0, double(d.w), double(d.h)}, display_(d.name), room_(std::move(room)) {
        // Barely visible drawing (a fade's first frames) and what does not show at all have
        // nothing to collide with.
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].alpha >= 0.15 && overlap_w(seen(i), seen(i)) > 0 && overlap_h(seen(i), seen(i)) > 0)
                shown_.push_back(i);
        for (std::size_t i : shown_)
            if (!items_[i].is_text && carries_text(i)) carriers_.push_back(i);
    }

    std::vector<std::string> faults() {
        std::vector<std::string> out;
        for (std::size_t i : shown_)
            if (items_[i].is_text && cut(i) && !excused(i)) out.push_back("text cut by an edge: " + label(i));
        for (std::size_t i : carriers_)
            if (cut(i) && !excused(i)) out.push_back("card leaves the display: " + label(i));
        for (std::size_t ai = 0; ai < shown_.size(); ++ai)
            for (std::size_t bi = ai + 1; bi < shown_.size(); ++bi) {
                const std::size_t a = shown_[ai], b = shown_[bi];
                if (!items_[a].is_text || !items_[b].is_text || items_[a].owner == items_[b].owner) continue;
                if (!crosses(seen(a), seen(b)) || covered(a, intersection(seen(a), seen(b)), b) || excused(a, b))
                    continue;
                out.push_back("texts cross: " + label(a) + " and " + label(b));
            }
        // A text printed over another object's card crosses it; a card drawn over a text hides
        // it where the card is solid, and shows it through where not.
        for (std::size_t c : carriers_)
            for (std::size_t i : shown_) {
                if (!items_[i].is_text || items_[i].owner == items_[c].owner || !crosses(seen(c), seen(i)) ||
                    excused(c, i))
                    continue;
                if (i > c && !covered(c, intersection(seen(c), seen(i)), i))
                    out.push_back("text over a card: " + label(i) + " over " + label(c));
                if (i < c && items_[c].alpha < 0.85)
                    out.push_back("text under a card: " + label(i) + " under " + label(c));
            }
        return out;
    }

private:
    std::string name_of(std::size_t i) const {
        auto it = names_.find(items_[i].owner);
        return it == names_.end() ? std::string("(outside a handler)") : it->second;
    }
    std::string label(std::size_t i) const {
        const gfx::drawn_item& d = items_[i];
        return name_of(i) + (d.is_text ? " \"" + d.text + "\" " : " sprite ") + describe(d.at);
    }
    // What shows of an item: its box within its view's place and the display.
    box seen(std::size_t i) const { return intersection(intersection(items_[i].at, items_[i].clip), screen_); }
    // Shown in part only.
    bool cut(std::size_t i) const { return !contains(intersection(items_[i].clip, screen_), items_[i].at); }
    // A sprite carries text when one of its own object's texts is centred inside it.
    bool carries_text(std::size_t s) const {
        const box& sp = items_[s].at;
        for (std::size_t i : shown_) {
            const gfx::drawn_item& t = items_[i];
            if (!t.is_text || t.owner != items_[s].owner) continue;
            const double cx = (t.at.x0 + t.at.x1) / 2, cy = (t.at.y0 + t.at.y1) / 2;
            if (cx > sp.x0 && cx < sp.x1 && cy > sp.y0 && cy < sp.y1) return true;
        }
        return false;
    }
    // Whether a solid card of another object, drawn after item `under` and before item `over`,
    // hides the region of `under`.
    bool covered(std::size_t under, const box& region, std::size_t over) const {
        for (std::size_t c : carriers_)
            if (c > under && c < over && items_[c].owner != items_[under].owner && items_[c].alpha >= 0.85 &&
                contains(seen(c), region))
                return true;
        return false;
    }
    bool excused(std::size_t a) const { return is_forced(display_, room_, name_of(a), ""); }
    bool excused(std::size_t a, std::size_t b) const { return is_forced(display_, room_, name_of(a), name_of(b)); }

    const std::vector<gfx::drawn_item>& items_;
    const std::map<const void*, std::string>& names_;
    box screen_;
    std::string display_, room_;
    std::vector<std::size_t> shown_, carriers_;
};

// Records the next frame of a run and checks it. LAYOUT_DUMP=TEXT prints what the frames whose
// place names hold TEXT draw.
std::vector<std::string> check_next_frame(sim& s, const display& d, const std::string& where) {
    std::vector<gfx::drawn_item> items;
    gfx::record_drawing(&items);
    s.run(1);
    gfx::record_drawing(nullptr);
    std::map<const void*, std::string> names;
    for (const eng::instance* i : s.rt().instances()) names[i] = i->object_name();
    if (const char* dump = std::getenv("LAYOUT_DUMP"); dump && where.find(dump) != std::string::npos)
        for (const gfx::drawn_item& it : items)
            std::printf("%s %s %s '%s' a %.2f (%.1f,%.1f)-(%.1f,%.1f)\n", where.c_str(), names[it.owner].c_str(),
                        it.gui ? "gui" : "view", it.text.c_str(), it.alpha, it.at.x0, it.at.y0, it.at.x1, it.at.y1);
    std::vector<std::string> out = frame_check(items, names, d, s.rt().room_name()).faults();
    for (std::string& f : out) f = where + ": " + f;
    return out;
}

// One line per fault, the first frame that shows it: a fault seen again later, or again for a
// text's shadow copy, is the same fault.
void report(const std::vector<std::string>& faults, const display& d) {
    std::vector<std::string> seen;
    std::ostringstream all;
    for (const std::string& f : faults) {
        std::string key = f.substr(0, f.find(' ')) + f.substr(f.find(':'));
        for (char& c : key)
            if (c >= '0' && c <= '9') c = '#';
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        all << f << "\n";
    }
    EXPECT_TRUE(faults.empty()) << seen.size() << " faults on " << d.name << ":\n" << all.str();
}

void add(std::vector<std::string>& to, std::vector<std::string> more) {
    for (std::string& f : more) to.push_back(std::move(f));
}

// Runs until the test holds, at most a few seconds of play.
bool run_until(sim& s, const std::function<bool()>& done, int frames = 900) {
    for (int f = 0; f < frames && !done(); ++f) s.run(1);
    return done();
}

// What opens over the rooms: a moment of play set up in a room, checked at each of its stages.
struct scene {
    const char* name;
    const char* room;
    // Brings the run to its first moment; the checks follow at the frames given after it.
    std::function<bool(sim&)> set_up;
    std::vector<int> after;
};

void tap(sim& s, double x, double y) {
    s.script(std::to_string(s.frame()) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
             std::to_string(s.frame() + 2) + " up");
}

const scene scenes[] = {
    {"results", "room_stage11",
     [](sim& s) {
         const eng::instance* craft = s.first("o_player");
         if (!craft) return false;
         s.g().kills = 150, s.g().coinscollected = 5;  // the first row counts for 150 frames
         s.create("o_target", craft->x, craft->y);
         return run_until(s, [&] { return s.first<game::o_scorecap>() != nullptr; });
     },
     {100, 300}},
    {"repair dialog", "room_stage11",
     [](sim& s) {
         s.run(10);
         s.g().playerhp = 0;
         return run_until(s, [&] { return s.count("o_playerdown") == 1; });
     },
     {10, 100}},
    {"pause menu", "room_stage11",
     [](sim& s) {
         s.run(10);
         s.rt().input().queue({eng::input_event::key_tap, 0, 0, 0, eng::vk_escape});
         return true;
     },
     {80}},
    {"level-up dialog", "room_chooseworld",
     [](sim& s) {
         s.g().skillpoints = 3;
         s.g().levelup = 0;
         s.rt().room_restart();  // the mission button offers it as it is made
         return run_until(s, [&] { return s.count("o_levelup") == 1; });
     },
     {60}},
    {"cleared world", "room_chooseworld",
     [](sim& s) {
         for (int st = 1; st <= 3; ++st) {
             s.g().stagesystem.at(1, st) = 12345.0 * st;
             s.g().stagesystem.at(1, st + 3) = 1.0;
             s.g().stagesystem.at(1, st + 6) = std::string("A");
         }
         return true;
     },
     {130}},
    {"open colony", "room_colonize",
     [](sim& s) {
         s.run(5);
         s.g().cash = 100000;
         const eng::instance* lock = s.first("o_schleuse");
         if (!lock) return false;
         tap(s, lock->x - 350, lock->y + 50);
         return true;
     },
     {90}},
};

void store_page(sim& s, double page) {
    s.g().buyed.at(1, 0) = page;
    s.rt().room_restart();
}

class layout : public ::testing::TestWithParam<display> {};

TEST_P(layout, every_room_at_rest_and_settling) {
    const display d = GetParam();
    sim probe;
    std::vector<std::string> faults;
    for (std::size_t r = 1; r < probe.rt().room_count(); ++r) {
        const std::string room = probe.rt().room_at(eng::room_id(r))->name;
        sim s{{.room = room, .platform = d.platform, .display_w = d.w, .display_h = d.h}};
        int at = 0;
        for (int frame : {100, 240, 420}) {
            s.run(frame - at - 1);
            at = frame;
            if (s.rt().room_name() != room) break;  // rooms that lead on by themselves
            add(faults, check_next_frame(s, d, room + " frame " + std::to_string(frame)));
        }
    }
    report(faults, d);
}

TEST_P(layout, dialogs_menus_and_results_over_the_rooms) {
    const display d = GetParam();
    std::vector<std::string> faults;
    for (const scene& sc : scenes) {
        SCOPED_TRACE(sc.name);
        sim s{{.room = sc.room, .platform = d.platform, .display_w = d.w, .display_h = d.h}};
        s.run(2);
        ASSERT_TRUE(sc.set_up(s)) << "the scene never came about";
        int at = 0;
        for (int frame : sc.after) {
            s.run(frame - at - 1);
            at = frame;
            add(faults, check_next_frame(s, d, std::string(sc.name) + " frame " + std::to_string(frame)));
        }
    }
    // The store page on each kind of page: with the ship selector, the drone selector, the items.
    for (double page : {2.0, 3.0, 9.0}) {
        sim s{{.room = "room_shop_armor", .platform = d.platform, .display_w = d.w, .display_h = d.h}};
        s.run(2);
        store_page(s, page);
        s.run(120);
        add(faults, check_next_frame(s, d, "store page " + std::to_string(int(page))));
    }
    report(faults, d);
}

INSTANTIATE_TEST_SUITE_P(displays, layout, ::testing::ValuesIn(displays),
                         [](const ::testing::TestParamInfo<display>& i) { return std::string(i.param.name); });

}  // namespace
