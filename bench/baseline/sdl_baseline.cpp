// The hand-written SDL program the engine's drawing is measured against. It shares no code with the
// game: it reads a screen's quads from a text file, loads the images itself with SDL2_image, converts
// them once to the target's pixel format and draws the quads in batches with SDL_RenderGeometry onto a
// software-rendered surface, skipping quads that lie outside the picture.
//
//   belladora-baseline QUADS ASSETS WIDTH HEIGHT [full|cached|tiles] [software|opengl]
//
// full redraws every quad each frame. cached leaves out what an opaque image over the whole picture
// hides, draws the still backdrop (the run of quads at the bottom that most often stands still from one
// frame to the next, as a game knows its still layer) into a texture, again only when those quads change,
// and starts each frame from a copy of it. tiles does the same and keeps the last picture: it restores only
// the 32-pixel tiles touched by quads that changed since the frame before from that texture, redraws the
// quads touching them, whole (and so the tiles those reach as well), and would present those rectangles.
// With opengl it draws into a texture of a hidden window's OpenGL renderer (a display is needed), with
// custom blend modes and premultiplied copies for the additive and premultiplied quads, presents each
// frame as the game does and waits for OpenGL to finish it.
//
// QUADS holds the textures, then the quads of one frame after another ("frame" lines between them).
// Then, on standard input, one request a line: "frames N" draws the next N frames (from the first again
// after the last) and answers with the seconds they took and the processor seconds the whole process
// spent meanwhile (every thread: llvmpipe's too); "save FILE" writes the last picture as PNG;
// "quit" ends.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum Blend { kAlpha = 0, kAdditive = 1, kPremultiplied = 2 };

struct Quad {
    int texture = -1;  // -1: a solid colour
    int blend = kAlpha;
    SDL_Vertex v[4];
};

struct Screen {
    float viewWidth = 480, viewHeight = 320;
    std::map<int, SDL_Texture*> textures;
    std::map<int, SDL_Texture*> premultiplied;  // with custom blend modes: colours times alpha
    std::map<int, bool> opaque;                 // images without a pixel of transparency
    std::vector<std::vector<Quad>> frames;
    size_t backdrop = 0;                     // quads at the bottom that make the still backdrop
    SDL_Texture* backdropPicture = nullptr;  // those drawn onto black, again whenever they change
    std::vector<Quad> backdropQuads;         // the quads it shows
};

constexpr int kTile = 32;

bool opaqueImage(SDL_Surface* s) {
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) return false;
    bool all = true;
    for (int y = 0; all && y < rgba->h; ++y) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; all && x < rgba->w; ++x) all = p[x * 4 + 3] == 255;
    }
    SDL_FreeSurface(rgba);
    return all;
}

SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* s, Uint32 format) {
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_FreeSurface(s);
    if (!c) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, c);
    SDL_FreeSurface(c);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Surface* checks() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            const bool m = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = p[2] = m ? 255 : 0;
            p[1] = 0;
            p[3] = 255;
        }
    return s;
}

// With custom blend modes (OpenGL) additive and premultiplied quads draw premultiplied copies of their
// images with (1, 1) and (1, 1 - source alpha), and an additive quad's colour carries its alpha.
bool gCustomBlend = false;

SDL_BlendMode blendOf(int blend) {
    if (!gCustomBlend) return blend == kAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (blend == kAdditive)
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    if (blend == kPremultiplied)
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return SDL_BLENDMODE_BLEND;
}

SDL_Surface* premultiply(SDL_Surface* s) {
    SDL_Surface* p = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!p) return nullptr;
    for (int y = 0; y < p->h; ++y) {
        Uint8* px = static_cast<Uint8*>(p->pixels) + y * p->pitch;
        for (int x = 0; x < p->w; ++x, px += 4)
            for (int c = 0; c < 3; ++c) px[c] = Uint8((px[c] * px[3] + 127) / 255);
    }
    return p;
}

// Without custom blend modes (the software renderer has none) additive quads add with source alpha and
// premultiplied vertex colours are drawn straight, which is the picture their files were made for.
SDL_Color colour(int r, int g, int b, int a, int blend) {
    if (gCustomBlend) {
        if (blend != kAdditive) return {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
        return {Uint8((r * a + 127) / 255), Uint8((g * a + 127) / 255), Uint8((b * a + 127) / 255), Uint8(a)};
    }
    if (blend == kPremultiplied) {
        if (a == 0) return {0, 0, 0, 0};
        auto straight = [&](int c) { return Uint8(std::min(255, (c * 255 + a / 2) / a)); };
        return {straight(r), straight(g), straight(b), Uint8(a)};
    }
    return {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
}

bool load(const std::string& file, const std::string& assets, SDL_Renderer* r, Uint32 format, float sx,
          float sy, Screen& out) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "view") {
            words >> out.viewWidth >> out.viewHeight;
        } else if (kind == "texture") {
            int id = 0;
            std::string how;
            words >> id >> how;
            SDL_Surface* s = nullptr;
            if (how == "file") {
                std::string name;
                std::getline(words >> std::ws, name);
                s = IMG_Load((assets + "/" + name).c_str());
            } else if (how == "pixels") {
                int w = 0, h = 0;
                std::string raw;
                words >> w >> h;
                std::getline(words >> std::ws, raw);
                std::ifstream px(raw, std::ios::binary);
                std::vector<char> bytes(size_t(w) * size_t(h) * 4);
                px.read(bytes.data(), std::streamsize(bytes.size()));
                SDL_Surface* view =
                    SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
                s = view ? SDL_DuplicateSurface(view) : nullptr;
                SDL_FreeSurface(view);
            }
            if (!s) s = checks();
            out.opaque[id] = opaqueImage(s);
            if (gCustomBlend) out.premultiplied[id] = upload(r, premultiply(s), format);
            out.textures[id] = upload(r, s, format);
        } else if (kind == "frame") {
            out.frames.emplace_back();
        } else if (kind == "quad" && !out.frames.empty()) {
            Quad q;
            words >> q.texture >> q.blend;
            for (SDL_Vertex& v : q.v) {
                float x, y, u, t;
                int cr, cg, cb, ca;
                words >> x >> y >> u >> t >> cr >> cg >> cb >> ca;
                v.position = {x * sx, (out.viewHeight - y) * sy};
                v.tex_coord = {u, t};
                v.color = colour(cr, cg, cb, ca, q.blend);
            }
            if (!words) return false;
            out.frames.back().push_back(q);
        }
    }
    return !out.frames.empty();
}

bool sameQuad(const Quad& a, const Quad& b) {
    return a.texture == b.texture && a.blend == b.blend && std::memcmp(a.v, b.v, sizeof a.v) == 0;
}

// The pixels a quad may colour, a pixel wider on each side.
SDL_Rect bounds(const Quad& q) {
    float x0 = q.v[0].position.x, x1 = x0, y0 = q.v[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : q.v) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    return {left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
}

bool outside(const Quad& q, int w, int h) {
    float x0 = q.v[0].position.x, x1 = x0, y0 = q.v[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : q.v) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return x1 <= 0 || y1 <= 0 || x0 >= float(w) || y0 >= float(h);
}

// Whether an opaque image covers the whole picture, hiding every quad under it.
bool coversAll(const Screen& screen, const Quad& q, int w, int h) {
    auto opaque = screen.opaque.find(q.texture);
    if (q.texture < 0 || q.blend == kAdditive || opaque == screen.opaque.end() || !opaque->second)
        return false;
    const SDL_Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
    if (v[0].position.x != v[2].position.x || v[1].position.x != v[3].position.x ||
        v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y)
        return false;
    if (std::min(v[0].position.x, v[1].position.x) > 0 ||
        std::max(v[0].position.x, v[1].position.x) < float(w) ||
        std::min(v[0].position.y, v[2].position.y) > 0 ||
        std::max(v[0].position.y, v[2].position.y) < float(h))
        return false;
    for (int i = 0; i < 4; ++i)
        if (v[i].color.a != 255 || v[i].tex_coord.x < 0 || v[i].tex_coord.x > 1 || v[i].tex_coord.y < 0 ||
            v[i].tex_coord.y > 1)
            return false;
    return true;
}

// Leaves out of every frame what the topmost opaque full-picture image hides: a screen drawn over
// another is all a game draws.
void dropHidden(Screen& screen, int w, int h) {
    for (auto& frame : screen.frames) {
        size_t top = 0;
        for (size_t i = 0; i < frame.size(); ++i)
            if (coversAll(screen, frame[i], w, h)) top = i;
        frame.erase(frame.begin(), frame.begin() + long(top));
    }
}

// Draws quads [first, last) of a frame, in batches of one texture and blend mode. `only`, when given,
// picks the quads to draw.
void drawQuads(SDL_Renderer* r, const Screen& screen, const std::vector<Quad>& quads, size_t first,
               size_t last, int w, int h, std::vector<SDL_Vertex>& verts, std::vector<int>& idx,
               const std::vector<char>* only = nullptr) {
    SDL_Texture* batchTex = nullptr;
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    auto flush = [&] {
        if (idx.empty()) return;
        if (batchTex) {
            SDL_SetTextureBlendMode(batchTex, batchBlend);
        } else {
            SDL_SetRenderDrawBlendMode(r, batchBlend);
        }
        SDL_RenderGeometry(r, batchTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
        verts.clear();
        idx.clear();
    };
    for (size_t i = first; i < last; ++i) {
        const Quad& q = quads[i];
        if (outside(q, w, h)) continue;
        if (only && !(*only)[i]) continue;
        SDL_Texture* tex = nullptr;
        if (q.texture >= 0) {
            const auto& images = gCustomBlend && q.blend != kAlpha ? screen.premultiplied : screen.textures;
            auto it = images.find(q.texture);
            tex = it == images.end() ? nullptr : it->second;
            if (!tex) continue;
        }
        const SDL_BlendMode blend = blendOf(q.blend);
        if (!idx.empty() && (tex != batchTex || blend != batchBlend)) flush();
        batchTex = tex;
        batchBlend = blend;
        const int base = int(verts.size());
        verts.insert(verts.end(), q.v, q.v + 4);
        for (int k : {0, 1, 2, 1, 3, 2}) idx.push_back(base + k);
    }
    flush();
}

void clear(SDL_Renderer* r) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
}

void drawFull(SDL_Renderer* r, const Screen& screen, const std::vector<Quad>& quads, int w, int h,
              std::vector<SDL_Vertex>& verts, std::vector<int>& idx) {
    clear(r);
    drawQuads(r, screen, quads, 0, quads.size(), w, h, verts, idx);
    SDL_RenderFlush(r);
}

// How many quads at the bottom make the backdrop: the run that most often stands still from one frame
// to the next (the median), as a game knows which of its layers is the still one.
void chooseBackdrop(SDL_Renderer* r, Screen& screen, Uint32 format, int w, int h) {
    std::vector<size_t> still;
    for (size_t f = 1; f < screen.frames.size(); ++f) {
        const std::vector<Quad>&a = screen.frames[f - 1], &b = screen.frames[f];
        size_t same = 0;
        while (same < a.size() && same < b.size() && sameQuad(a[same], b[same])) ++same;
        still.push_back(same);
    }
    std::sort(still.begin(), still.end());
    screen.backdrop = still.empty() ? 0 : still[still.size() / 2];
    if (screen.backdrop > 0)
        screen.backdropPicture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (screen.backdropPicture) SDL_SetTextureBlendMode(screen.backdropPicture, SDL_BLENDMODE_NONE);
}

// Draws the backdrop again when its quads are not those of this frame; whether it did.
bool refreshBackdrop(SDL_Renderer* r, Screen& screen, const std::vector<Quad>& quads, int w, int h,
                     std::vector<SDL_Vertex>& verts, std::vector<int>& idx) {
    if (!screen.backdropPicture) return false;
    const size_t n = std::min(screen.backdrop, quads.size());
    bool same = screen.backdropQuads.size() == n;
    for (size_t i = 0; same && i < n; ++i) same = sameQuad(screen.backdropQuads[i], quads[i]);
    if (same) return false;
    SDL_Texture* shown = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, screen.backdropPicture);
    clear(r);
    drawQuads(r, screen, quads, 0, n, w, h, verts, idx);
    SDL_SetRenderTarget(r, shown);
    screen.backdropQuads.assign(quads.begin(), quads.begin() + long(n));
    return true;
}

void drawCached(SDL_Renderer* r, Screen& screen, const std::vector<Quad>& quads, int w, int h,
                std::vector<SDL_Vertex>& verts, std::vector<int>& idx) {
    refreshBackdrop(r, screen, quads, w, h, verts, idx);
    if (screen.backdropPicture) {
        SDL_RenderCopy(r, screen.backdropPicture, nullptr, nullptr);
    } else {
        clear(r);
    }
    drawQuads(r, screen, quads, screen.backdropQuads.size(), quads.size(), w, h, verts, idx);
    SDL_RenderFlush(r);
}

// The tiles of a grid of columns x rows that a quad's bounds touch.
struct TileSpan {
    int x0, y0, x1, y1;
};
TileSpan tilesOf(const Quad& q, int w, int h) {
    const SDL_Rect b = bounds(q);
    return {std::max(0, b.x) / kTile, std::max(0, b.y) / kTile, (std::min(w, b.x + b.w) - 1) / kTile,
            (std::min(h, b.y + b.h) - 1) / kTile};
}

// Marks the quad's tiles; whether any was new.
bool markTiles(const Quad& q, int w, int h, int columns, std::vector<char>& tiles) {
    const TileSpan t = tilesOf(q, w, h);
    bool added = false;
    for (int y = t.y0; y <= t.y1; ++y)
        for (int x = t.x0; x <= t.x1; ++x) {
            char& c = tiles[size_t(y) * size_t(columns) + size_t(x)];
            added = added || !c;
            c = 1;
        }
    return added;
}

bool touchesTiles(const Quad& q, int w, int h, int columns, const std::vector<char>& tiles) {
    const TileSpan t = tilesOf(q, w, h);
    for (int y = t.y0; y <= t.y1; ++y)
        for (int x = t.x0; x <= t.x1; ++x)
            if (tiles[size_t(y) * size_t(columns) + size_t(x)]) return true;
    return false;
}

// Restores the changed tiles of the last picture and draws what covers them; the rectangles to present.
void drawTiles(SDL_Renderer* r, Screen& screen, const std::vector<Quad>* before,
               const std::vector<Quad>& quads, int w, int h, std::vector<SDL_Vertex>& verts,
               std::vector<int>& idx, std::vector<SDL_Rect>& shown) {
    shown.clear();
    if (!before || !screen.backdropPicture || refreshBackdrop(r, screen, quads, w, h, verts, idx)) {
        drawCached(r, screen, quads, w, h, verts, idx);
        shown.push_back({0, 0, w, h});
        return;
    }
    const size_t base = screen.backdropQuads.size();  // the backdrop is this frame's
    const int columns = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
    std::vector<char> tiles(size_t(columns) * size_t(rows), 0);
    const size_t n = std::max(before->size(), quads.size());
    for (size_t i = base; i < n; ++i) {
        const bool had = i < before->size(), has = i < quads.size();
        if (had && has && sameQuad((*before)[i], quads[i])) continue;
        if (had && !outside((*before)[i], w, h)) markTiles((*before)[i], w, h, columns, tiles);
        if (has && !outside(quads[i], w, h)) markTiles(quads[i], w, h, columns, tiles);
    }
    // A quad is redrawn whole, unclipped (a clipped scaled copy samples its image differently), so the
    // tiles it reaches are restored too, until no quad reaches further.
    std::vector<char> drawn(quads.size(), 0);
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = base; i < quads.size(); ++i) {
            if (outside(quads[i], w, h) || !touchesTiles(quads[i], w, h, columns, tiles)) continue;
            drawn[i] = 1;
            if (markTiles(quads[i], w, h, columns, tiles)) grew = true;
        }
    }
    // Runs of changed tiles along each row, one rectangle each.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            if (!tiles[size_t(y) * size_t(columns) + size_t(x)]) continue;
            int end = x;
            while (end + 1 < columns && tiles[size_t(y) * size_t(columns) + size_t(end + 1)]) ++end;
            SDL_Rect t{x * kTile, y * kTile, (end + 1) * kTile, kTile};
            t.w = std::min(w, t.w) - t.x;
            t.h = std::min(h - t.y, kTile);
            shown.push_back(t);
            x = end;
        }
    for (const SDL_Rect& t : shown) SDL_RenderCopy(r, screen.backdropPicture, &t, &t);
    drawQuads(r, screen, quads, base, quads.size(), w, h, verts, idx, &drawn);
    SDL_RenderFlush(r);
}

}  // namespace

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// OpenGL's glFinish, so a frame's time covers its drawing and not only handing it over.
using Finish = void (*)();
Finish gFinish = nullptr;

// On OpenGL a frame ends as the game's does, presented (the window is hidden, the cost is the same).
void finishFrame(SDL_Renderer* r) {
    if (!gFinish) return;
    SDL_RenderPresent(r);
    gFinish();
}

int main(int argc, char** argv) {
    const std::string mode = argc >= 6 ? argv[5] : "full";
    const std::string renderer = argc >= 7 ? argv[6] : "software";
    if (argc < 5 || argc > 7 || (mode != "full" && mode != "cached" && mode != "tiles") ||
        (renderer != "software" && renderer != "opengl")) {
        std::cerr
            << "usage: belladora-baseline QUADS ASSETS WIDTH HEIGHT [full|cached|tiles] [software|opengl]\n";
        return 2;
    }
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Surface* target = nullptr;
    SDL_Window* window = nullptr;
    SDL_Texture* picture = nullptr;
    SDL_Renderer* r = nullptr;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (renderer == "software") {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    } else if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window = SDL_CreateWindow("baseline", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                   : nullptr;
        format = SDL_PIXELFORMAT_ARGB8888;
        picture = r ? SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
        if (!picture || SDL_SetRenderTarget(r, picture) != 0) r = nullptr;
        gCustomBlend = true;
        gFinish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    }
    if (!r) {
        std::cerr << "belladora-baseline: no " << renderer << " renderer: " << SDL_GetError() << "\n";
        return 1;
    }
    Screen screen;
    std::ifstream probe(argv[1]);
    std::string view;
    float vw = 480, vh = 320;
    probe >> view >> vw >> vh;
    if (!load(argv[1], argv[2], r, format, float(w) / vw, float(h) / vh, screen)) {
        std::cerr << "belladora-baseline: cannot read the quads in " << argv[1] << "\n";
        return 1;
    }
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    if (mode != "full") {
        dropHidden(screen, w, h);
        chooseBackdrop(r, screen, format, w, h);
    }
    std::vector<SDL_Rect> shown;
    const std::vector<Quad>* before = nullptr;
    size_t next = 0;
    std::string request;
    while (std::cin >> request) {
        if (request == "frames") {
            int n = 0;
            std::cin >> n;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processorSeconds();
            for (int i = 0; i < n; ++i) {
                const std::vector<Quad>& quads = screen.frames[next];
                if (mode == "full") {
                    drawFull(r, screen, quads, w, h, verts, idx);
                } else if (mode == "cached") {
                    drawCached(r, screen, quads, w, h, verts, idx);
                } else {
                    drawTiles(r, screen, before, quads, w, h, verts, idx, shown);
                    before = &quads;
                }
                finishFrame(r);
                next = (next + 1) % screen.frames.size();
            }
            std::cout << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                      << " " << processorSeconds() - cpuStart << std::endl;
        } else if (request == "save") {
            std::string file;
            std::getline(std::cin >> std::ws, file);
            SDL_Surface* shot = target;
            if (!target) {
                shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
                if (shot) SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
            }
            std::cout << (shot && IMG_SavePNG(shot, file.c_str()) == 0 ? "saved" : "failed") << std::endl;
            if (shot != target) SDL_FreeSurface(shot);
        } else {
            break;
        }
    }
    for (auto& [id, t] : screen.textures) SDL_DestroyTexture(t);
    for (auto& [id, t] : screen.premultiplied) SDL_DestroyTexture(t);
    if (screen.backdropPicture) SDL_DestroyTexture(screen.backdropPicture);
    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    return 0;
}
