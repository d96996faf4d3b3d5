// The free-credits screen: three social links that pay 500 credits once each, RATE that pays
// 5000 once, PLAY VIDEO that asks the advertising service for a rewarded video (20 a day) and
// pays what the service reports, and the ways in and out: FREE CREDITS in the hangar, BACK.
// Every payment saves the whole progress at once.
#pragma once
#include <string>

#include "engine/instance.h"
#include "frontend/button.h"

namespace game {

// FREE CREDITS: to the free-credits screen at once, remembering the room to come back to.
// Not on the Windows desktop, which has no advertising service or store page.
struct o_xbut_getcr : std_button {
protected:
    void action() override;
};

// A social link: an icon that pops in after its delay. A press on it opens the maker's page
// and, 100 frames after the last press, pays its one-time reward.
struct social_link : eng::instance {
    bool popped = false;

    static constexpr int pop_alarm = 0, pay_alarm = 1;
    static constexpr int pay_frames = 100;
    static constexpr double reward = 500;

    void create() override;
    void step() override;
    void alarm(int n) override;
    void mouse_pressed() override;

protected:
    virtual int pop_delay() const = 0;
    virtual double& paid() const = 0;     // the link's saved flag
    virtual const char* link_key() const = 0;  // the page's setting
};

struct o_facebook : social_link {
protected:
    int pop_delay() const override { return 40; }
    double& paid() const override;
    const char* link_key() const override { return "link.facebook"; }
};

struct o_twitter : social_link {
protected:
    int pop_delay() const override { return 70; }
    double& paid() const override;
    const char* link_key() const override { return "link.twitter"; }
};

// The YouTube link also carries the screen's offer line above itself.
struct o_youtube : social_link {
    void draw() override;
    // "GET 500CR EACH" until the first of the three rewards is paid, then "THANK YOU!".
    static const char* offer_line();

protected:
    int pop_delay() const override { return 55; }
    double& paid() const override;
    const char* link_key() const override { return "link.youtube"; }
};

// RATE: opens the game's store page; the first press ever pays 5000 credits 100 frames later.
struct o_xbut_rate : std_button {
    static constexpr int pay_alarm = 0;
    static constexpr int pay_frames = 100;
    static constexpr double reward = 5000;
    void create() override;
    void alarm(int n) override;

protected:
    void action() override;
};

// PLAY VIDEO: asks for a rewarded video while today's allowance lasts, and pays each reward
// that the advertising service reports while the button stands.
struct o_xbut_playvid2 : std_button {
    void draw() override;
    void async(const eng::async_event& e) override;

protected:
    void action() override;

private:
    double shown_ = -1;
    std::string count_line_;
};

// PLAY TRAILER: opens the game's store page. No screen shows it, and it pays nothing.
struct o_xbut_vcrate : std_button {
protected:
    void action() override;
};

// BACK of the free-credits screen: to the room it was opened from, at once.
struct o_xbut_backtomenu : std_button {
    void step() override;

protected:
    void action() override;
};

void register_getcoins(eng::registry& r);

}  // namespace game
