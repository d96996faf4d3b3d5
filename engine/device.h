// Device services: platform, display, date and time, links, the window, network state.
#pragma once
#include <string>

namespace eng {

enum class platform { windows, ios, android, winphone };

platform platform_type();
void set_platform(platform p);
const char* platform_name(platform p);
bool parse_platform(const std::string& s, platform& out);

// The display in pixels: the logical window on the desktop, the emulated screen on phones.
int display_width();
int display_height();
void set_display_size(int w, int h);

// Local date and time as a real: days since 30 December 1899, the time of day as the fraction.
double date_current_datetime();
bool date_same_day(double a, double b);
// Tests and replays fix the clock; 0 lets it run.
void set_fixed_datetime(double d);
// A real date and time from its parts (local time).
double date_create_datetime(int year, int month, int day, int hour, int minute, int second);

// Opens a link in the system's browser, without a shell. Only http and https links open.
bool url_open(const std::string& url);
void set_headless_links(bool headless);  // log instead of opening
const std::string& last_opened_url();

// The store's rating dialog: a question with a yes and a no answer; yes opens the link. Runs
// whose links are only logged (headless) log the dialog too and answer nothing. Returns whether
// the player said yes.
bool rating_dialog(const std::string& question, const std::string& yes, const std::string& no,
                   const std::string& url);
struct rating_request {
    std::string question, yes, no, url;
};
// The last rating dialog asked for, and how many have been asked for in this run.
const rating_request& last_rating_dialog();
int rating_dialogs_asked();

void window_minimise();
void texture_flush();

bool network_connected();
void set_network_connected(bool on);

}  // namespace eng
