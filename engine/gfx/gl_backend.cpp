// The OpenGL 3.3 core backend. Everything drawn is triangles in one vertex format, batched while
// the texture, the shader and the pass stay the same; sprites share a few atlas pages that also
// hold a white block for shapes and the glyphs of every font, so a frame of thousands of sprites,
// particles and texts takes a handful of draw calls. Colours are premultiplied throughout: pages,
// glyphs and render targets hold premultiplied pixels and the one blend function is
// (1, 1 − source alpha); an added vertex has its alpha taken to 0, which makes the same function
// add its colour to what lies below. GL state is set only when it changes.
#include <epoxy/gl.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/gfx/atlas.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/text.h"
#include "engine/log.h"

namespace gfx {

namespace {

using detail::glyph_quad;
using detail::pass;
using detail::region;
using detail::vtx;

const char* vertex_src = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_col;
layout(location = 3) in float a_add;
uniform vec3 u_m0;
uniform vec3 u_m1;
out vec2 v_uv;
out vec4 v_col;
out vec2 v_pos;
void main() {
    v_uv = a_uv;
    v_col = vec4(a_col.rgb * a_col.a, a_col.a * (1.0 - a_add));
    v_pos = a_pos;
    gl_Position = vec4(dot(u_m0, vec3(a_pos, 1.0)), dot(u_m1, vec3(a_pos, 1.0)), 0.0, 1.0);
}
)";

const char* plain_src = R"(#version 330 core
in vec2 v_uv;
in vec4 v_col;
uniform sampler2D u_tex;
out vec4 o_col;
void main() { o_col = texture(u_tex, v_uv) * v_col; }
)";

// The radial blur: the picture smeared along the rays from radial_origin (fractions of the
// picture) by radial_blur, and brightened by radial_bright (0.3 leaves it as it is). Three
// quarters of each pixel is the average of the picture along its ray toward the origin, over a
// stretch radial_blur times its distance; the rest is the pixel itself. The stretch is read
// whole texels at a time (the program samples its picture nearest, clamped to its edges), one
// every two texels of it and at most twelve, so a pixel near the origin, whose stretch is
// short, costs little and stays sharp. u_texels is the picture's size, set by the backend.
// Replacing what the display holds, the blur's alpha could only land in the display's own,
// which nothing reads: its colour-only form (COLOUR_ONLY) leaves the alpha of every read out
// and writes 1, the colours worked out exactly as in the whole form.
const char* radial_src = R"(
#ifdef COLOUR_ONLY
#define pixel vec3
#define read(uv) texture(u_tex, uv).rgb
#else
#define pixel vec4
#define read(uv) texture(u_tex, uv)
#endif
in vec2 v_uv;
in vec4 v_col;
uniform sampler2D u_tex;
uniform vec2 u_texels;
uniform vec2 radial_origin;
uniform float radial_blur;
uniform float radial_bright;
out vec4 o_col;
void main() {
    vec2 ray = v_uv - radial_origin;
    float stretch = length(ray * u_texels) * radial_blur;
    int n = int(clamp(ceil(stretch * 0.5), 1.0, 12.0));
    float step = n > 1 ? radial_blur / float(n - 1) : 0.0;
    pixel here = read(v_uv);
    pixel sum = here;
    for (int i = 1; i < n; ++i) sum += read(radial_origin + ray * (1.0 - step * float(i)));
    pixel c = mix(here, sum / float(n), 0.75);
    c.rgb *= 0.88 + 0.4 * radial_bright;
#ifdef COLOUR_ONLY
    o_col = vec4(c * v_col.rgb, 1.0);
#else
    o_col = c * v_col;
#endif
}
)";

// The scanline overlay: dark lines two units apart that roll down with time, under a slow band.
const char* scanline_src = R"(#version 330 core
in vec2 v_uv;
in vec4 v_col;
in vec2 v_pos;
uniform sampler2D u_tex;
uniform float time;
out vec4 o_col;
void main() {
    float line = 0.5 + 0.5 * sin((v_pos.y - time * 8.0) * 3.14159265);
    float band = 0.5 + 0.5 * sin(v_pos.y * 0.015 - time * 0.7);
    float k = mix(0.45, 1.0, line) * mix(0.8, 1.0, band);
    o_col = texture(u_tex, v_uv) * v_col * k;
}
)";

// Output pixels x0 and y0 to x1 and y1, exclusive, top row first.
struct pixel_rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct gl_tex {
    GLuint id = 0;
    int w = 1, h = 1;
    bool white = false;
    float wu = 0, wv = 0;  // the middle of its white block
};

// A page group of the sprites on the GPU: its textures and every member's frames on them.
struct gl_page {
    bool resident = false;
    std::vector<int> slots;
    std::vector<std::vector<region>> frames;  // per member of the group
    std::size_t bytes = 0;
    std::uint64_t last_wanted = 0;
};

struct gl_background {
    int slot = -1;
    std::size_t bytes = 0;
    bool layer = false;  // some room showed it on a layer (drawn by code only: kept for good)
    std::uint64_t last_wanted = 0;
    std::vector<detail::texel_rect> cover;  // where its picture holds pixels
};

// Pictures no room wants now stay while they fit in these, so going back and forth between a
// stage and the hangar makes nothing twice; what was wanted longest ago goes first.
constexpr std::size_t spare_page_bytes = std::size_t(8) << 20;
constexpr std::size_t spare_background_bytes = std::size_t(8) << 20;

struct gl_program {
    GLuint id = 0;
    bool whole_texels = false;  // samples its texture nearest, whatever the texture's own filter
    GLint m0 = -1, m1 = -1, tex = -1;
    GLint texels = -1;  // the size of its texture, where the program asks for it
    int texels_w = -1, texels_h = -1;
    std::unordered_map<std::string, GLint> uniforms;
    long long pass_serial = -1;  // the pass whose projection it holds
};

struct gl_surface {
    GLuint fbo = 0;
    int slot = -1;  // none until it is first drawn into or read
    GLuint snap_fbo = 0;
    int snap_slot = -1;
    int w = 1, h = 1;
    bool failed = false;  // its texture could not be made: it shows nothing and takes nothing
};

// Glyphs of one font at one scale, placed as characters are first drawn.
struct glyph_set {
    std::unordered_map<char32_t, glyph_quad> glyphs;
};
// Where glyphs go, row by row: a block kept free on the first sprite page, so texts and sprites
// share a texture, then pages of their own once it is full.
struct glyph_space {
    int slot = -1;
    int x0 = 0, y0 = 0, w = 0, h = 0;  // the block inside the texture
    int x = 0, y = 0, row_h = 0;       // the pen, relative to the block
};
constexpr int glyph_page = 1024;

GLuint compile(GLenum kind, const char* src, std::string& err) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        err = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

class gl_backend final : public detail::backend {
public:
    explicit gl_backend(picture_source pics) : pics_(std::move(pics)) {}
    ~gl_backend() override { release_all(); }

    bool start(std::string& err) {
        if (epoxy_gl_version() < 33) {
            err = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                  std::to_string(epoxy_gl_version() % 10);
            return false;
        }
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_tex_);
        const std::string radial = std::string("#version 330 core\n") + radial_src;
        const std::string radial_colour = std::string("#version 330 core\n#define COLOUR_ONLY\n") + radial_src;
        const char* frags[3] = {plain_src, radial.c_str(), scanline_src};
        for (const char* f : frags) {
            gl_program p;
            if (!link(f, p, err)) return false;
            p.whole_texels = f == radial.c_str();
            programs_.push_back(std::move(p));
        }
        colour_only_.assign(programs_.size(), gl_program{});
        if (!link(radial_colour.c_str(), colour_only_[1], err)) return false;
        colour_only_[1].whole_texels = true;
        // Every program is made: the compiler's own tables (Mesa keeps its built-in functions,
        // some megabytes, while a context lives) are let go, and made again should a context
        // lost and made anew need them.
        if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
        // Reading whole texels through the sampler rather than texelFetch lets the rasteriser
        // do the clamping and the rounding down, which on a software rasteriser is cheaper.
        glGenSamplers(1, &nearest_);
        glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        bound_sampler_ = 0;
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(vtx), reinterpret_cast<void*>(offsetof(vtx, add)));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(vtx), reinterpret_cast<void*>(offsetof(vtx, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(vtx), reinterpret_cast<void*>(offsetof(vtx, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(vtx), reinterpret_cast<void*>(offsetof(vtx, r)));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        blending_ = true;
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        regroup();
        return true;
    }

    bool draws() const override { return true; }
    int max_texture() const override { return max_tex_; }
    void output_size(int& w, int& h) const override {
        w = h = 0;
        if (SDL_Window* win = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(win, &w, &h);
        if (w <= 0 || h <= 0) {
            GLint vp[4] = {0, 0, 960, 640};
            glGetIntegerv(GL_VIEWPORT, vp);
            w = vp[2], h = vp[3];
        }
    }

    void begin_frame() override {
        if (grouping_ != pictures::groups_serial()) regroup();
        else if (seen_room_ != pictures::room_serial()) follow_room();
        output_size(out_w_, out_h_);
        count_ = {};
        verts_.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        bound_fbo_ = 0;
        // The output (with the bars around the letterboxed display) is cleared when it is first
        // drawn on, but where an opaque picture is said to cover it.
        output_clear_ = true;
        cover_ = {};
        target_dirty_ = true;
    }

    void cover_output(int x, int y, int w, int h) override {
        if (output_clear_) cover_ = {x, y, x + w, y + h};
    }

    void end_frame() override {
        flush();
        if (output_clear_) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            bound_fbo_ = 0;
            clear_output();
            target_dirty_ = true;
        }
        count_.texture_bytes = 0;
        for (const gl_tex& t : texs_)
            if (t.id) count_.texture_bytes += 4LL * t.w * t.h;
        last_ = count_;
    }

    void set_pass(const pass& p) override {
        flush();
        pass_ = p;
        target_dirty_ = true;
    }

    void clear(colour c, double a) override {
        flush();
        // A target not made yet is clear already.
        if (a == 0 && pass_.surface >= 0)
            if (auto it = surfaces_.find(pass_.surface); it != surfaces_.end() && it->second.slot < 0) return;
        apply_target();
        glClearColor(float(eng::colour_r(c) / 255.0 * a), float(eng::colour_g(c) / 255.0 * a),
                     float(eng::colour_b(c) / 255.0 * a), float(a));
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void triangles(int slot, blend bl, int shader, const vtx* v, std::size_t n) override {
        if (n == 0) return;
        bool untextured = slot < 0;
        if (untextured) slot = (b_slot_ >= 0 && texs_[std::size_t(b_slot_)].white && !verts_.empty()) ? b_slot_ : first_white_;
        if (slot < 0 || std::size_t(slot) >= texs_.size()) return;
        const bool replace = bl == blend::replace;
        if (slot != b_slot_ || shader != b_shader_ || replace != b_replace_) {
            flush();
            b_slot_ = slot, b_shader_ = shader, b_replace_ = replace;
        }
        std::size_t at = verts_.size();
        verts_.insert(verts_.end(), v, v + n);
        if (untextured) {
            const gl_tex& t = texs_[std::size_t(slot)];
            for (std::size_t i = at; i < verts_.size(); ++i) verts_[i].u = t.wu, verts_[i].v = t.wv;
        }
        if (bl == blend::add)
            for (std::size_t i = at; i < verts_.size(); ++i) verts_[i].add = 255;
    }

    void set_uniform(int shader, std::string_view name, int n, const float* v) override {
        std::size_t pi = std::size_t(shader + 1);
        if (pi >= programs_.size()) return;
        if (b_shader_ == shader) flush();
        for (gl_program* p : {&programs_[pi], &colour_only_[pi]}) {
            if (!p->id) continue;
            auto it = p->uniforms.find(std::string(name));
            if (it == p->uniforms.end())
                it = p->uniforms.emplace(std::string(name), glGetUniformLocation(p->id, std::string(name).c_str())).first;
            if (it->second < 0) continue;
            use_program(*p);
            if (n == 1) glUniform1f(it->second, v[0]);
            else glUniform2f(it->second, v[0], v[1]);
        }
    }

    region sprite_frame(eng::sprite_id s, int frame) override {
        if (s < 0) return {};
        if (std::size_t(s) >= live_.size() && grouping_ != pictures::groups_serial()) regroup();
        if (std::size_t(s) >= live_.size()) return {};
        const std::vector<region>* frames = live_[std::size_t(s)];
        if (!frames) frames = load_late(s);
        if (!frames || frame < 0 || std::size_t(frame) >= frames->size()) return {};
        return (*frames)[std::size_t(frame)];
    }

    region background(eng::background_id b) override {
        if (b < 0) return {};
        auto it = backgrounds_.find(b);
        if (it == backgrounds_.end()) it = load_background(b, false);
        if (it == backgrounds_.end()) return {};
        return {it->second.slot, 0, 0, 1, 1};
    }

    bool holds_page(int g) const override {
        return g >= 0 && std::size_t(g) < pages_.size() && pages_[std::size_t(g)].resident;
    }
    bool holds_background(eng::background_id b) const override { return backgrounds_.count(b) != 0; }
    const std::vector<detail::texel_rect>* background_cover(eng::background_id b) override {
        auto it = backgrounds_.find(b);
        return it == backgrounds_.end() ? nullptr : &it->second.cover;
    }

    bool glyph(eng::font_id f, double q, char32_t c, glyph_quad& out) override {
        long long key = (long long)text::face_key(f) * 1000 + std::lround(q * 100);
        glyph_set& gs = glyph_sets_[key];
        auto it = gs.glyphs.find(c);
        if (it == gs.glyphs.end()) it = gs.glyphs.emplace(c, make_glyph(f, q, c)).first;
        out = it->second;
        return out.r.slot >= 0;
    }

    // A target's texture is made (clear) when it is first drawn into or read: one that stays
    // unused, as the blur's while its view shares the play field's picture, costs no memory.
    // Whether the device takes a texture of its size is asked at once.
    bool surface_alloc(int id, int w, int h) override {
        GLint pw = 0;
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &pw);
        if (pw == 0) {
            eng::logs("render target ", w, "x", h, " cannot be made");
            return false;
        }
        gl_surface s;
        s.w = w, s.h = h;
        surfaces_[id] = s;
        return true;
    }

    void surface_release(int id) override {
        auto it = surfaces_.find(id);
        if (it == surfaces_.end()) return;
        flush();
        gl_surface& s = it->second;
        if (pass_.surface == id) pass_.surface = -1, target_dirty_ = true;
        glDeleteFramebuffers(1, &s.fbo);
        if (s.snap_fbo) glDeleteFramebuffers(1, &s.snap_fbo);
        free_texture(s.slot);
        free_texture(s.snap_slot);
        surfaces_.erase(it);
        target_dirty_ = true;
    }

    region surface_region(int id, bool own_target, const region& used) override {
        auto it = surfaces_.find(id);
        if (it == surfaces_.end()) return {};
        gl_surface& s = it->second;
        if (s.slot < 0) {
            flush();
            const bool ok = make_target(s);
            glBindFramebuffer(GL_FRAMEBUFFER, bound_fbo_);
            if (!ok) return {};
        }
        if (!own_target) return {s.slot, 0, 0, 1, 1};
        // Reading a target while drawing into it is undefined in OpenGL: draw from a copy of
        // what it holds so far, of the part that is read (and a texel more for smooth sampling).
        flush();
        if (!s.snap_fbo) new_target(s.w, s.h, s.snap_slot, s.snap_fbo);
        auto texel = [](float t, int size, int round) {
            if (!std::isfinite(t)) return round > 0 ? size : 0;
            return std::clamp(int(round > 0 ? std::ceil(t * size) : std::floor(t * size)) + round, 0, size);
        };
        const int x0 = texel(used.u0, s.w, -1), y0 = texel(used.v0, s.h, -1);
        const int x1 = texel(used.u1, s.w, 1), y1 = texel(used.v1, s.h, 1);
        if (x1 > x0 && y1 > y0) {
            copy_rect(s.fbo, x0, y0, s.snap_fbo, x0, y0, x1 - x0, y1 - y0);
            target_dirty_ = true;
        }
        return {s.snap_slot, 0, 0, 1, 1};
    }

    // Pictures are kept and recalled by copying the pass's rectangle pixel for pixel, a plain
    // copy in memory where the rasteriser can, rather than drawing them as a textured quad.
    void keep_pass(int slot) override {
        if (slot < 0 || std::size_t(slot) >= kept_.size()) return;
        flush();
        apply_target();
        int x, y, w, h;
        pass_rect(x, y, w, h);
        gl_surface& k = kept_[std::size_t(slot)];
        if (k.slot < 0 || k.w != w || k.h != h) {
            forget_pass(slot);
            k.w = w, k.h = h;
            bool ok = new_target(w, h, k.slot, k.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, bound_fbo_);
            if (!ok) {
                forget_pass(slot);
                return;
            }
        }
        copy_rect(bound_fbo_, x, y, k.fbo, 0, 0, w, h);
    }

    bool recall_pass(int slot) override {
        if (slot < 0 || std::size_t(slot) >= kept_.size()) return false;
        gl_surface& k = kept_[std::size_t(slot)];
        if (k.slot < 0) return false;
        flush();
        apply_target();
        int x, y, w, h;
        pass_rect(x, y, w, h);
        if (k.w != w || k.h != h) return false;
        copy_rect(k.fbo, 0, 0, bound_fbo_, x, y, w, h);
        return true;
    }

    void forget_pass(int slot) override {
        if (slot < 0 || std::size_t(slot) >= kept_.size()) return;
        gl_surface& k = kept_[std::size_t(slot)];
        if (k.fbo) glDeleteFramebuffers(1, &k.fbo);
        free_texture(k.slot);
        k = {};
    }

    bool read_pixels(image& out) override {
        flush();
        int w = 0, h = 0;
        output_size(w, h);
        if (w <= 0 || h <= 0) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        clear_output();
        target_dirty_ = true;
        std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        out.w = w, out.h = h;
        out.rgba.resize(px.size());
        std::size_t row = std::size_t(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(&px[std::size_t(h - 1 - y) * row], row, &out.rgba[std::size_t(y) * row]);
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
        return true;
    }

    void finish() override {
        flush();
        glFinish();
    }

    void lose_context() override {
        release_all();
        std::string err;
        if (!start(err)) eng::logs("drawing cannot start again: ", err);
    }

    frame_stats stats() const override { return last_; }

private:
    bool link(const char* frag, gl_program& p, std::string& err) {
        GLuint vs = compile(GL_VERTEX_SHADER, vertex_src, err);
        if (!vs) return false;
        GLuint fs = compile(GL_FRAGMENT_SHADER, frag, err);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            err = log;
            return false;
        }
        p.m0 = glGetUniformLocation(p.id, "u_m0");
        p.m1 = glGetUniformLocation(p.id, "u_m1");
        p.tex = glGetUniformLocation(p.id, "u_tex");
        p.texels = glGetUniformLocation(p.id, "u_texels");
        glUseProgram(p.id);
        used_program_ = p.id;
        glUniform1i(p.tex, 0);
        // Sensible inputs until the game sets them.
        GLint ro = glGetUniformLocation(p.id, "radial_origin");
        if (ro >= 0) glUniform2f(ro, 0.5f, 0.5f);
        GLint rb = glGetUniformLocation(p.id, "radial_bright");
        if (rb >= 0) glUniform1f(rb, 0.3f);
        return true;
    }

    int new_texture(int w, int h, const std::uint8_t* rgba, GLint wrap) {
        gl_tex t;
        t.w = w, t.h = h;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        bound_tex_ = -1;
        for (std::size_t i = 0; i < texs_.size(); ++i)
            if (texs_[i].id == 0) {
                texs_[i] = t;
                return int(i);
            }
        texs_.push_back(t);
        return int(texs_.size()) - 1;
    }

    // A w x h texture and a framebuffer drawing into it, left bound; false when the framebuffer
    // cannot be complete.
    bool new_target(int w, int h, int& slot, GLuint& fbo) {
        slot = new_texture(w, h, nullptr, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texs_[std::size_t(slot)].id, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void free_texture(int slot) {
        if (slot < 0 || std::size_t(slot) >= texs_.size() || !texs_[std::size_t(slot)].id) return;
        glDeleteTextures(1, &texs_[std::size_t(slot)].id);
        texs_[std::size_t(slot)] = {};
        if (b_slot_ == slot) b_slot_ = -1;
        if (first_white_ == slot) {
            // Shapes go on another page's white block.
            first_white_ = -1;
            for (std::size_t i = 0; i < texs_.size() && first_white_ < 0; ++i)
                if (texs_[i].id && texs_[i].white) first_white_ = int(i);
        }
        bound_tex_ = -1;
    }

    void mark_white(int slot, int x, int y) {
        gl_tex& t = texs_[std::size_t(slot)];
        t.white = true;
        t.wu = (x + atlas::white_size / 2.0f) / t.w;
        t.wv = (y + atlas::white_size / 2.0f) / t.h;
        if (first_white_ < 0) first_white_ = slot;
    }

    // ---- Sprite pages and backgrounds --------------------------------------------------------

    // Takes the grouping of the sprites as they are now; every page is made again as wanted.
    void regroup() {
        flush();
        for (gl_page& p : pages_)
            for (int slot : p.slots) free_texture(slot);
        // The glyphs lay on the common page and on pages of their own: they are made again too.
        for (const glyph_space& gs : glyph_spaces_) free_texture(gs.slot);
        glyph_spaces_.clear();
        glyph_sets_.clear();
        const atlas::grouping& gr = pictures::groups();
        grouping_ = pictures::groups_serial();
        pages_.assign(gr.names.size(), gl_page{});
        live_.assign(gr.of_sprite.size(), nullptr);
        follow_room();
    }

    // Makes what the current room wants resident and lets go of what no room has wanted for
    // longest once the spare pictures outgrow their budget.
    void follow_room() {
        seen_room_ = pictures::room_serial();
        ++wanted_clock_;
        late_logged_.clear();
        for (int g : pictures::wanted_pages()) {
            if (std::size_t(g) >= pages_.size()) continue;
            if (!pages_[std::size_t(g)].resident) load_page(g);
            pages_[std::size_t(g)].last_wanted = wanted_clock_;
        }
        for (eng::background_id b : pictures::wanted_backgrounds()) {
            auto it = backgrounds_.find(b);
            if (it == backgrounds_.end()) it = load_background(b, true);
            if (it == backgrounds_.end()) continue;
            it->second.layer = true;
            it->second.last_wanted = wanted_clock_;
        }
        trim_spare();
    }

    void trim_spare() {
        for (;;) {
            std::size_t spare = 0;
            gl_page* oldest = nullptr;
            for (gl_page& p : pages_)
                if (p.resident && p.last_wanted < wanted_clock_) {
                    spare += p.bytes;
                    if (!oldest || p.last_wanted < oldest->last_wanted) oldest = &p;
                }
            if (spare <= spare_page_bytes || !oldest) break;
            release_page(int(oldest - pages_.data()));
        }
        for (;;) {
            std::size_t spare = 0;
            auto oldest = backgrounds_.end();
            for (auto it = backgrounds_.begin(); it != backgrounds_.end(); ++it)
                if (it->second.layer && it->second.last_wanted < wanted_clock_) {
                    spare += it->second.bytes;
                    if (oldest == backgrounds_.end() || it->second.last_wanted < oldest->second.last_wanted)
                        oldest = it;
                }
            if (spare <= spare_background_bytes || oldest == backgrounds_.end()) break;
            free_texture(oldest->second.slot);
            backgrounds_.erase(oldest);
        }
    }

    void load_page(int g) {
        const atlas::grouping& gr = pictures::groups();
        const std::vector<eng::sprite_id>& members = gr.members[std::size_t(g)];
        int page_size = std::min(pictures::default_page_size, max_tex_);
        // Pictures of the game's own come from the recipe drawer, drawn ahead where possible;
        // a picture source of a test's own draws here.
        atlas::page_set set = pics_.sprite ? pictures::draw_page(g, page_size, pics_.sprite)
                                           : pictures::take_page(g, page_size);
        gl_page& p = pages_[std::size_t(g)];
        p.bytes = 0;
        for (std::size_t i = 0; i < set.pages.size(); ++i) {
            image& im = set.pages[i];
            int slot = new_texture(im.w, im.h, im.rgba.data(), GL_CLAMP_TO_EDGE);
            if (set.lay.white[i]) mark_white(slot, atlas::pad, atlas::pad);
            p.slots.push_back(slot);
            p.bytes += im.rgba.size();
            im = {};  // the pixels live on the GPU now
        }
        if (set.reserved.page >= 0) {
            // The common page's clear block takes the glyphs first.
            glyph_space gs;
            gs.slot = p.slots[std::size_t(set.reserved.page)];
            gs.x0 = set.reserved.x, gs.y0 = set.reserved.y, gs.w = set.reserved_w, gs.h = set.reserved_h;
            glyph_spaces_.insert(glyph_spaces_.begin(), gs);
        }
        p.frames.assign(members.size(), {});
        for (std::size_t k = 0; k < members.size() && k < set.first.size(); ++k) {
            const eng::sprite_info& si = eng::assets().sprites()[std::size_t(members[k])];
            std::vector<region>& fr = p.frames[k];
            fr.assign(std::size_t(std::max(1, si.frames)), region{});
            for (int f = 0; f < set.drawn[k]; ++f) {
                const atlas::place& at = set.lay.at[set.first[k] + std::size_t(f)];
                const gl_tex& t = texs_[std::size_t(p.slots[std::size_t(at.page)])];
                fr[std::size_t(f)] = {p.slots[std::size_t(at.page)], float(at.x) / t.w, float(at.y) / t.h,
                                      float(at.x + si.width) / t.w, float(at.y + si.height) / t.h};
            }
            if (!live_[std::size_t(members[k])]) live_[std::size_t(members[k])] = &fr;
        }
        p.resident = true;
    }

    void release_page(int g) {
        gl_page& p = pages_[std::size_t(g)];
        if (!p.resident) return;
        flush();
        for (int slot : p.slots) free_texture(slot);
        // Sprites shown from this page turn to another copy that stays, or to none.
        const atlas::grouping& gr = pictures::groups();
        for (std::size_t k = 0; k < p.frames.size() && k < gr.members[std::size_t(g)].size(); ++k) {
            eng::sprite_id s = gr.members[std::size_t(g)][k];
            if (live_[std::size_t(s)] != &p.frames[k]) continue;
            live_[std::size_t(s)] = nullptr;
            for (int other : gr.of_sprite[std::size_t(s)]) {
                if (other == g || !pages_[std::size_t(other)].resident) continue;
                const auto& mem = gr.members[std::size_t(other)];
                auto k2 = std::size_t(std::lower_bound(mem.begin(), mem.end(), s) - mem.begin());
                live_[std::size_t(s)] = &pages_[std::size_t(other)].frames[k2];
                break;
            }
        }
        p = gl_page{};
    }

    // A sprite drawn while none of its pages is resident: the room did not name its page.
    const std::vector<region>* load_late(eng::sprite_id s) {
        const std::vector<int>& mine = pictures::groups().of_sprite[std::size_t(s)];
        if (mine.empty()) return nullptr;
        int g = mine.front();
        if (std::find(late_logged_.begin(), late_logged_.end(), g) == late_logged_.end()) {
            late_logged_.push_back(g);
            eng::logs("page '", pictures::groups().names[std::size_t(g)], "' drawn from before it was loaded (",
                      eng::assets().sprites()[std::size_t(s)].name, "): loading it now");
        }
        load_page(g);
        pages_[std::size_t(g)].last_wanted = wanted_clock_;
        return live_[std::size_t(s)];
    }

    std::unordered_map<int, gl_background>::iterator load_background(eng::background_id b, bool layer) {
        const eng::background_info* bi = eng::assets().background_at(b);
        if (!bi) return backgrounds_.end();
        image pm = pics_.background ? atlas::premultiplied(pics_.background(*bi)) : pictures::take_background(b);
        if (pm.w <= 0 || pm.h <= 0) return backgrounds_.end();
        gl_background gb;
        gb.slot = new_texture(pm.w, pm.h, pm.rgba.data(), GL_REPEAT);
        gb.bytes = pm.rgba.size();
        gb.layer = layer;
        gb.last_wanted = wanted_clock_;
        gb.cover = detail::covered_cells(pm, 16);
        return backgrounds_.emplace(b, std::move(gb)).first;
    }

    // A free place for a w x h glyph picture: in the current glyph space, on a new row of it, or
    // on a new page of glyphs (with its own white block, so shapes drawn among texts stay on it).
    glyph_space* glyph_room(int w, int h) {
        auto fits = [&](glyph_space& gs) {
            if (gs.x + w > gs.w) gs.x = 0, gs.y += gs.row_h, gs.row_h = 0;
            return gs.x + w <= gs.w && gs.y + h <= gs.h;
        };
        if (!glyph_spaces_.empty() && fits(glyph_spaces_.back())) return &glyph_spaces_.back();
        std::vector<std::uint8_t> blank(std::size_t(glyph_page) * glyph_page * 4, 0);
        for (int y = 0; y < atlas::white_size; ++y)
            for (int x = 0; x < atlas::white_size; ++x)
                std::fill_n(&blank[(std::size_t(y + atlas::pad) * glyph_page + std::size_t(x + atlas::pad)) * 4], 4, 255);
        glyph_space gs;
        gs.slot = new_texture(glyph_page, glyph_page, blank.data(), GL_CLAMP_TO_EDGE);
        mark_white(gs.slot, atlas::pad, atlas::pad);
        const int skip = atlas::white_size + 2 * atlas::pad;
        gs.x0 = 0, gs.y0 = skip, gs.w = glyph_page, gs.h = glyph_page - skip;
        glyph_spaces_.push_back(gs);
        return fits(glyph_spaces_.back()) ? &glyph_spaces_.back() : nullptr;
    }

    glyph_quad make_glyph(eng::font_id f, double q, char32_t c) {
        glyph_quad out;
        text::glyph_image g = text::render_glyph(f, q, c);
        if (g.w <= 0 || g.h <= 0) return out;
        int w = g.w + 2 * atlas::pad, h = g.h + 2 * atlas::pad;
        if (w > glyph_page || h > glyph_page - atlas::white_size - 2 * atlas::pad) return out;
        glyph_space* gs = glyph_room(w, h);
        if (!gs) return out;
        // White with the coverage as alpha, premultiplied, inside a clear border.
        std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4, 0);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                std::fill_n(&px[(std::size_t(y + atlas::pad) * std::size_t(w) + std::size_t(x + atlas::pad)) * 4], 4,
                            g.alpha[std::size_t(y) * std::size_t(g.w) + std::size_t(x)]);
        const gl_tex& t = texs_[std::size_t(gs->slot)];
        // No flush: the glyph goes where nothing is drawn from yet, and the batch waiting to be
        // drawn may use it once it is there.
        glBindTexture(GL_TEXTURE_2D, t.id);
        bound_tex_ = -1;
        glTexSubImage2D(GL_TEXTURE_2D, 0, gs->x0 + gs->x, gs->y0 + gs->y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        float iw = 1.0f / float(t.w), ih = 1.0f / float(t.h);
        int gx = gs->x0 + gs->x + atlas::pad, gy = gs->y0 + gs->y + atlas::pad;
        out.r = {gs->slot, gx * iw, gy * ih, (gx + g.w) * iw, (gy + g.h) * ih};
        out.x0 = float(g.left / q), out.y0 = float(g.top / q);
        out.x1 = float((g.left + g.w) / q), out.y1 = float((g.top + g.h) / q);
        gs->x += w;
        gs->row_h = std::max(gs->row_h, h);
        return out;
    }

    void use_program(const gl_program& p) {
        if (used_program_ == p.id) return;
        glUseProgram(p.id);
        used_program_ = p.id;
    }

    void apply_target() {
        if (!target_dirty_) return;
        target_dirty_ = false;
        ++pass_serial_;
        GLuint fbo = 0;
        bool nowhere = false;
        if (pass_.surface >= 0) {
            auto it = surfaces_.find(pass_.surface);
            if (it != surfaces_.end()) {
                nowhere = !make_target(it->second);
                fbo = it->second.fbo;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        bound_fbo_ = fbo;
        if (!fbo) clear_output();
        int x, y, w, h;
        pass_rect(x, y, w, h);
        glViewport(x, y, w, h);
        if (nowhere) w = h = 0;  // into a target that could not be made nothing is drawn
        glScissor(x, y, w, h);
    }

    // Makes a target's texture and framebuffer, cleared, once; it stays bound. False when it
    // cannot be made (then it never is).
    bool make_target(gl_surface& s) {
        if (s.slot >= 0) return true;
        if (s.failed) return false;
        if (!new_target(s.w, s.h, s.slot, s.fbo)) {
            eng::logs("render target ", s.w, "x", s.h, " cannot be made");
            glDeleteFramebuffers(1, &s.fbo);
            free_texture(s.slot);
            s.fbo = 0, s.slot = -1, s.failed = true;
            return false;
        }
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        return true;
    }

    // Clears the output, bound, once a frame: around the covered rectangle, or all of it. The
    // scissor is left to the caller to set again.
    void clear_output() {
        if (!output_clear_) return;
        output_clear_ = false;
        glClearColor(0, 0, 0, 1);
        const pixel_rect c = cover_;
        if (!(c.x1 > c.x0 && c.y1 > c.y0)) {
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            return;
        }
        // The bars above, below, left and right of it; the scissor's rows run bottom to top.
        const pixel_rect bars[4] = {{0, 0, out_w_, c.y0}, {0, c.y1, out_w_, out_h_},
                                    {0, c.y0, c.x0, c.y1}, {c.x1, c.y0, out_w_, c.y1}};
        for (const pixel_rect& b : bars) {
            const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
            const int x1 = std::min(b.x1, out_w_), y1 = std::min(b.y1, out_h_);
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(x0, out_h_ - y1, x1 - x0, y1 - y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }

    // The pass's rectangle in the bound framebuffer's own coordinates. The display's rows run
    // bottom to top in OpenGL; render targets are kept top row first, so that texture row 0 is
    // the picture's top.
    void pass_rect(int& x, int& y, int& w, int& h) const {
        x = pass_.x, w = pass_.w, h = pass_.h;
        y = bound_fbo_ ? pass_.y : out_h_ - (pass_.y + pass_.h);
    }

    // Copies a w x h rectangle between framebuffers, rows as they lie, and binds the pass's
    // framebuffer again.
    void copy_rect(GLuint from, int fx, int fy, GLuint to, int tx, int ty, int w, int h) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(fx, fy, fx + w, fy + h, tx, ty, tx + w, ty + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, bound_fbo_);
        glEnable(GL_SCISSOR_TEST);
    }

    void flush() {
        if (verts_.empty()) return;
        if (b_slot_ < 0 || std::size_t(b_slot_) >= texs_.size() || !texs_[std::size_t(b_slot_)].id) {
            verts_.clear();
            return;
        }
        apply_target();
        std::size_t pi = std::size_t(b_shader_ + 1);
        if (pi >= programs_.size()) pi = 0;
        // On the display a replacing program's alpha is never seen: its colour-only form serves.
        const bool colour_only = b_replace_ && !bound_fbo_ && colour_only_[pi].id;
        gl_program& p = colour_only ? colour_only_[pi] : programs_[pi];
        use_program(p);
        if (p.texels >= 0) {
            const gl_tex& t = texs_[std::size_t(b_slot_)];
            if (t.w != p.texels_w || t.h != p.texels_h) {
                p.texels_w = t.w, p.texels_h = t.h;
                glUniform2f(p.texels, float(t.w), float(t.h));
            }
        }
        if (p.pass_serial != pass_serial_) {
            p.pass_serial = pass_serial_;
            float flip = bound_fbo_ ? 1.0f : -1.0f;
            glUniform3f(p.m0, float(pass_.m[0]), float(pass_.m[1]), float(pass_.m[2]));
            glUniform3f(p.m1, float(pass_.m[3] * flip), float(pass_.m[4] * flip), float(pass_.m[5] * flip));
        }
        if (bound_tex_ != b_slot_) {
            glBindTexture(GL_TEXTURE_2D, texs_[std::size_t(b_slot_)].id);
            bound_tex_ = b_slot_;
        }
        const GLuint sampler = p.whole_texels ? nearest_ : 0;
        if (bound_sampler_ != sampler) {
            glBindSampler(0, sampler);
            bound_sampler_ = sampler;
        }
        if (blending_ == b_replace_) {
            blending_ = !b_replace_;
            if (blending_) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(vtx)), verts_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
        ++count_.draw_calls;
        count_.vertices += int(verts_.size());
        verts_.clear();
    }

    void release_all() {
        verts_.clear();
        for (gl_surface& k : kept_)
            if (k.fbo) glDeleteFramebuffers(1, &k.fbo);
        kept_ = {};
        for (auto& [id, s] : surfaces_) {
            glDeleteFramebuffers(1, &s.fbo);
            if (s.snap_fbo) glDeleteFramebuffers(1, &s.snap_fbo);
        }
        surfaces_.clear();
        for (gl_tex& t : texs_)
            if (t.id) glDeleteTextures(1, &t.id);
        texs_.clear();
        for (gl_program& p : programs_) glDeleteProgram(p.id);
        programs_.clear();
        for (gl_program& p : colour_only_)
            if (p.id) glDeleteProgram(p.id);
        colour_only_.clear();
        if (nearest_) glDeleteSamplers(1, &nearest_);
        nearest_ = bound_sampler_ = 0;
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        vbo_ = vao_ = 0;
        pages_.clear();
        live_.clear();
        backgrounds_.clear();
        grouping_ = 0;
        seen_room_ = ~std::uint64_t(0);
        glyph_sets_.clear();
        glyph_spaces_.clear();
        first_white_ = b_slot_ = bound_tex_ = -1;
        used_program_ = 0;
        target_dirty_ = true;
    }

    picture_source pics_;
    GLint max_tex_ = 4096;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint nearest_ = 0, bound_sampler_ = 0;
    std::vector<gl_program> programs_;  // the plain program, then the game's shaders by id
    std::vector<gl_program> colour_only_;  // by the same index, a colour-only form where there is one
    std::vector<gl_tex> texs_;
    std::vector<gl_page> pages_;                   // per page group of the sprites
    std::vector<const std::vector<region>*> live_;  // per sprite, its frames on a resident page
    std::unordered_map<int, gl_background> backgrounds_;
    std::uint64_t grouping_ = 0;                   // the grouping pages_ and live_ follow
    std::uint64_t seen_room_ = ~std::uint64_t(0);  // the room whose pictures were made resident
    std::uint64_t wanted_clock_ = 0;               // counts the rooms followed
    std::vector<int> late_logged_;
    std::unordered_map<long long, glyph_set> glyph_sets_;
    std::vector<glyph_space> glyph_spaces_;
    std::unordered_map<int, gl_surface> surfaces_;
    std::array<gl_surface, 8> kept_;  // pictures of passes (keep_pass)
    int first_white_ = -1;

    int out_w_ = 960, out_h_ = 640;
    bool output_clear_ = false;  // the output waits for its clear
    pixel_rect cover_;           // the part of it an opaque picture paints over instead
    pass pass_;
    bool target_dirty_ = true;
    GLuint bound_fbo_ = 0;
    int bound_tex_ = -1;
    GLuint used_program_ = 0;
    long long pass_serial_ = 0;  // counts target and viewport changes: projections follow them

    std::vector<vtx> verts_;
    int b_slot_ = -1;
    int b_shader_ = -1;
    bool b_replace_ = false;     // the batch replaces what lies below
    bool blending_ = true;       // GL_BLEND is on

    frame_stats count_, last_;
};

}  // namespace

bool use_gl(const picture_source& pictures) {
    detail::surfaces_lost();
    detail::set_backend(nullptr);
    auto b = std::make_unique<gl_backend>(pictures);
    std::string err;
    if (!b->start(err)) {
        eng::logs("drawing falls back to nothing: ", err);
        return false;
    }
    detail::set_backend(std::move(b));
    return true;
}

}  // namespace gfx
