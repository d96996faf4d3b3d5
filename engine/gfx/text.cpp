/*
 * Turns font ids and UTF-8 text into measurements, broken lines and single-glyph alpha pictures.
 * Fontconfig maps a face to a file, SDL_ttf opens it, and the open faces stay in one
 * function-local static without locks. Nearly every public call resolves its id through font(),
 * which opens a face on first use and throws eng::data_error when it can't. Layout and ink boxes
 * are measured on the face at scale 1; only glyph pictures use faces opened at other scales.
 * References into the cache last until close_fonts().
 */
#include "engine/gfx/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/data.h"

namespace gfx::text {

namespace {

// The face behind font -1, for texts drawn before any font is chosen.
constexpr const char* default_face = "DejaVu Sans";
constexpr int default_size = 16;

struct ttf_closer {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using ttf_ptr = std::unique_ptr<TTF_Font, ttf_closer>;

// A font record opened at its own size, with its advances remembered.
struct opened {
    std::string face;
    std::string file;
    int size = default_size;
    // Drawn from a counter that close_fonts() does not reset, so a face opened again gets a new
    // number and can't be mistaken for the earlier one.
    int serial = 0;
    ttf_ptr base;
    double line_h = 0;
    std::array<double, 128> ascii{};  // advances of the ASCII characters, -1 until asked
    std::unordered_map<char32_t, double> other;
    // A scale of 1.5 is held under 150; an integer key avoids comparing doubles.
    std::map<int, ttf_ptr> scaled;  // by q in hundredths
};

// by_face owns the open fonts and by_id only points into it, so the two must be emptied together.
struct fonts_state {
    bool ttf_ready = false;
    int next_serial = 1;
    std::unordered_map<std::string, std::string> files;                // fontconfig pattern -> file
    std::unordered_map<std::string, std::unique_ptr<opened>> by_face;  // "pattern|size"
    std::unordered_map<int, opened*> by_id;
};
fonts_state& fs() {
    static fonts_state s;
    return s;
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // in non-ASCII names.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// With a record the error points at the manifest line that declared the font; with null there is
// no line to name.
[[noreturn]] void fail(const eng::font_info* rec, const std::string& what) {
    if (rec) throw eng::data_error(rec->where.file, rec->where.line, "font " + rec->name + ": " + what);
    throw eng::data_error("fonts", 0, what);
}

// The file fontconfig gives for a pattern, only when it is the family asked for: a silent
// substitute would change every text width.
std::string find_file(const std::string& pattern, const eng::font_info* rec) {
    // Only successful lookups are remembered; a failed one throws before the emplace and is asked
    // again next time.
    auto it = fs().files.find(pattern);
    if (it != fs().files.end()) return it->second;
    if (!FcInit()) fail(rec, "fontconfig cannot start");
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) fail(rec, "bad font pattern '" + pattern + "'");
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    std::string wanted;
    FcChar8* fam = nullptr;
    // The family is read after the substitutions, so the comparison below uses the first name the
    // fontconfig rules leave in the pattern. It is copied because fam points into pat, destroyed
    // next.
    if (FcPatternGetString(pat, FC_FAMILY, 0, &fam) == FcResultMatch) wanted = reinterpret_cast<char*>(fam);
    FcPatternDestroy(pat);
    std::string file, got;
    if (match) {
        FcChar8* f = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<char*>(f);
        if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) got = reinterpret_cast<char*>(fam);
        FcPatternDestroy(match);
    }
    if (file.empty() || lower(got) != lower(wanted)) {
        std::string hint = lower(wanted).rfind("dejavu", 0) == 0 ? "; install the package fonts-dejavu-core" : "";
        fail(rec, "no font '" + pattern + "' on this system" + (got.empty() ? "" : " (fontconfig offers '" + got + "')") +
                      hint);
    }
    fs().files.emplace(pattern, file);
    return file;
}

ttf_ptr open_at(const std::string& file, int size, double q, const eng::font_info* rec) {
    // The flag is set only after success, so a failed start is tried again by the next open.
    if (!fs().ttf_ready) {
        if (TTF_Init() != 0) fail(rec, std::string("SDL_ttf cannot start: ") + TTF_GetError());
        fs().ttf_ready = true;
    }
    // The scale goes through the resolution, so a font drawn 1.5 times as large keeps its shapes.
    unsigned dpi = unsigned(std::lround(72.0 * q));
    // At 72 dpi one point is one pixel: size 16 opens at 16 pixels for q 1, and at 108 dpi, 24
    // pixels, for q 1.5.
    ttf_ptr f(TTF_OpenFontDPI(file.c_str(), size, dpi, dpi));
    if (!f) fail(rec, "cannot open " + file + ": " + TTF_GetError());
    // Texts are laid out from the advances alone; kerning would make drawing and measuring differ.
    TTF_SetFontKerning(f.get(), 0);
    return f;
}

// Finds or opens the face behind an id. Ids with the same face and size share one entry, and so
// one set of advances. When an id's record changes, the old entry stays in by_face, so references
// to it remain valid until close_fonts().
opened& font(eng::font_id id) {
    const eng::font_info* rec = eng::assets().font_at(id);
    std::string_view face = rec ? std::string_view(rec->face) : std::string_view(default_face);
    int size = rec ? std::max(1, rec->size) : default_size;
    auto& ids = fs().by_id;
    // Ids are checked against their record: a reloaded asset list may give an id another font.
    if (auto it = ids.find(id); it != ids.end() && it->second->size == size && it->second->face == face)
        return *it->second;
    std::string key = std::string(face) + "|" + std::to_string(size);
    auto& faces = fs().by_face;
    auto it = faces.find(key);
    if (it == faces.end()) {
        auto o = std::make_unique<opened>();
        o->face = std::string(face);
        o->size = size;
        o->serial = fs().next_serial++;
        o->file = find_file(o->face, rec);
        o->base = open_at(o->file, o->size, 1, rec);
        o->line_h = TTF_FontLineSkip(o->base.get());
        o->ascii.fill(-1);
        // Stored only after both the lookup and the open succeeded, so a throw leaves no
        // half-built entry behind.
        it = faces.emplace(key, std::move(o)).first;
    }
    ids[id] = it->second.get();
    return *it->second;
}

double advance_of(opened& o, char32_t c) {
    if (c < 128 && o.ascii[c] >= 0) return o.ascii[c];
    if (c >= 128) {
        auto it = o.other.find(c);
        if (it != o.other.end()) return it->second;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    // A glyph whose metrics fail counts as zero wide, and that zero is remembered like any other
    // advance.
    double a = TTF_GlyphMetrics32(o.base.get(), Uint32(c), &minx, &maxx, &miny, &maxy, &adv) == 0 ? adv : 0;
    if (c < 128) o.ascii[c] = a;
    else o.other.emplace(c, a);
    return a;
}

// Testing single bytes is sound in UTF-8, since every byte of a multi-byte character is 0x80 or
// above.
bool is_break(char c) { return c == '#' || c == '\n'; }

}  // namespace

// Opens every declared font now, so a missing one throws here and not at the first text drawn with
// it.
void check_fonts() {
    for (std::size_t i = 0; i < eng::assets().fonts().size(); ++i) font(eng::font_id(i));
}

std::string font_file(const std::string& pattern) { return find_file(pattern, nullptr); }

// Invalidates every reference font() has handed out. The pattern-to-file answers are kept, so
// reopening does not ask fontconfig again.
void close_fonts() {
    fs().by_id.clear();
    fs().by_face.clear();
}

int face_key(eng::font_id f) { return font(f).serial; }

double line_height(eng::font_id f) { return font(f).line_h; }
double advance(eng::font_id f, char32_t c) { return advance_of(font(f), c); }

// Decodes the character at i and moves i past it. i must be below s.size(). Malformed input gives
// U+FFFD and still advances at least one byte, so loops over a text always end.
char32_t next_char(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // n is the number of continuation bytes, or -1 for a byte that can't start a character.
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n == 0) {
        ++i;
        return c;
    }
    if (n < 0 || i + std::size_t(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload. For E2 82 AC, n is 2 and the mask 0x0F, leaving 2;
    // the loop makes it 0x82, then 0x20AC.
    char32_t v = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        unsigned char d = byte(i + std::size_t(k));
        if ((d & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, since it may start the next
            // character.
            i += std::size_t(k);
            return 0xFFFD;
        }
        v = (v << 6) | (d & 0x3F);
    }
    i += std::size_t(n) + 1;
    return v;
}

// Lines are byte ranges into s, not copies, with widths at scale 1. An empty text gives one empty
// line, and a break at the very end adds another. A wrap_w of zero or less turns wrapping off.
void layout(eng::font_id f, std::string_view s, double wrap_w, std::vector<line>& out) {
    out.clear();
    opened& o = font(f);
    double space = advance_of(o, U' ');
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < s.size() && !is_break(s[end])) ++end;
        std::string_view para = s.substr(start, end - start);
        if (wrap_w <= 0) {
            double w = 0;
            for (std::size_t i = 0; i < para.size();) w += advance_of(o, next_char(para, i));
            out.push_back({start, end, w});
        } else {
            // Words are separated by single spaces; a line breaks at the space before the word
            // that would make it wider than the wrap width.
            line cur{start, start, 0};
            bool empty = true;
            std::size_t i = 0;
            while (i <= para.size()) {
                std::size_t we = i;
                while (we < para.size() && para[we] != ' ') ++we;
                double ww = 0;
                for (std::size_t k = i; k < we;) ww += advance_of(o, next_char(para, k));
                if (empty) {
                    cur = {start + i, start + we, ww};
                    empty = false;
                } else if (cur.width + space + ww > wrap_w) {
                    out.push_back(cur);
                    cur = {start + i, start + we, ww};
                } else {
                    cur.end = start + we;
                    cur.width += space + ww;
                }
                if (we >= para.size()) break;
                i = we + 1;
            }
            out.push_back(cur);
        }
        if (end >= s.size()) break;
        start = end + 1;
    }
}

// The box is measured from the line's pen start and top, y down: with ascent 15, a glyph reaching
// from -3 to 12 spans 3 to 18. Blank glyphs only move the pen; a line without ink returns the
// default box.
ink_box line_ink(eng::font_id f, std::string_view s, std::size_t begin, std::size_t end) {
    opened& o = font(f);
    const double ascent = TTF_FontAscent(o.base.get());
    ink_box b;
    bool any = false;
    double pen = 0;
    for (std::size_t i = begin; i < end && i < s.size();) {
        char32_t c = next_char(s, i);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (TTF_GlyphMetrics32(o.base.get(), Uint32(c), &minx, &maxx, &miny, &maxy, &adv) == 0 && maxx > minx &&
            maxy > miny) {
            const ink_box g{pen + minx, ascent - maxy, pen + maxx, ascent - miny};
            if (!any) b = g;
            b.left = std::min(b.left, g.left), b.right = std::max(b.right, g.right);
            b.top = std::min(b.top, g.top), b.bottom = std::max(b.bottom, g.bottom);
            any = true;
        }
        pen += advance_of(o, c);
    }
    return b;
}

glyph_image render_glyph(eng::font_id f, double q, char32_t c) {
    opened& o = font(f);
    int key = int(std::lround(q * 100));
    // The face is opened at the rounded scale, so every q sharing a key gives the same picture
    // whichever came first.
    auto it = o.scaled.find(key);
    if (it == o.scaled.end())
        it = o.scaled.emplace(key, open_at(o.file, o.size, key / 100.0, eng::assets().font_at(f))).first;
    TTF_Font* tf = it->second.get();
    glyph_image g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(tf, Uint32(c), &minx, &maxx, &miny, &maxy, &adv) != 0) return g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(tf, Uint32(c), SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    // In this format alpha is the top byte of each pixel, which the shift by 24 below relies on.
    SDL_Surface* a = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!a) return g;
    SDL_LockSurface(a);
    // The glyph's box inside the rendered cell, whose top row is the line's top and whose pen
    // starts right of any part that reaches left of it.
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    auto px = [&](int x, int y) {
        return static_cast<const Uint32*>(static_cast<const void*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch))[x] >> 24;
    };
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (px(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // A glyph without ink leaves x1 at -1 and returns an empty picture.
    if (x1 >= 0) {
        g.w = x1 - x0 + 1, g.h = y1 - y0 + 1;
        // Makes left relative to the pen: with minx -2 the pen sits at column 2 of the cell, so
        // ink in column 0 gives -2.
        g.left = x0 - std::max(0, -minx);
        g.top = y0;
        g.alpha.resize(std::size_t(g.w) * std::size_t(g.h));
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                g.alpha[std::size_t(y) * std::size_t(g.w) + std::size_t(x)] = std::uint8_t(px(x0 + x, y0 + y));
    }
    SDL_UnlockSurface(a);
    SDL_FreeSurface(a);
    return g;
}

}  // namespace gfx::text
