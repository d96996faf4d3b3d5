/*
 * Answers the program's questions about its host: platform, display size, date, links, dialogs and
 * network. Most answers come from file-level variables that setters replace, so a run can pose as
 * another device or date without touching the system. Links and rating dialogs record each
 * accepted request before acting on it, which lets a headless run inspect what would have been
 * shown.
 */
#include "engine/device.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/log.h"

namespace eng {

namespace {
platform g_platform = platform::windows;
int g_disp_w = 960, g_disp_h = 640;
// Zero means that no date is fixed and the clock is used.
double g_fixed_date = 0;
bool g_headless_links = false;
std::string g_last_url;
bool g_network = true;

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
long days_from_civil(int y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last, so month lengths before it never
    // shift.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The -399 makes the division round down for negative
    // years as well.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + long(doe) - 719468;  // days since 1970-01-01
}
constexpr long epoch_1899 = -25569;  // 1899-12-30 in days since 1970-01-01
}  // namespace

platform platform_type() { return g_platform; }
void set_platform(platform p) { g_platform = p; }

const char* platform_name(platform p) {
    switch (p) {
        case platform::windows: return "desktop";
        case platform::ios: return "ios";
        case platform::android: return "android";
        case platform::winphone: return "winphone";
    }
    return "desktop";
}

bool parse_platform(const std::string& s, platform& out) {
    if (s == "desktop" || s == "windows") out = platform::windows;
    else if (s == "ios") out = platform::ios;
    else if (s == "android") out = platform::android;
    else if (s == "winphone") out = platform::winphone;
    else return false;
    return true;
}

int display_width() { return g_disp_w; }
int display_height() { return g_disp_h; }
void set_display_size(int w, int h) { g_disp_w = w, g_disp_h = h; }

double date_create_datetime(int year, int month, int day, int hour, int minute, int second) {
    // Subtracting the negative offset adds 25569 days: 2000-01-01 gives 36526, and noon that day
    // 36526.5.
    long days = days_from_civil(year, unsigned(month), unsigned(day)) - epoch_1899;
    return double(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double date_current_datetime() {
    if (g_fixed_date != 0) return g_fixed_date;
    std::time_t now = std::time(nullptr);
    std::tm lt{};
    // Local time, so the whole part of the result changes at the player's midnight.
    localtime_r(&now, &lt);
    return date_create_datetime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
}

bool date_same_day(double a, double b) {
    // Without this test two equal infinities would count as the same day.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::floor(a) == std::floor(b);
}

void set_fixed_datetime(double d) { g_fixed_date = d; }

bool url_open(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        logs("refusing to open a link that is not http(s): ", url);
        return false;
    }
    // Stored ahead of the headless return, so last_opened_url works there too; a refused link
    // leaves the earlier one in place.
    g_last_url = url;
    logs("open link ", url);
    if (g_headless_links) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

void set_headless_links(bool headless) { g_headless_links = headless; }
const std::string& last_opened_url() { return g_last_url; }

namespace {
rating_request g_last_rating;
int g_ratings_asked = 0;
}  // namespace

bool rating_dialog(const std::string& question, const std::string& yes, const std::string& no,
                   const std::string& url) {
    g_last_rating = {question, yes, no, url};
    ++g_ratings_asked;
    logs("rating dialog: ", question);
    // Headless runs answer no, after the request has been stored and counted.
    if (g_headless_links) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, SDL_GL_GetCurrentWindow(), "Drakmoor", question.c_str(),
                                    2, buttons, nullptr};
    int answer = 0;
    // Only button 1, yes, goes on; closing the box without choosing counts as no. The result tells
    // whether yes was chosen, not whether the link opened.
    if (SDL_ShowMessageBox(&box, &answer) != 0 || answer != 1) return false;
    url_open(url);
    return true;
}

const rating_request& last_rating_dialog() { return g_last_rating; }
int rating_dialogs_asked() { return g_ratings_asked; }

void window_minimise() {
    // Null when no GL window is current on this thread, in which case the request is only logged.
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (w) SDL_MinimizeWindow(w);
    else logs("minimise requested");
}

void texture_flush() {}

bool network_connected() { return g_network; }
void set_network_connected(bool on) { g_network = on; }

}  // namespace eng
