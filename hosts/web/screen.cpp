// The canvas: the picture where the page puts it, its backdrop continued around it, shown when changed.
#include "hosts/web/screen.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"
#include "host/sdl/overlays.h"
#include "host/sdl/picture_change.h"

namespace web {

namespace {

// The backdrop copy is drawn at this size, then halved twice: 30 x 40 texels, each the average of a
// 4 x 4 square, soft enough to stretch over a phone's margins with no streak from a passing sparkle.
constexpr int kBackdropWidth = 120, kBackdropHeight = 160;
constexpr int kBackdropSteps = 3;
// Each drawing into a texture makes the browser wait for the graphics process, so the copy follows a
// moving picture ten times a second (a blur shows no more), and always catches up with the last one.
constexpr double kBackdropRefreshMs = 100;
// How bright the margins are next to the picture and at the screen's edges: dimmed, so the eye stays
// on the game, but never black.
constexpr Uint8 kNearPicture = 178, kAtScreenEdge = 122;

bool operator==(const host::PixelRect& a, const host::PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

Screen::Screen(SDL_Window* window, SDL_Renderer* renderer, engine::sdl::QuadPainter& painter)
    : window_(window), renderer_(renderer), painter_(painter) {}

Screen::~Screen() {
    for (SDL_Texture* t : backdrop_)
        if (t) SDL_DestroyTexture(t);
}

void Screen::setBox(double x, double y, double width, double height) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        width <= 0 || height <= 0)
        x = y = width = height = 0;
    if (x == boxX_ && y == boxY_ && width == boxW_ && height == boxH_) return;
    boxX_ = x;
    boxY_ = y;
    boxW_ = width;
    boxH_ = height;
    redraw_ = true;
}

Screen::Layout Screen::layout() const {
    Layout l;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    emscripten_get_canvas_element_size("#canvas", &l.width, &l.height);
    l.width = std::max(l.width, 1);
    l.height = std::max(l.height, 1);
    l.toPixelsX = float(l.width / std::max(cssW, 1.0));
    l.toPixelsY = float(l.height / std::max(cssH, 1.0));
    int x = 0, y = 0, w = l.width, h = l.height;
    if (boxW_ > 0) {
        x = std::clamp(int(std::lround(boxX_ * l.toPixelsX)), 0, l.width - 1);
        y = std::clamp(int(std::lround(boxY_ * l.toPixelsY)), 0, l.height - 1);
        w = std::clamp(int(std::lround(boxW_ * l.toPixelsX)), 1, l.width - x);
        h = std::clamp(int(std::lround(boxH_ * l.toPixelsY)), 1, l.height - y);
    }
    l.boxX = x;
    l.boxY = y;
    l.inBox = host::ViewMapping(w, h, w, h, host::Fit::Letterbox);
    l.picture = l.inBox.picture();
    l.picture.x += x;
    l.picture.y += y;
    return l;
}

engine::Vec2 Screen::toDesign(float x, float y) const {
    const Layout l = layout();
    return l.inBox.windowToDesign(x * l.toPixelsX - float(l.boxX), y * l.toPixelsY - float(l.boxY));
}

bool Screen::coversCanvas(const Layout& l) const {
    return l.picture.x <= 0 && l.picture.y <= 0 && l.picture.x + l.picture.w >= l.width &&
           l.picture.y + l.picture.h >= l.height;
}

bool Screen::show(double interstitialSecondsLeft, bool standIns) {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    const Layout l = layout();
    std::string overlay = standIns ? host::sdl::adStandInState(interstitialSecondsLeft) : "-";
    const double now = emscripten_get_now();
    const bool relayout = redraw_ || presented_ == 0 || l.width != shownWidth_ || l.height != shownHeight_ ||
                          !(l.picture == shownPicture_);
    const bool backdropDue = now - backdropAt_ >= kBackdropRefreshMs;
    if (!relayout && overlay == shownOverlay_ && engine::sameQuads(list, shown_) &&
        !(backdropStale_ && backdropDue))
        return false;

    // SDL's renderer draws for its window's size: keep that the canvas's.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww != l.width || wh != l.height) {
        SDL_SetWindowSize(window_, l.width, l.height);
        SDL_PumpEvents();
    }
    const SDL_Rect all{0, 0, l.width, l.height};
    const SDL_Rect picture{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
    if (coversCanvas(l)) {
        SDL_RenderSetViewport(renderer_, &all);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    } else {
        const bool refresh = relayout || backdropDue;
        paintMargins(list, l, refresh);
        backdropStale_ = !refresh;
        if (refresh) backdropAt_ = now;
    }
    SDL_RenderSetViewport(renderer_, &picture);
    painter_.draw(list, picture.w, picture.h);
    if (standIns) host::sdl::drawAdStandIns(renderer_, picture.w, picture.h, interstitialSecondsLeft);
    SDL_RenderPresent(renderer_);

    shown_ = std::move(list);
    shownOverlay_ = std::move(overlay);
    shownWidth_ = l.width;
    shownHeight_ = l.height;
    shownPicture_ = l.picture;
    redraw_ = false;
    ++presented_;
    EM_ASM(
        {
            window.belladoraPresents = $0;
            if ($0 == 1 && window.belladoraFirstFrame) window.belladoraFirstFrame();
        },
        double(presented_));
    return true;
}

bool Screen::prepare() {
    if (prepared_ == 0) {
        makeBackdropTargets();
        return ++prepared_, true;
    }
    // One program a call, each made by a triangle with no area (it colours no pixel): the painter's
    // images, the margins' copies, plain colour. Drawn into the margins' last texture, not the canvas:
    // a canvas drawn into is composited again, and a page composited in software reads it all back.
    SDL_Texture* images = prepared_ == 1 ? SDL_CreateTexture(renderer_, painter_.textureFormat(),
                                                             SDL_TEXTUREACCESS_STATIC, 1, 1)
                                         : nullptr;
    SDL_Texture* texture = prepared_ == 1 ? images : prepared_ == 2 ? backdrop_[0] : nullptr;
    const SDL_Vertex none[3] = {};
    if (backdrop_[kBackdropSteps - 1] && (prepared_ == 3 || texture)) {
        SDL_SetRenderTarget(renderer_, backdrop_[kBackdropSteps - 1]);
        SDL_RenderGeometry(renderer_, texture, none, 3, nullptr, 0);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
    }
    if (images) SDL_DestroyTexture(images);
    return ++prepared_ <= 3;
}

bool Screen::makeBackdropTargets() {
    if (backdrop_[0]) return true;
    if (backdropFailed_) return false;
    for (int i = 0; i < kBackdropSteps; ++i) {
        backdrop_[i] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                         kBackdropWidth >> i, kBackdropHeight >> i);
        if (!backdrop_[i]) {
            backdropFailed_ = true;
            engine::writeLog(engine::LogPriority::Warn, "web",
                             std::string("the margins stay black: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(backdrop_[i], SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop_[i], SDL_ScaleModeLinear);
    }
    return true;
}

void Screen::paintMargins(const engine::DrawList& list, const Layout& l, bool refresh) {
    const bool backdrop = makeBackdropTargets();
    if (backdrop && refresh) {
        SDL_SetRenderTarget(renderer_, backdrop_[0]);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        painter_.draw(list, kBackdropWidth, kBackdropHeight);
        for (int i = 1; i < kBackdropSteps; ++i) {
            SDL_SetRenderTarget(renderer_, backdrop_[i]);
            SDL_RenderCopy(renderer_, backdrop_[i - 1], nullptr, nullptr);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    const SDL_Rect all{0, 0, l.width, l.height};
    SDL_RenderSetViewport(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (!backdrop) return;

    // A 4 x 4 grid of points: the canvas's edges and the picture's. Outside the picture a point takes
    // the texture's nearest edge (a little inside it, so two rows or columns average), so each margin
    // is the picture's edge stretched outwards, and each corner the picture's corner.
    const int last = kBackdropSteps - 1;
    const float eu = 1.0f / float(kBackdropWidth >> last), ev = 1.0f / float(kBackdropHeight >> last);
    const float xs[4] = {0, float(l.picture.x), float(l.picture.x + l.picture.w), float(l.width)};
    const float ys[4] = {0, float(l.picture.y), float(l.picture.y + l.picture.h), float(l.height)};
    const float us[4] = {eu, eu, 1 - eu, 1 - eu}, vs[4] = {ev, ev, 1 - ev, 1 - ev};
    SDL_Vertex points[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            const Uint8 c = inner ? kNearPicture : kAtScreenEdge;
            points[j * 4 + i] = SDL_Vertex{{xs[i], ys[j]}, {c, c, c, 255}, {us[i], vs[j]}};
        }
    int indices[8 * 6];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if ((i == 1 && j == 1) || xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                continue;  // the picture, or empty
            const int a = j * 4 + i, b = a + 1, c = a + 4, d = a + 5;
            for (int k : {a, b, c, b, d, c}) indices[n++] = k;
        }
    if (n > 0) SDL_RenderGeometry(renderer_, backdrop_[last], points, 16, indices, n);
}

}  // namespace web
