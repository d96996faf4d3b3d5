/*
 * Turns the running game into JSON text. Frame and room come first, then the numbers and texts of
 * g, each table cell by cell, a count of living instances per object name and a list of them with
 * positions. A render section follows only once frames have been drawn. Keys of the ordered
 * objects keep the order in which they are added here.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "core/game.h"
#include "core/game_state.h"
#include "engine/gfx/renderer.h"

namespace game {

namespace {
// Whole numbers read as integers, as a person would write them.
nlohmann::ordered_json num(double v) {
    // The bound of 9e15 lies just under 2^53, where a double still holds each whole number
    // exactly, so the cast loses nothing: 3.0 gives 3, 2.5 stays 2.5. NaN and infinity pass
    // through as doubles, and the library writes them as null.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return std::int64_t(v);
    return v;
}
}  // namespace

std::string state_json(const eng::runtime& r) {
    using nlohmann::ordered_json;
    ordered_json j;
    j["frame"] = r.frame_count();
    j["room"] = r.room_name();
    ordered_json globals = ordered_json::object();
#define DRAKMOOR_DUMP_NUM(n, def) globals[#n] = num(g.n);
    DRAKMOOR_NUMBERS(DRAKMOOR_DUMP_NUM)
#undef DRAKMOOR_DUMP_NUM
#define DRAKMOOR_DUMP_TEXT(n, def) globals[#n] = g.n;
    DRAKMOOR_TEXTS(DRAKMOOR_DUMP_TEXT)
#undef DRAKMOOR_DUMP_TEXT
    j["globals"] = globals;
    ordered_json tables = ordered_json::object();
    auto dump = [&](const grid& t) {
        ordered_json rows = ordered_json::array();
        for (int rr = 0; rr < t.rows(); ++rr) {
            ordered_json row = ordered_json::array();
            for (int c = 0; c < t.cols(); ++c) {
                const cell& v = t.at(rr, c);
                if (v.is_text()) row.push_back(v.text());
                else row.push_back(num(v.num()));
            }
            rows.push_back(row);
        }
        tables[t.name()] = rows;
    };
// The size in the table list is ignored; dump asks the grid itself for its rows and columns.
#define DRAKMOOR_DUMP_TABLE(n, rows, cols) dump(g.n);
    DRAKMOOR_TABLES(DRAKMOOR_DUMP_TABLE)
#undef DRAKMOOR_DUMP_TABLE
    j["tables"] = tables;
    std::map<std::string, int> counts;
    ordered_json list = ordered_json::array();
    for (eng::instance* i : r.instances()) {
        // Skipped before both the count and the list, so the two agree. An instance that is alive
        // but inactive stays in, with its flag written.
        if (!i->alive()) continue;
        counts[i->object_name()]++;
        list.push_back({{"type", i->object_name()}, {"x", num(i->x)}, {"y", num(i->y)}, {"active", i->active()}});
    }
    j["instances"] = counts;
    j["list"] = list;
    // What drawing cost, when frames were drawn for real (a window or the offscreen driver).
    const gfx::render_record& rr = gfx::render_log();
    if (rr.frames > 0) {
        ordered_json ports = ordered_json::array();
        for (const gfx::view_port& p : rr.ports)
            ports.push_back({{"view", p.view}, {"x", p.x}, {"y", p.y}, {"w", p.w}, {"h", p.h}});
        j["render"] = {{"draw_calls", rr.draw_calls},       {"most_draw_calls", rr.most_draw_calls},
                       {"frames", rr.frames},               {"texture_bytes", rr.texture_bytes},
                       {"window", {{"w", rr.window_w}, {"h", rr.window_h}}}, {"ports", ports}};
    }
    return j.dump(1);
}

}  // namespace game
