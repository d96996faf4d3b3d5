/*
 * Turns the tokenised lines of a room file into a room_data in one pass. The first token of a line
 * picks the branch, and a word that is no keyword is looked up in the registry as an object to
 * place. Bad input goes to l.fail, and the code after it, such as the indexing by n, relies on it
 * not returning.
 */
#include "engine/room.h"

#include <cstdlib>

#include "engine/assets.h"
#include "engine/instance.h"

namespace eng {

// size W H
// colour R G B [hidden]
// view N X Y W H [port PX PY PW PH] [angle A]
// layer N BACKGROUND [x X] [y Y] [hspeed S] [vspeed S] [alpha A] [tile none|h|v|both] [scale SX SY] [foreground] [hidden]
// code NAME
// pages PAGE [PAGE ...]
// OBJECT X Y [scale SX SY] [angle A]
room_data parse_room(const std::vector<data_line>& lines, const std::string& name, const registry& reg) {
    room_data r;
    r.name = name;
    bool any_view = false;
    for (const data_line& l : lines) {
        const std::string& k = l.at(0);
        if (k == "size") {
            r.width = l.num(1);
            r.height = l.num(2);
            // The runtime lays its collision grid over the whole room, so these limits also bound
            // how many cells that grid needs.
            if (r.width < 1 || r.height < 1 || r.width > 200000 || r.height > 20000) l.fail("room size out of range");
        } else if (k == "colour") {
            r.bg_colour = rgb(l.whole(1), l.whole(2), l.whole(3));
            r.show_colour = !(l.has(4) && l.tok[4] == "hidden");
        } else if (k == "view") {
            int n = l.whole(1);
            if (n < 0 || n > 7) l.fail("view index out of range (0 to 7)");
            view_def& v = r.views[std::size_t(n)];
            v.enabled = true;
            v.x = l.num(2), v.y = l.num(3), v.w = l.num(4), v.h = l.num(5);
            // A view, and the port it is drawn into, lies within a picture a display can show.
            constexpr double widest = 16384;
            // Written as a negated test so that NaN, for which each of these comparisons is false,
            // is refused too.
            if (!(v.w > 0 && v.h > 0 && v.w <= widest && v.h <= widest)) l.fail("view size must be above 0 and at most 16384");
            // Without a port option the view is drawn at its own size, fractions dropped: a width
            // of 400.5 gives a port 400 wide.
            v.port_w = int(v.w), v.port_h = int(v.h);
            for (std::size_t i = 6; i < l.size(); ++i) {
                if (l.tok[i] == "port") {
                    v.port_x = l.whole(i + 1), v.port_y = l.whole(i + 2), v.port_w = l.whole(i + 3),
                    v.port_h = l.whole(i + 4);
                    if (std::abs(v.port_x) > widest || std::abs(v.port_y) > widest || v.port_w < 1 || v.port_h < 1 ||
                        v.port_w > widest || v.port_h > widest)
                        l.fail("view port must lie within 16384 pixels, at least 1 by 1");
                    // Leaves i on the last of the four numbers, and the loop's own step moves on:
                    // port at token 6 has its numbers at 7 to 10, and the next option is read at
                    // 11.
                    i += 4;
                } else if (l.tok[i] == "angle") {
                    v.angle = l.num(++i);
                } else {
                    l.fail("unknown view option '" + l.tok[i] + "'");
                }
            }
            any_view = true;
        } else if (k == "layer") {
            int n = l.whole(1);
            if (n < 0 || n > 7) l.fail("layer index out of range (0 to 7)");
            bg_layer& b = r.layers[std::size_t(n)];
            b.bg = assets().need_background(l, 2);
            b.visible = true;
            for (std::size_t i = 3; i < l.size(); ++i) {
                const std::string& o = l.tok[i];
                if (o == "x") b.x = l.num(++i);
                else if (o == "y") b.y = l.num(++i);
                else if (o == "hspeed") b.hspeed = l.num(++i);
                else if (o == "vspeed") b.vspeed = l.num(++i);
                else if (o == "alpha") b.alpha = l.num(++i);
                else if (o == "scale") {
                    b.xscale = l.num(i + 1), b.yscale = l.num(i + 2);
                    i += 2;
                } else if (o == "tile") {
                    const std::string& t = l.at(++i);
                    // A layer with no tile option keeps the defaults of bg_layer: repeated across,
                    // not down.
                    if (t == "none") b.htiled = b.vtiled = false;
                    else if (t == "h") b.htiled = true, b.vtiled = false;
                    else if (t == "v") b.htiled = false, b.vtiled = true;
                    else if (t == "both") b.htiled = b.vtiled = true;
                    else l.fail("tile must be none, h, v or both");
                } else if (o == "foreground") b.foreground = true;
                else if (o == "hidden") b.visible = false;
                else l.fail("unknown layer option '" + o + "'");
            }
            if (b.alpha < 0 || b.alpha > 1) l.fail("layer alpha must lie in 0..1");
        } else if (k == "code") {
            // Only the name is kept here. It is looked up when the room is entered, where an
            // unknown name is logged and does not stop the room.
            r.code = l.at(1);
        } else if (k == "pages") {
            for (std::size_t i = 1; i < l.size(); ++i) {
                if (!assets().has_page(l.tok[i])) l.fail("no sprite is on page '" + l.tok[i] + "'");
                r.pages.push_back(l.tok[i]);
            }
            if (r.pages.empty()) l.fail("pages wants at least one page name");
        } else {
            // Keywords are tried first, so an object type named like one of them cannot be placed
            // from a room file.
            object_id obj = reg.find(k);
            if (obj == no_object) l.fail("unknown keyword or object type '" + k + "'");
            placed_instance p;
            p.obj = obj;
            p.x = l.num(1), p.y = l.num(2);
            p.line = l.line;
            for (std::size_t i = 3; i < l.size(); ++i) {
                if (l.tok[i] == "scale") {
                    p.xscale = l.num(i + 1), p.yscale = l.num(i + 2);
                    i += 2;
                } else if (l.tok[i] == "angle") {
                    p.angle = l.num(++i);
                } else {
                    l.fail("unknown placement option '" + l.tok[i] + "'");
                }
            }
            // File order matters: the runtime spawns the placed instances and runs their create
            // handlers in this order.
            r.placed.push_back(p);
        }
    }
    // With no view line all eight views are still disabled, so view 0 is switched on; its port
    // keeps the default 960 by 640.
    if (!any_view) {
        r.views[0].enabled = true;
        r.views[0].w = 960, r.views[0].h = 640;
    }
    return r;
}

}  // namespace eng
