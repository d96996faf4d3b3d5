/*
 * Turns the input events queued since the last frame into state the game can ask for: what is
 * held, and what was pressed or released in this frame. begin_frame() clears the one-frame flags,
 * applies the queue in order, then works out the virtual keys from where the touches ended up.
 * Real and virtual keys are held in separate arrays, so letting go of one does not lift the other.
 * consume_key() and swallow_pointer() withdraw input after that, so they belong between one
 * begin_frame() and the next.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Both limits are inclusive: after a tap at frame 100, a press at 118 still makes a double tap and
// one at 119 starts a new pair.
constexpr std::uint64_t double_tap_frames = 18;
constexpr double double_tap_radius = 60;
}  // namespace

// Everything goes back to its initial value, including the waiting queue, the virtual keys and the
// double tap setting.
void input_state::clear() {
    *this = input_state{};
}

bool input_state::key_held(int k) const {
    return ok(k) && (held_[std::size_t(k)] || vheld_[std::size_t(k)]);
}

void input_state::press_key(int k) {
    if (!ok(k)) return;
    // A key already held, really or through a virtual key, is not pressed a second time.
    if (!held_[std::size_t(k)] && !vheld_[std::size_t(k)]) {
        pressed_[std::size_t(k)] = true;
        pressed_list_.push_back(k);
    }
    held_[std::size_t(k)] = true;
}

void input_state::release_key(int k) {
    if (!ok(k)) return;
    if (held_[std::size_t(k)]) released_[std::size_t(k)] = true;
    held_[std::size_t(k)] = false;
}

void input_state::begin_frame(std::uint64_t frame) {
    // A press and release in the same queue leave both flags set with nothing held, so a quick tap
    // is not lost.
    pressed_.fill(false);
    released_.fill(false);
    pressed_list_.clear();
    for (auto& d : dev_) d.pressed = d.released = false;
    right_pressed_ = false;
    // Keys tapped last frame come up now.
    for (int k : tap_release_) release_key(k);
    // Emptied before the queue runs, because a key_tap below adds its key for the next frame's
    // release.
    tap_release_.clear();

    for (const input_event& e : queue_) {
        switch (e.what) {
            case input_event::down:
                if (dev_ok(e.device)) {
                    device& d = dev_[std::size_t(e.device)];
                    d.x = e.x, d.y = e.y;
                    if (!d.held) d.pressed = true;
                    d.held = true;
                    if (e.device == 0 && double_tap_) {
                        if (have_tap_ && frame - last_tap_frame_ <= double_tap_frames &&
                            std::hypot(e.x - last_tap_x_, e.y - last_tap_y_) <= double_tap_radius) {
                            right_pressed_ = true;
                            // The pair is used up, so of three quick taps at frames 10, 20 and 30
                            // only the second gives a right press.
                            have_tap_ = false;
                        } else {
                            have_tap_ = true;
                            last_tap_frame_ = frame;
                            last_tap_x_ = e.x, last_tap_y_ = e.y;
                        }
                    }
                }
                break;
            case input_event::move:
                if (dev_ok(e.device)) dev_[std::size_t(e.device)].x = e.x, dev_[std::size_t(e.device)].y = e.y;
                break;
            case input_event::up:
                if (dev_ok(e.device)) {
                    device& d = dev_[std::size_t(e.device)];
                    // A swallowed touch ends unseen.
                    if (d.held && !d.swallowed) d.released = true;
                    d.held = false;
                    d.swallowed = false;
                }
                break;
            case input_event::right: right_pressed_ = true; break;
            case input_event::key_down: press_key(e.key); break;
            case input_event::key_up: release_key(e.key); break;
            case input_event::key_tap:
                press_key(e.key);
                tap_release_.push_back(e.key);
                break;
        }
    }
    queue_.clear();

    // Virtual keys follow the touches inside their rectangles.
    std::array<bool, key_count> now{};
    // A rectangle takes its left and top edges but not its right and bottom: x 10 with w 20 covers
    // 10 up to, not including, 30. The array now keeps two touched rectangles with the same key
    // from pressing it twice.
    for (vkey& v : vkeys_) {
        if (!v.live) continue;
        bool touched = false;
        for (const device& d : dev_)
            if (d.held && d.x >= v.x && d.x < v.x + v.w && d.y >= v.y && d.y < v.y + v.h) touched = true;
        if (touched && !v.down && ok(v.key) && !held_[std::size_t(v.key)] && !now[std::size_t(v.key)] &&
            !vheld_[std::size_t(v.key)]) {
            pressed_[std::size_t(v.key)] = true;
            pressed_list_.push_back(v.key);
        }
        if (!touched && v.down && ok(v.key)) released_[std::size_t(v.key)] = true;
        v.down = touched;
        if (touched && ok(v.key)) now[std::size_t(v.key)] = true;
    }
    // Replaced only after the loop, since the press test above compares with the last frame's
    // state.
    vheld_ = now;
}

// Takes back this frame's press only; the key still counts as held.
void input_state::consume_key(int k) {
    if (!ok(k) || !pressed_[std::size_t(k)]) return;
    pressed_[std::size_t(k)] = false;
    std::erase(pressed_list_, k);
    // The touch that raised it through a virtual key goes with it.
    for (const vkey& v : vkeys_) {
        if (!v.live || v.key != k || !v.down) continue;
        for (device& d : dev_)
            if (d.held && d.x >= v.x && d.x < v.x + v.w && d.y >= v.y && d.y < v.y + v.h) swallow(d);
    }
}

void input_state::swallow_pointer() {
    for (device& d : dev_) swallow(d);
}

void input_state::swallow(device& d) {
    // A double tap that this touch ends is dropped, and one it would begin never starts.
    if (&d == &dev_[0]) {
        if (d.pressed) right_pressed_ = false;
        have_tap_ = false;
    }
    d.pressed = d.released = false;
    // The touch stays held, and the mark makes its later up event raise no release.
    if (d.held) d.swallowed = true;
}

// Ids count up and are not reused before clear(). A touch already inside the rectangle presses the
// key at the next begin_frame().
int input_state::virtual_key_add(double x, double y, double w, double h, int key) {
    vkey v;
    v.id = next_vkey_++;
    v.x = x, v.y = y, v.w = w, v.h = h, v.key = key, v.live = true;
    vkeys_.push_back(v);
    return v.id;
}

// An unknown id changes nothing.
void input_state::virtual_key_delete(int id) {
    std::erase_if(vkeys_, [id](const vkey& v) { return v.id == id; });
}

std::size_t input_state::virtual_key_count() const { return vkeys_.size(); }

}  // namespace eng
