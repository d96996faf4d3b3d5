/*
 * Draws atlas pages and premultiplied backgrounds on std::async tasks, keeps their futures in one
 * shared state and hands each result over once. The room calls pass their wanted lists to prepare,
 * which drops finished jobs outside those lists and starts what the backend does not hold. The
 * take calls remove a job from its map and wait for it, or draw on the calling thread when there
 * is no usable one. Group numbers index the grouping made from the sprite database, so groups()
 * drops the jobs before it regroups. The state has no lock, so calls must come from one thread;
 * the tasks work on copies and do not touch it.
 */
#include "engine/gfx/pictures.h"

#include <algorithm>
#include <future>
#include <map>

#include "engine/assets.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/raster.h"

namespace gfx::pictures {

namespace {

struct page_job {
    // Kept beside the future so that take_page can tell whether the result was drawn for the size
    // it is asked for.
    int page_size = default_page_size;
    std::future<atlas::page_set> done;
};

struct state {
    bool expected = false;
    atlas::grouping groups;
    const eng::sprite_info* groups_of = nullptr;  // the database the grouping was made from
    std::size_t groups_n = 0;
    std::uint64_t groups_serial = 0;
    // Starts with the common group, so wanted_pages() has an entry even before the first room.
    std::vector<int> pages{0};
    std::vector<eng::background_id> backgrounds;
    std::uint64_t serial = 0;
    std::map<int, page_job> page_jobs;
    std::map<eng::background_id, std::future<image>> background_jobs;
};
state& st() {
    static state s;
    return s;
}

template <class T>
bool ready(const std::future<T>& f) {
    // A zero timeout only polls. The jobs are started with launch::async, so the status is never
    // "deferred", which would look unfinished forever.
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

atlas::page_set draw_group(int group, const std::vector<eng::sprite_info>& sprites, int page_size,
                           const atlas::sprite_drawer& draw = {}) {
    // What one side of the page has left after the padding and the white block; a small page gets
    // a glyph block cut down to this. Groups other than 0 reserve no block.
    const int room = page_size - 2 * atlas::pad - atlas::white_size;
    const int w = group == 0 ? std::min(glyph_block_w, room) : 0, h = group == 0 ? std::min(glyph_block_h, room) : 0;
    return atlas::build_pages(sprites, page_size, draw, 0, w, h);
}

}  // namespace

void expect_drawing(bool on) {
    st().expected = on;
    // The common page is wanted by every room: it can start before the first one is entered.
    if (on) prepare_page(0);
}

const atlas::grouping& groups() {
    state& s = st();
    const auto& all = eng::assets().sprites();
    if (s.groups_of != all.data() || s.groups_n != all.size()) {
        // The running jobs are keyed by group numbers of the old grouping, so they are finished
        // and dropped before the numbers take on a new meaning.
        forget_all();
        s.groups = atlas::group_sprites(all);
        s.groups_of = all.data(), s.groups_n = all.size();
        ++s.groups_serial;
    }
    return s.groups;
}

std::uint64_t groups_serial() {
    // Called for its side effect: the number returned must belong to the database as it is now.
    groups();
    return st().groups_serial;
}

namespace {

// The group numbers of the pages a room names, the common one first.
std::vector<int> groups_named(const std::vector<std::string>& pages) {
    const atlas::grouping& gr = groups();
    std::vector<int> out{0};
    for (const std::string& name : pages) {
        int g = gr.find(name);
        // The test for g > 0 leaves out negative results and the common group, which is already
        // first.
        if (g > 0 && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    }
    return out;
}

// Keeps the order of first appearance: {3, -1, 3, 5} becomes {3, 5}.
std::vector<eng::background_id> distinct(const std::vector<eng::background_id>& layers) {
    std::vector<eng::background_id> out;
    for (eng::background_id b : layers)
        if (b >= 0 && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    return out;
}

// Starts what the backend lacks of these pictures and drops finished ones nobody wants.
void prepare(const std::vector<int>& pages, const std::vector<eng::background_id>& backgrounds) {
    state& s = st();
    // An unwanted job still running is left alone, because destroying the future of a std::async
    // task blocks until the task ends.
    for (auto it = s.page_jobs.begin(); it != s.page_jobs.end();) {
        bool wanted = std::find(pages.begin(), pages.end(), it->first) != pages.end();
        it = !wanted && ready(it->second.done) ? s.page_jobs.erase(it) : std::next(it);
    }
    for (auto it = s.background_jobs.begin(); it != s.background_jobs.end();) {
        bool wanted = std::find(backgrounds.begin(), backgrounds.end(), it->first) != backgrounds.end();
        it = !wanted && ready(it->second) ? s.background_jobs.erase(it) : std::next(it);
    }
    detail::backend& be = detail::be();
    if (!s.expected && !be.draws()) return;
    for (int g : pages)
        if (!be.holds_page(g)) prepare_page(g);
    for (eng::background_id b : backgrounds)
        if (!be.holds_background(b)) prepare_background(b);
}

}  // namespace

void room_entered(const std::vector<std::string>& pages, const std::vector<eng::background_id>& layers) {
    state& s = st();
    s.pages = groups_named(pages);
    s.backgrounds = distinct(layers);
    ++s.serial;
    prepare(s.pages, s.backgrounds);
}

// Leaves the recorded room and its serial untouched; only the set of pictures to prepare is
// widened.
void room_ahead(const std::vector<std::string>& pages, const std::vector<eng::background_id>& layers) {
    // The current room's own pictures stay wanted alongside.
    std::vector<int> want = groups_named(pages);
    for (int g : st().pages)
        if (std::find(want.begin(), want.end(), g) == want.end()) want.push_back(g);
    std::vector<eng::background_id> shown = distinct(layers);
    for (eng::background_id b : st().backgrounds)
        if (std::find(shown.begin(), shown.end(), b) == shown.end()) shown.push_back(b);
    prepare(want, shown);
}

const std::vector<int>& wanted_pages() { return st().pages; }
const std::vector<eng::background_id>& wanted_backgrounds() { return st().backgrounds; }
std::uint64_t room_serial() { return st().serial; }

void prepare_page(int group) {
    state& s = st();
    const atlas::grouping& gr = groups();
    if (group < 0 || std::size_t(group) >= gr.members.size() || s.page_jobs.count(group)) return;
    page_job& j = s.page_jobs[group];
    // The sprites are copied on the calling thread, so the task does not read the asset database
    // while it may change.
    std::vector<eng::sprite_info> sprites = atlas::members_of(eng::assets().sprites(), gr.members[std::size_t(group)]);
    j.done = std::async(std::launch::async, [group, page_size = j.page_size, sprites = std::move(sprites)] {
        return draw_group(group, sprites, page_size);
    });
}

void prepare_background(eng::background_id b) {
    state& s = st();
    const eng::background_info* bi = eng::assets().background_at(b);
    if (!bi || s.background_jobs.count(b)) return;
    s.background_jobs[b] =
        std::async(std::launch::async, [info = *bi] { return atlas::premultiplied(render_background(info)); });
}

atlas::page_set take_page(int group, int page_size) {
    state& s = st();
    const atlas::grouping& gr = groups();
    if (group < 0 || std::size_t(group) >= gr.members.size()) return {};
    auto it = s.page_jobs.find(group);
    if (it != s.page_jobs.end()) {
        // The entry leaves the map before get(), which rethrows what the task threw, so a failed
        // job is not found again. A result of another page size is waited for, dropped and drawn
        // anew below.
        page_job j = std::move(it->second);
        s.page_jobs.erase(it);
        atlas::page_set p = j.done.get();
        if (j.page_size == page_size) return p;
    }
    return draw_page(group, page_size, {});
}

atlas::page_set draw_page(int group, int page_size, const atlas::sprite_drawer& draw) {
    const atlas::grouping& gr = groups();
    if (group < 0 || std::size_t(group) >= gr.members.size()) return {};
    const auto& members = gr.members[std::size_t(group)];
    return draw_group(group, atlas::members_of(eng::assets().sprites(), members), page_size, draw);
}

image take_background(eng::background_id b) {
    state& s = st();
    auto it = s.background_jobs.find(b);
    if (it != s.background_jobs.end()) {
        std::future<image> f = std::move(it->second);
        s.background_jobs.erase(it);
        return f.get();
    }
    const eng::background_info* bi = eng::assets().background_at(b);
    return bi ? atlas::premultiplied(render_background(*bi)) : image{};
}

void finish_ahead() {
    // wait() leaves the results in their futures for the take calls; get() would use them up.
    for (auto& [g, j] : st().page_jobs) j.done.wait();
    for (auto& [b, f] : st().background_jobs) f.wait();
}

std::size_t held_ahead() { return st().page_jobs.size() + st().background_jobs.size(); }

void forget_all() {
    finish_ahead();
    st().page_jobs.clear();
    st().background_jobs.clear();
}

}  // namespace gfx::pictures
