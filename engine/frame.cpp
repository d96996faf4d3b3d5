// The frame, in its order: timers, keys and pointer, asynchronous answers, steps, motion and
// animation, the shared systems (particles), drawing by depth per view, the GUI layer, and
// last the freeing of removed instances. A room change asked for in a handler ends the
// frame's handling there and the new room begins.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"

namespace eng {

void runtime::frame() {
    if (room_change_pending()) do_room_change();
    input_.begin_frame(frames_);

    run_alarms();
    if (!dispatch_guard()) run_input_events();
    if (!dispatch_guard()) run_async();
    if (!dispatch_guard()) run_steps();
    if (!dispatch_guard()) run_motion();
    if (dispatch_guard()) do_room_change();

    if (hooks_.systems_update) hooks_.systems_update();
    run_drawing();
    free_dead();
    ++frames_;
}

void runtime::run_alarms() {
    std::size_t n = order_.size();
    for (std::size_t k = 0; k < n; ++k) {
        instance* in = order_[k];
        if (!in->any_alarm_ || !in->active()) continue;
        // Every timer counts down first; the handlers then run in timer order, so a timer that
        // a handler arms counts from the next frame whatever its number.
        std::uint16_t due = 0;
        bool armed = false;
        for (int a = 0; a < 12; ++a) {
            int& t = in->alarms_[std::size_t(a)];
            if (t > 0 && --t == 0) {
                t = -1;
                due |= std::uint16_t(1u << a);
            }
            armed |= t > 0;
        }
        if (!due) {  // no handler ran: the timers stand as counted
            in->any_alarm_ = armed;
            continue;
        }
        for (int a = 0; a < 12 && due; ++a) {
            if (!(due & (1u << a))) continue;
            due &= std::uint16_t(~(1u << a));
            if (in->handlers_ & has_alarm) in->alarm(a);
            after_handler(in);
            if (dispatch_guard()) return;
            if (!in->active()) break;
        }
        armed = false;
        for (int t : in->alarms_) armed |= t > 0;
        in->any_alarm_ = armed;
    }
}

void runtime::run_input_events() {
    std::size_t n = order_.size();
    // A handler may take a key for itself (input_state::consume_key): the later ones do not see it.
    keys_now_.assign(input_.keys_pressed_now().begin(), input_.keys_pressed_now().end());
    for (int key : keys_now_) {
        for (std::size_t k = 0; k < n && input_.key_pressed(key); ++k) {
            instance* in = order_[k];
            if (!in->active()) continue;
            if (in->handlers_ & has_key_press) in->key_press(key);
            after_handler(in);
            if (dispatch_guard()) return;
        }
    }
    // Presses and releases on an instance's own mask come before the screen-wide ones.
    bool pressed = input_.mouse_pressed(0), released = input_.mouse_released(0), held = input_.mouse_held(0);
    if (pressed || released) {
        double mx = mouse_x(0), my = mouse_y(0);
        for (std::size_t k = 0; k < n; ++k) {
            instance* in = order_[k];
            if (!in->active() || !in->mask_at(in->x, in->y).contains(mx, my)) continue;
            if (pressed) in->mouse_pressed();
            if (released && in->active()) in->mouse_released();
            after_handler(in);
            if (dispatch_guard()) return;
        }
    }
    if (pressed || released || held) {
        for (std::size_t k = 0; k < n; ++k) {
            instance* in = order_[k];
            if (!in->active()) continue;
            if (pressed && (in->handlers_ & has_global_pressed)) in->global_pressed();
            if (released && in->active() && (in->handlers_ & has_global_released)) in->global_released();
            if (held && in->active() && (in->handlers_ & has_global_held)) in->global_held();
            after_handler(in);
            if (dispatch_guard()) return;
        }
    }
}

void runtime::run_async() {
    if (async_.empty()) return;
    std::vector<async_event> due;
    for (auto it = async_.begin(); it != async_.end();) {
        if (it->due <= frames_) {
            due.push_back(std::move(it->e));
            it = async_.erase(it);
        } else {
            ++it;
        }
    }
    for (const async_event& e : due) {
        std::size_t n = order_.size();
        for (std::size_t k = 0; k < n; ++k) {
            instance* in = order_[k];
            if (!in->active()) continue;
            if (in->handlers_ & has_async) in->async(e);
            after_handler(in);
            if (dispatch_guard()) return;
        }
    }
}

void runtime::run_steps() {
    // Instances created during the steps first step in the next frame.
    std::size_t n = order_.size();
    for (std::size_t k = 0; k < n; ++k) {
        instance* in = order_[k];
        if (!in->active()) continue;
        if (in->handlers_ & has_step) in->step();
        after_handler(in);
        if (dispatch_guard()) return;
    }
}

void runtime::run_motion() {
    std::size_t n = order_.size();
    for (std::size_t k = 0; k < n; ++k) {
        instance* in = order_[k];
        if (!in->active()) continue;
        in->xprevious = in->x;
        in->yprevious = in->y;
        if (in->friction != 0) {
            double s = in->speed();
            double ns = s > in->friction ? s - in->friction : (s < -in->friction ? s + in->friction : 0);
            if (ns != s) in->set_speed(ns);
        }
        if (in->gravity != 0) in->motion_add(in->gravity_direction, in->gravity);
        if (in->hspeed != 0 || in->vspeed != 0) in->last_hs_ = in->hspeed, in->last_vs_ = in->vspeed;
        in->x += in->hspeed;
        in->y += in->vspeed;

        if (in->path_index != no_resource) {
            const path_info* p = assets().path_at(in->path_index);
            if (!p || p->length <= 0) {
                in->path_index = no_resource;
            } else {
                path_point here = path_point_at(*p, in->path_position, in->path_seg_);
                double step = in->path_speed * (here.speed / 100.0) / (p->length * in->path_scale);
                in->path_position += step;
                bool ended = in->path_position > 1 || in->path_position < 0;
                if (ended) {
                    switch (in->path_endaction) {
                        case path_action::stop:
                            in->path_position = std::clamp(in->path_position, 0.0, 1.0);
                            break;
                        case path_action::restart:
                            in->path_position = in->path_position > 1 ? in->path_position - 1 : in->path_position + 1;
                            break;
                        case path_action::cont: {
                            // Carry on from where the path ended, the path moved to start there.
                            path_point a = path_point_at(*p, 0), b = path_point_at(*p, 1);
                            double dx = (b.x - a.x) * in->path_scale, dy = (b.y - a.y) * in->path_scale;
                            if (in->path_position > 1) {
                                in->path_position -= 1;
                                in->path_xoff_ += dx, in->path_yoff_ += dy;
                            } else {
                                in->path_position += 1;
                                in->path_xoff_ -= dx, in->path_yoff_ -= dy;
                            }
                            break;
                        }
                        case path_action::reverse:
                            in->path_speed = -in->path_speed;
                            in->path_position = std::clamp(in->path_position, 0.0, 1.0);
                            break;
                    }
                }
                path_point q = path_point_at(*p, in->path_position, in->path_seg_);
                double nx = in->path_xoff_ + q.x * in->path_scale;
                double ny = in->path_yoff_ + q.y * in->path_scale;
                if (nx != in->x || ny != in->y) {
                    in->step_[0] = in->x, in->step_[1] = in->y, in->step_[2] = nx, in->step_[3] = ny;
                    in->step_owed_ = true;
                    in->last_hs_ = in->last_vs_ = 0;
                }
                in->x = nx, in->y = ny;
                if (ended && in->path_endaction == path_action::stop) in->path_index = no_resource;
            }
        }

        // Animation.
        const sprite_info* s = assets().sprite_at(in->sprite_index);
        if (s && in->image_speed != 0) {
            in->image_index += in->image_speed;
            double frames = s->frames;
            bool end = false;
            if (in->image_index >= frames - 1e-9) {
                in->image_index -= frames * std::floor(in->image_index / frames);
                end = true;
            } else if (in->image_index < 0) {
                in->image_index += frames * std::ceil(-in->image_index / frames);
                if (in->image_index >= frames) in->image_index = 0;
                end = true;
            }
            if (end) {
                if (in->handlers_ & has_animation_end) in->animation_end();
                if (dispatch_guard()) return;
            }
        }
        after_handler(in);
    }
    for (bg_layer& l : layers_) {
        l.x += l.hspeed;
        l.y += l.vspeed;
    }
}

bool same_picture(const view_def& a, const view_def& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.angle == b.angle && a.port_x == b.port_x &&
           a.port_y == b.port_y && a.port_w == b.port_w && a.port_h == b.port_h;
}

namespace {

void draw_layer(const bg_layer& l, const view_def& vw) {
    gfx::draw_background_layer(l.bg, l.x, l.y, l.htiled, l.vtiled, l.xscale, l.yscale, l.blend,
                               std::clamp(l.alpha, 0.0, 1.0), vw.x, vw.y, vw.w, vw.h);
}

bool same_layer(const bg_layer& a, const bg_layer& b) {
    return a.bg == b.bg && a.x == b.x && a.y == b.y && a.htiled == b.htiled && a.vtiled == b.vtiled &&
           a.xscale == b.xscale && a.yscale == b.yscale && a.alpha == b.alpha && a.blend == b.blend;
}

}  // namespace

// The room's colour and the background layers under the instances. Those at the bottom that
// stand as they stood in the last frame, with the view, are composed once and copied in while
// they stay so: a star field that never moves costs a copy, not a blended picture, per frame.
void runtime::draw_backdrop(int v, const view_def& vw) {
    std::vector<const bg_layer*>& under = backdrop_under_;
    under.clear();
    for (const bg_layer& l : layers_)
        if (l.visible && !l.foreground && l.bg != no_resource) under.push_back(&l);
    backdrop& last = backdrops_[std::size_t(v)];
    std::size_t still = 0;
    // Over no colour of its own the picture depends on what the target held before.
    if (show_colour_ && last.view && same_picture(*last.view, vw))
        while (still < under.size() && still < last.layers.size() && same_layer(*under[still], last.layers[still]))
            ++still;
    last.view = vw;
    last.layers.clear();
    for (const bg_layer* l : under) last.layers.push_back(*l);
    if (still == 0) {
        gfx::backdrop_forget(v);
        if (show_colour_) gfx::clear_display(bg_colour_);
        for (const bg_layer* l : under) draw_layer(*l, vw);
        return;
    }
    std::vector<double>& key = backdrop_key_;
    key = {double(bg_colour_), vw.x, vw.y, vw.w, vw.h, vw.angle, double(still)};
    for (std::size_t i = 0; i < still; ++i) {
        const bg_layer& l = *under[i];
        key.insert(key.end(), {double(l.bg), l.x, l.y, double(l.htiled), double(l.vtiled), l.xscale, l.yscale,
                               l.alpha, double(l.blend)});
    }
    if (!gfx::backdrop_recall(v, key)) {
        gfx::clear_display(bg_colour_);
        for (std::size_t i = 0; i < still; ++i) draw_layer(*under[i], vw);
        gfx::backdrop_keep(v, key);
    }
    for (std::size_t i = still; i < under.size(); ++i) draw_layer(*under[i], vw);
}

// The instances drawn, higher depths first and equal depths in creation order (serial order).
// Last frame's list is the starting point: those no longer drawn leave it, and an insertion sort
// puts the few whose depths moved where they belong; the new ones, sorted among themselves, are
// merged in. A frame where many depths moved is sorted afresh, and one with a depth that is not
// a number takes the stable sort's order.
void runtime::order_for_drawing() {
    std::erase_if(draw_list_, [](instance* in) {
        const bool keep = in->active() && in->visible;
        if (!keep) in->in_draw_list_ = false;
        return !keep;
    });
    const std::size_t kept = draw_list_.size();
    bool odd_depth = false;
    for (instance* in : order_) {
        if (!in->active() || !in->visible) continue;
        odd_depth = odd_depth || in->depth != in->depth;
        if (!in->in_draw_list_) in->in_draw_list_ = true, draw_list_.push_back(in);
    }
    if (odd_depth) {
        draw_list_.clear();
        for (instance* in : order_)
            if (in->active() && in->visible) draw_list_.push_back(in);
        std::stable_sort(draw_list_.begin(), draw_list_.end(),
                         [](instance* a, instance* b) { return a->depth > b->depth; });
        return;
    }
    // Without a depth that is not a number this is a total order: any way of sorting by it
    // gives the one order.
    auto before = [](const instance* a, const instance* b) {
        return a->depth > b->depth || (a->depth == b->depth && a->serial_ < b->serial_);
    };
    const std::size_t n = draw_list_.size(), budget = 8 * kept + 64;
    std::size_t moves = 0;
    for (std::size_t i = 1; i < kept && moves <= budget; ++i) {
        instance* x = draw_list_[i];
        std::size_t j = i;
        for (; j > 0 && before(x, draw_list_[j - 1]); --j, ++moves) draw_list_[j] = draw_list_[j - 1];
        draw_list_[j] = x;
    }
    if (moves > budget) {
        std::sort(draw_list_.begin(), draw_list_.end(), before);
        return;
    }
    if (kept == n) return;
    const auto mid = draw_list_.begin() + std::ptrdiff_t(kept);
    std::sort(mid, draw_list_.end(), before);
    draw_merge_.resize(n);
    std::merge(draw_list_.begin(), mid, mid, draw_list_.end(), draw_merge_.begin(), before);
    draw_list_.swap(draw_merge_);
}

void runtime::run_drawing() {
    // The ports of the views span the picture fitted into the display (view_on_display).
    int port_w = 0, port_h = 0;
    port_span(port_w, port_h);
    gfx::begin_frame(port_w, port_h);
    // Draw handlers run in logic runs too: several of them keep flags such as the overlay.
    order_for_drawing();
    // The hooks are kept sorted by depth (add_draw_hook); a hook must not add or remove hooks
    // while it draws.
    const std::vector<draw_hook>& hooks = draw_hooks_;

    // A view that shows what an earlier one shows (the same place, size, angle and port) takes
    // that one's picture instead of a pass of its own: the room is drawn once, so what draw
    // handlers do per pass happens once a frame, and the picture lands in the first target
    // among them (the play field the desktop's blur reads is view 0's).
    std::array<int, 8> pass_of{};
    for (int v = 0; v < 8; ++v) {
        pass_of[std::size_t(v)] = v;
        view_target_[std::size_t(v)] = -1;
        const view_def& vw = views_[std::size_t(v)];
        if (!vw.enabled) continue;
        for (int u = 0; u < v; ++u)
            if (views_[std::size_t(u)].enabled && pass_of[std::size_t(u)] == u && same_picture(views_[std::size_t(u)], vw)) {
                pass_of[std::size_t(v)] = u;
                break;
            }
    }
    auto has_target = [](const view_def& vw) { return vw.surface >= 0 && gfx::surface_exists(vw.surface); };
    first_pass_ = true;
    for (int v = 0; v < 8; ++v) {
        const view_def& vw = views_[std::size_t(v)];
        if (!vw.enabled) continue;
        if (pass_of[std::size_t(v)] != v) {
            gfx::share_view(v, vw.port_x, vw.port_y, vw.port_w, vw.port_h);
            continue;
        }
        int target = has_target(vw) ? vw.surface : -1;
        for (int w = v + 1; w < 8 && target < 0; ++w)
            if (pass_of[std::size_t(w)] == v && views_[std::size_t(w)].enabled && has_target(views_[std::size_t(w)]))
                target = views_[std::size_t(w)].surface;
        for (int w = v; w < 8; ++w)
            if (pass_of[std::size_t(w)] == v && views_[std::size_t(w)].enabled) view_target_[std::size_t(w)] = target;
        view_current_ = v;
        gfx::begin_view(vw.x, vw.y, vw.w, vw.h, vw.angle, vw.port_x, vw.port_y, vw.port_w, vw.port_h, target, v);
        draw_backdrop(v, vw);
        std::size_t h = 0;
        for (instance* in : draw_list_) {
            while (h < hooks.size() && hooks[h].depth > in->depth) hooks[h++].draw();
            if (!in->alive()) continue;
            gfx::set_drawing_owner(in);
            in->draw();
            gfx::set_drawing_owner(nullptr);
        }
        while (h < hooks.size()) hooks[h++].draw();
        for (const bg_layer& l : layers_)
            if (l.visible && l.foreground && l.bg != no_resource) draw_layer(l, vw);
        first_pass_ = false;
    }
    first_pass_ = true;
    view_current_ = 0;
    if (hooks_.views_drawn) hooks_.views_drawn();
    gfx::begin_gui(gui_w_, gui_h_);
    for (instance* in : draw_list_)
        if ((in->handlers_ & has_draw_gui) && in->alive() && in->active()) {
            gfx::set_drawing_owner(in);
            in->draw_gui();
            gfx::set_drawing_owner(nullptr);
        }
    gfx::end_frame();
}

}  // namespace eng
