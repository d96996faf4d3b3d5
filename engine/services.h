// The game service (achievements, leaderboards, sign-in) and the advertising service, as local
// layers: posts are recorded in a file beside the save and in the log; the rewarded video
// answers over later frames. Availability, sign-in and failure are settings.
#pragma once
#include <string>
#include <vector>

namespace eng {

struct service_settings {
    bool game_service_available = true;
    bool signed_in = false;          // at launch
    int login_frames = 30;           // a sign-in completes this many frames after it starts
    bool ads_fail = false;           // the rewarded video fails to show
    int ad_start_frames = 20;        // frames until the video starts
    int ad_length_frames = 180;      // frames the video runs
    double ad_amount = 2500;
    std::string ad_currency = "credits";
};

service_settings& services_config();
// Where posts are recorded ("" keeps them in memory and the log only).
void services_set_record_file(const std::string& path);
void services_reset();

struct service_post {
    std::string kind;  // "achievement" or "score"
    std::string id;
    double value = 0;
};

bool gs_available();
bool gs_signed_in();
void gs_login();
void gs_post_achievement(const std::string& id, double percent);
void gs_post_score(const std::string& board, double score);
void gs_show_achievements();
void gs_show_leaderboards();
const std::vector<service_post>& gs_posts();
int gs_screens_shown();

// Requests one rewarded video; the answers "started", a reward and "finished" follow as
// asynchronous events from the advertising service.
void ad_request_rewarded();
int ad_requests();

}  // namespace eng
