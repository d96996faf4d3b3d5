// Input: keys, pointer devices (device 0 is the mouse or the first finger), virtual touch keys
// and the phones' double tap. Events are queued as they come and take effect at frame start.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace eng {

// Key codes.
constexpr int vk_backspace = 8;  // the desktop's Backspace is the Back key
constexpr int vk_back = vk_backspace;
constexpr int vk_enter = 13;
constexpr int vk_shift = 16;
constexpr int vk_control = 17;
constexpr int vk_alt = 18;
constexpr int vk_escape = 27;
constexpr int vk_space = 32;
constexpr int key_count = 256;

constexpr int max_devices = 5;

struct input_event {
    enum kind { down, move, up, right, key_down, key_up, key_tap } what = move;
    int device = 0;
    double x = 0, y = 0;  // display pixels
    int key = 0;
};

class input_state {
public:
    void queue(const input_event& e) { queue_.push_back(e); }
    // Applies the queued events: this frame's presses and releases.
    void begin_frame(std::uint64_t frame);
    void clear();

    // Whether a left press counts as a tap in the double-tap rhythm that raises the right button.
    void set_double_tap(bool on) { double_tap_ = on; }

    bool key_pressed(int k) const { return ok(k) && pressed_[std::size_t(k)]; }
    bool key_released(int k) const { return ok(k) && released_[std::size_t(k)]; }
    bool key_held(int k) const;
    const std::vector<int>& keys_pressed_now() const { return pressed_list_; }

    // Takes this frame's press of a key: no later handler sees it. A press that a touch raised
    // through a virtual key takes that touch with it (see swallow_pointer).
    void consume_key(int k);
    // Takes every touch now down or just lifted: its press, hold and release read as nothing
    // until the finger lifts, and the double tap it would make is dropped. The position still
    // follows the finger.
    void swallow_pointer();

    // Pointer devices, display coordinates.
    bool mouse_held(int dev = 0) const { return dev_ok(dev) && dev_[std::size_t(dev)].held && !dev_[std::size_t(dev)].swallowed; }
    bool mouse_pressed(int dev = 0) const { return dev_ok(dev) && dev_[std::size_t(dev)].pressed; }
    bool mouse_released(int dev = 0) const { return dev_ok(dev) && dev_[std::size_t(dev)].released; }
    double mouse_x(int dev = 0) const { return dev_ok(dev) ? dev_[std::size_t(dev)].x : 0; }
    double mouse_y(int dev = 0) const { return dev_ok(dev) ? dev_[std::size_t(dev)].y : 0; }
    bool right_pressed() const { return right_pressed_; }

    // Virtual keys: a display rectangle that raises a key code while touched.
    int virtual_key_add(double x, double y, double w, double h, int key);
    void virtual_key_delete(int id);
    void virtual_keys_clear() { vkeys_.clear(); }
    std::size_t virtual_key_count() const;

private:
    static bool ok(int k) { return k >= 0 && k < key_count; }
    static bool dev_ok(int d) { return d >= 0 && d < max_devices; }
    struct device {
        double x = 0, y = 0;
        bool held = false, pressed = false, released = false;
        bool swallowed = false;  // taken by swallow_pointer until it lifts
    };
    struct vkey {
        int id = 0;
        double x = 0, y = 0, w = 0, h = 0;
        int key = 0;
        bool live = false;
        bool down = false;
    };
    void press_key(int k);
    void release_key(int k);
    void swallow(device& d);

    std::vector<input_event> queue_;
    std::array<bool, key_count> held_{}, pressed_{}, released_{}, vheld_{};
    std::vector<int> pressed_list_, tap_release_;
    std::array<device, max_devices> dev_{};
    bool right_pressed_ = false;
    bool double_tap_ = false;
    std::uint64_t last_tap_frame_ = 0;
    double last_tap_x_ = 0, last_tap_y_ = 0;
    bool have_tap_ = false;
    std::vector<vkey> vkeys_;
    int next_vkey_ = 1;
};

}  // namespace eng
