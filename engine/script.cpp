/*
 * Turns script text into events ordered by frame and plays them into the runtime. Parsing checks
 * each line and sorts the result; a player then keeps the list with a cursor, and each feed hands
 * over what is due by the given frame. Pointer and key events go through the input queue, while
 * creation and quitting act on the runtime directly. Object names stay plain text through parsing
 * and are looked up in the registry only by the separate check or at playback.
 */
#include "engine/script.h"

#include <algorithm>

#include "engine/runtime.h"

namespace eng {

int key_by_name(const std::string& n) {
    if (n == "escape") return vk_escape;
    if (n == "back" || n == "backspace") return vk_backspace;
    if (n == "enter") return vk_enter;
    if (n == "ctrl") return vk_control;
    if (n == "alt") return vk_alt;
    if (n == "space") return vk_space;
    // A digit's key code is its character code, so "1" gives 49. Only one character is accepted:
    // "10" falls through to -1.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return n[0];
    return -1;
}

std::vector<script_event> parse_script(std::string_view text, const std::string& file) {
    std::vector<script_event> out;
    for (const data_line& l : parse_data(text, file)) {
        script_event e;
        e.line = l.line;
        int f = l.whole(0);
        if (f < 0) l.fail("frame must be 0 or more");
        e.frame = std::uint64_t(f);
        const std::string& what = l.at(1);
        // The device is an optional last field, 0 when left out. Its index depends on the event: 4
        // after the coordinates of down and move, 2 after up.
        auto device_at = [&](std::size_t i) {
            if (!l.has(i)) return 0;
            int d = l.whole(i);
            if (d < 0 || d >= max_devices) l.fail("device must be 0 to 4");
            return d;
        };
        if (what == "down" || what == "move") {
            e.what = what == "down" ? script_event::down : script_event::move;
            e.x = l.num(2), e.y = l.num(3);
            e.device = device_at(4);
            if (l.size() > 5) l.fail("too many fields");
        } else if (what == "up") {
            e.what = script_event::up;
            e.device = device_at(2);
            if (l.size() > 3) l.fail("too many fields");
        } else if (what == "right") {
            e.what = script_event::right;
            if (l.size() > 2) l.fail("too many fields");
        } else if (what == "key") {
            e.what = script_event::key;
            e.key_code = key_by_name(l.at(2));
            if (e.key_code < 0) l.fail("unknown key '" + l.tok[2] + "' (escape, back, 1, 2, 3, enter, ctrl, alt)");
            if (l.size() > 3) l.fail("too many fields");
        } else if (what == "create") {
            e.what = script_event::create;
            e.object = l.at(2);
            e.x = l.num(3), e.y = l.num(4);
            if (l.size() > 5) l.fail("too many fields");
        } else if (what == "quit") {
            e.what = script_event::quit;
        } else {
            l.fail("unknown event '" + what + "' (down, move, up, right, key, create, quit)");
        }
        out.push_back(std::move(e));
    }
    // The sort must be stable: a down and an up written for the same frame have to reach the input
    // queue in the order of their lines.
    std::stable_sort(out.begin(), out.end(), [](const script_event& a, const script_event& b) { return a.frame < b.frame; });
    return out;
}

// Needs a registry that already holds the types. Events are tried in list order, which after
// parse_script is frame order, so the line reported need not be the lowest bad one in the file.
void check_script_objects(const std::vector<script_event>& ev, const registry& r, const std::string& file) {
    for (const script_event& e : ev)
        if (e.what == script_event::create && r.find(e.object) == no_object)
            throw data_error(file, e.line, "unknown object type '" + e.object + "'");
}

void script_player::load(std::vector<script_event> ev) {
    ev_ = std::move(ev);
    next_ = 0;
}

void script_player::add(std::string_view text) {
    std::vector<script_event> more = parse_script(text, "script");
    // Only events not yet played are kept, since the cursor returns to 0 below and would otherwise
    // play the earlier ones again. With five events and next_ at 3, the last two stay. They go in
    // ahead of the new lines, so the stable sort plays them first within a shared frame.
    std::vector<script_event> rest(ev_.begin() + std::ptrdiff_t(next_), ev_.end());
    rest.insert(rest.end(), more.begin(), more.end());
    std::stable_sort(rest.begin(), rest.end(), [](const script_event& a, const script_event& b) { return a.frame < b.frame; });
    ev_ = std::move(rest);
    next_ = 0;
}

void script_player::feed(std::uint64_t frame) {
    runtime& r = rt();
    // Events from earlier frames count as due too, so a skipped frame loses nothing: with events
    // at 3 and 5, a first feed(5) delivers both. Lines added late for a past frame go out on the
    // next feed.
    while (next_ < ev_.size() && ev_[next_].frame <= frame) {
        const script_event& e = ev_[next_++];
        input_event ie;
        ie.device = e.device;
        ie.x = e.x, ie.y = e.y;
        switch (e.what) {
            case script_event::down: ie.what = input_event::down; r.input().queue(ie); break;
            case script_event::move: ie.what = input_event::move; r.input().queue(ie); break;
            case script_event::up: ie.what = input_event::up; r.input().queue(ie); break;
            case script_event::right: ie.what = input_event::right; r.input().queue(ie); break;
            case script_event::key:
                ie.what = input_event::key_tap;
                ie.key = e.key_code;
                r.input().queue(ie);
                break;
            case script_event::create: {
                object_id id = r.objects().find(e.object);
                // Lines that came through add have had only their syntax checked, so an unknown
                // type can first show up here, in the middle of a run.
                if (id == no_object) throw data_error("script", e.line, "unknown object type '" + e.object + "'");
                r.create(id, e.x, e.y);
                break;
            }
            case script_event::quit: r.request_quit(); break;
        }
    }
}

bool script_player::done(std::uint64_t frame) const { return next_ >= ev_.size(); }

}  // namespace eng
