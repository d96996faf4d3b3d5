// The first screens: the maker's logo splash that fades into the title; the screen title
// `o_draw_titel`, the zooming heading of the title, options and free-credits screens, which
// rings the gong, (re)starts the title music and owns those screens' Back key; the title's own
// QUIT and MORE GAMES; and two Back-key handlers that send a screen's Back key to the title.
#pragma once
#include <string>

#include "frontend/button.h"

namespace game {

// The logo splash: fades the maker's logo in, sounds, fades it out and fades on to the title.
// A press or the Back key skips to the fader; a splash makes one fader at most. While it
// stands, a craft in its room flies its ship-change course over and over.
struct o_tavelix_intro : eng::instance {
    double alpha = 0;
    int ga = 0;    // 0 fading in, 1 fading out
    int once = 1;  // 1 until the fader is made
    void create() override;
    void step() override;
    void draw() override;
    void global_pressed() override { leave(); }
    void key_press(int key) override;

private:
    void leave();
};

// The maker's name beside the splash: fades in and stays.
struct o_tavelix_logo : eng::instance {
    double alpha = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// The heading of the title, options and free-credits screens.
struct o_draw_titel : eng::instance {
    std::string titlex, addon;
    double size2 = 1;     // the zoom the heading settles at
    double awx = 0, awy = 0;
    double draze = 0.1;   // the zoom now
    double dralpha = 0;
    bool alpha_full = false;
    int blink = 1;        // 1 until the end-of-zoom flash

    // The music timer is armed by the gong timer's handler; with the lower number it is not
    // counted down again in that same frame, so it runs its full 45 frames.
    static constexpr int music_alarm = 0, gong_alarm = 1;
    static constexpr int gong_frames = 45, music_frames = 45;

    void create() override;
    void alarm(int n) override;
    void draw() override;
    void room_end() override;
    void key_press(int key) override;

private:
    std::string shown_;  // titlex followed by addon
};

// The title music, started if it is not playing already (it then becomes the music held).
void keep_title_music_playing();

// QUIT on the title: minimises the app (there is no quitting a phone app). Not on iOS. The
// Back key takes it away; the screen title minimises the app on the same key.
struct x_but_quitgame : std_button {
    void key_press(int key) override;

protected:
    void action() override;
};

// MORE GAMES: the maker's catalogue in the platform's store. Not on the Windows desktop.
struct o_xbut_moregames : std_button {
protected:
    void action() override;
};

// A Back key that fades to the title.
struct o_backzapper : eng::instance {
    void key_press(int key) override;
};

// A Back key that goes to the title at once.
struct o_backbut : eng::instance {
    void key_press(int key) override;
};

void register_title(eng::registry& r);

}  // namespace game
