// The asset database: every sprite, background, font, sound, track and path by name, loaded
// from the manifests under assets/ and rooms/. Ids are indices, stable for a run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data.h"
#include "engine/types.h"

namespace eng {

struct sv_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using name_map = std::unordered_map<std::string, int, sv_hash, std::equal_to<>>;

enum class mask_kind { none, box, ellipse, precise };

// A frame's collision bits over the sprite's full size, a bit a pixel: pixel (x, y) is bit i % 8
// of byte i / 8, i = y * w + x. Every precise sprite's masks are made at start-up and kept.
struct frame_bits {
    int w = 0, h = 0;
    std::vector<std::uint8_t> bits;
    bool bit(std::size_t i) const { return (bits[i >> 3] >> (i & 7)) & 1; }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && bit(std::size_t(y) * w + x); }
    // Per row, its first and last set column (first above last: none); the overlap tests work
    // them out when first needed.
    mutable std::vector<std::int32_t> row_span;
};

struct sprite_info {
    std::string name;
    int width = 1, height = 1;
    double xorig = 0, yorig = 0;
    int frames = 1;
    mask_kind mask = mask_kind::box;
    // The mask's bounding box in sprite pixels (inclusive left/top, exclusive right/bottom).
    double left = 0, top = 0, right = 1, bottom = 1;
    std::vector<frame_bits> precise;   // per frame, filled once the pictures are rendered
    // The texture pages the pictures go on ("page A,B" in the record; none: the common page,
    // always there). Rooms name the pages they draw from.
    std::vector<std::string> pages;
    std::vector<data_line> recipe;     // how the picture is drawn (the sprite renderer reads it)
    data_line where;                   // the manifest line, for errors
};

struct background_info {
    std::string name;
    int width = 1, height = 1;
    std::vector<data_line> recipe;
    data_line where;
};

struct font_info {
    std::string name;
    std::string face;  // fontconfig pattern, e.g. "DejaVu Sans:bold"
    int size = 16;
    data_line where;
};

struct sound_info {
    std::string name;
    bool music = false;
    std::vector<data_line> recipe;  // synth parameters
    data_line where;
};

struct path_point {
    double x = 0, y = 0, speed = 100;
};

struct path_info {
    std::string name;
    bool smooth = false;
    bool closed = false;
    int precision = 4;
    std::vector<path_point> points;
    data_line where;
    // Derived: the polyline actually followed (smooth paths are subdivided) with its lengths.
    std::vector<path_point> line;
    std::vector<double> cumlen;
    double length = 0;
};

class asset_db {
public:
    // Loads every manifest below the data directory. Throws data_error on the first fault.
    void load(const std::string& data_dir);
    void clear();
    // The data directory the database was loaded from ("" until loaded, or after clear()).
    const std::string& source() const { return source_; }

    sprite_id sprite(std::string_view name) const { return find(sprite_ids_, name); }
    background_id background(std::string_view name) const { return find(background_ids_, name); }
    font_id font(std::string_view name) const { return find(font_ids_, name); }
    sound_id sound(std::string_view name) const { return find(sound_ids_, name); }
    path_id path(std::string_view name) const { return find(path_ids_, name); }

    const sprite_info* sprite_at(sprite_id id) const { return valid(sprites_, id) ? &sprites_[id] : nullptr; }
    sprite_info* sprite_at(sprite_id id) { return valid(sprites_, id) ? &sprites_[id] : nullptr; }
    const background_info* background_at(background_id id) const { return valid(backgrounds_, id) ? &backgrounds_[id] : nullptr; }
    const font_info* font_at(font_id id) const { return valid(fonts_, id) ? &fonts_[id] : nullptr; }
    const sound_info* sound_at(sound_id id) const { return valid(sounds_, id) ? &sounds_[id] : nullptr; }
    const path_info* path_at(path_id id) const { return valid(paths_, id) ? &paths_[id] : nullptr; }

    const std::vector<sprite_info>& sprites() const { return sprites_; }
    std::vector<sprite_info>& sprites() { return sprites_; }
    const std::vector<background_info>& backgrounds() const { return backgrounds_; }
    const std::vector<font_info>& fonts() const { return fonts_; }
    const std::vector<sound_info>& sounds() const { return sounds_; }
    const std::vector<path_info>& paths() const { return paths_; }

    // Adds records parsed from manifest text (also used by tests for small fixtures).
    void add_manifest(const std::vector<data_line>& lines);
    void add_paths(const std::vector<data_line>& lines);

    // Whether some sprite is on the texture page of that name.
    bool has_page(std::string_view page) const;

    // Name lookups that fail with the line's file and number.
    sprite_id need_sprite(const data_line& l, std::size_t i) const;
    background_id need_background(const data_line& l, std::size_t i) const;

private:
    template <class V>
    static bool valid(const V& v, int id) { return id >= 0 && std::size_t(id) < v.size(); }
    static int find(const name_map& m, std::string_view n);

    std::vector<sprite_info> sprites_;
    std::vector<background_info> backgrounds_;
    std::vector<font_info> fonts_;
    std::vector<sound_info> sounds_;
    std::vector<path_info> paths_;
    name_map sprite_ids_, background_ids_, font_ids_, sound_ids_, path_ids_;
    std::string source_;
};

// The database of the process; reached many times a frame, so the look-up is inline.
inline asset_db& assets() {
    static asset_db db;
    return db;
}

// Where the game's data files live (rooms/, assets/); set by the program at start.
const std::string& data_dir();
void set_data_dir(const std::string& dir);

// Prepares a path's followed line and lengths.
void build_path(path_info& p);
// The point at position t (0 .. 1) along a built path, relative to its first point when asked.
path_point path_point_at(const path_info& p, double t);
// The same, looking first where the last point was found (a follower moves along a little at
// a time); seg is kept up to date.
path_point path_point_at(const path_info& p, double t, std::size_t& seg);

}  // namespace eng
