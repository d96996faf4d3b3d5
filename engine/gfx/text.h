// Fonts and text layout. Every font record names a fontconfig pattern and a pixel size; the face
// is found through fontconfig and opened with SDL_ttf. Widths and line heights come from the
// font's metrics at its own size whatever draws the text, so a logic run without a window lays
// texts out exactly as the drawn game does.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace gfx::text {

// Opens every font record; throws eng::data_error naming the record when a face is missing.
void check_fonts();
// The font file fontconfig gives for a pattern such as "DejaVu Sans:bold"; throws
// eng::data_error when the family asked for is not on the system.
std::string font_file(const std::string& pattern);

// Closes every open font (the next use opens them again).
void close_fonts();

// A number naming the face and size behind a font record, the same for records alike.
int face_key(eng::font_id f);

// The height of one line and the advance of a character, in the font's pixels. Font -1 is the
// runtime's default font.
double line_height(eng::font_id f);
double advance(eng::font_id f, char32_t c);

// One laid-out line: a byte range of the text and its width.
struct line {
    std::size_t begin = 0, end = 0;
    double width = 0;
};
// Splits at "#" and, when wrap_w > 0, at the spaces where a line would grow wider than wrap_w
// (a single word wider than that keeps its own line).
void layout(eng::font_id f, std::string_view s, double wrap_w, std::vector<line>& out);

// Where the ink of the characters s[begin, end) lies, in the font's pixels from the pen's start at
// the line's top; empty (right <= left) when none of them shows anything.
struct ink_box {
    double left = 0, top = 0, right = 0, bottom = 0;
};
ink_box line_ink(eng::font_id f, std::string_view s, std::size_t begin, std::size_t end);

// Decodes one UTF-8 character at s[i], moving i past it; bad bytes read as U+FFFD.
char32_t next_char(std::string_view s, std::size_t& i);

// A character drawn at q times the font's size: coverage bytes, and where its box lies from the
// pen at the line's top, in pixels of that size.
struct glyph_image {
    int w = 0, h = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> alpha;
};
glyph_image render_glyph(eng::font_id f, double q, char32_t c);

}  // namespace gfx::text
