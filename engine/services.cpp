/*
 * Keeps the state of a local game service and advert service in one static object, and answers
 * through the runtime's asynchronous events. Posts are stored in memory, logged and optionally
 * appended to a file. Sign-in and adverts queue their answers with delays taken from the settings,
 * so both need a current runtime. Settings and the record file outlive a reset; posts, counters
 * and sign-in state start afresh.
 */
#include "engine/services.h"

#include <fstream>

#include "engine/data.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace eng {

namespace {
struct state {
    service_settings cfg;
    std::string record_file;
    std::vector<service_post> posts;
    bool signed_in = false;
    bool login_pending = false;
    int screens = 0;
    int ad_requests = 0;
};
state& st() {
    static state s;
    return s;
}

// The file is opened in append mode and closed again for each post, so lines from earlier runs
// stay. A file that can't be opened is skipped without an error; the post is still in memory and
// the log.
void record(const service_post& p) {
    st().posts.push_back(p);
    logs("game service: ", p.kind, " ", p.id, " ", format_real(p.value));
    if (!st().record_file.empty()) {
        std::ofstream f(st().record_file, std::ios::app);
        if (f) f << p.kind << ' ' << p.id << ' ' << format_real(p.value) << '\n';
    }
}
}  // namespace

// The reference is to the live settings: a change counts from the next call that reads it, except
// signed_in, which is copied into the state only by services_reset.
service_settings& services_config() { return st().cfg; }
void services_set_record_file(const std::string& path) { st().record_file = path; }

void services_reset() {
    service_settings cfg = st().cfg;
    std::string file = st().record_file;
    st() = state{};
    st().cfg = cfg;
    st().record_file = file;
    st().signed_in = cfg.signed_in;
}

bool gs_available() { return st().cfg.game_service_available; }
bool gs_signed_in() { return st().signed_in; }

// Does nothing when already signed in, so a repeated call queues no second answer.
void gs_login() {
    if (!gs_available() || st().signed_in || st().login_pending) return;
    st().login_pending = true;
    logs("game service: sign-in started");
    st().signed_in = true;  // the local service accepts at once; the answer follows
    async_event e;
    e.source = async_source::game_service;
    e.data["type"] = std::string("login");
    e.data["status"] = 1.0;
    rt().post_async(std::move(e), st().cfg.login_frames);
    st().login_pending = false;
}

void gs_post_achievement(const std::string& id, double percent) {
    if (!gs_available()) return;
    record({"achievement", id, percent});
}

void gs_post_score(const std::string& board, double score) {
    if (!gs_available()) return;
    record({"score", board, score});
}

void gs_show_achievements() {
    ++st().screens;
    logs("game service: achievements screen");
}

void gs_show_leaderboards() {
    ++st().screens;
    logs("game service: leaderboards screen");
}

const std::vector<service_post>& gs_posts() { return st().posts; }
int gs_screens_shown() { return st().screens; }

void ad_request_rewarded() {
    ++st().ad_requests;
    const service_settings& c = st().cfg;
    logs("adverts: rewarded video requested");
    auto answer = [](std::initializer_list<std::pair<const std::string, std::variant<double, std::string>>> kv) {
        async_event e;
        e.source = async_source::adverts;
        e.data = kv;
        return e;
    };
    // A failed advert sends a single "finished" with shown at 0, and neither "started" nor a
    // reward.
    if (c.ads_fail) {
        rt().post_async(answer({{"type", std::string("finished")}, {"shown", 0.0}}), c.ad_start_frames);
        return;
    }
    rt().post_async(answer({{"type", std::string("started")}}), c.ad_start_frames);
    rt().post_async(answer({{"type", std::string("reward")}, {"currname", c.ad_currency}, {"curramount", c.ad_amount}}),
                    c.ad_start_frames + c.ad_length_frames);
    // One frame later than the reward, so the reward is due before the closing event. With the
    // default settings the three answers are due 20, 200 and 201 frames after the request.
    rt().post_async(answer({{"type", std::string("finished")}, {"shown", 1.0}}), c.ad_start_frames + c.ad_length_frames + 1);
}

int ad_requests() { return st().ad_requests; }

}  // namespace eng
