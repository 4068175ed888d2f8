// What the player draws over the game: the ad stand-ins and the debug outline of every node.
#include "host/sdl/overlays.h"

#include <cmath>
#include <string>

#include "engine/director.h"
#include "host/dump.h"
#include "host/sdl/tiny_font.h"
#include "platform/ads.h"

namespace host::sdl {

namespace {

// Density-independent pixels of the phone the stand-ins are sized for.
constexpr float kPhoneWidthDp = 360.0f;
constexpr float kPhoneHeightDp = 640.0f;

void drawCentredText(SDL_Renderer* r, int cx, int y, const std::string& text, int scale) {
    drawText(r, cx - textWidth(text, scale) / 2, y, text, scale);
}

}  // namespace

// In a window 360 wide the side is 36 and the gap to the top and right edges 12, so the box starts
// at (312, 12). Narrow windows keep a side of at least 24. The drawing below takes its box from
// here too, so both agree on the place.
SDL_Rect interstitialCloseBox(int windowWidth, int windowHeight) {
    int side = std::max(24, windowWidth / 10);
    return {windowWidth - side - side / 3, side / 3, side, side};
}

void drawAdStandIns(SDL_Renderer* r, int w, int h, double interstitialSecondsLeft) {
    auto& service = platform::ads::Service::get();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // The strip does not depend on the banner, so with several shown the last one drawn covers the
    // others.
    for (const platform::ads::BannerView* banner : service.shownBanners()) {
        // Width and height scale separately: a 720 x 1280 window gets a strip of 640 x 100.
        int bw = int(std::lround(320.0f / kPhoneWidthDp * float(w)));
        int bh = int(std::lround(50.0f / kPhoneHeightDp * float(h)));
        SDL_Rect strip{(w - bw) / 2, 0, bw, bh};
        SDL_SetRenderDrawColor(r, 250, 250, 245, 255);
        SDL_RenderFillRect(r, &strip);
        SDL_SetRenderDrawColor(r, 60, 120, 200, 255);
        SDL_RenderDrawRect(r, &strip);
        // One step of font scale for each 24 pixels of strip. A strip 100 high gives scale 4, so
        // text 28 high starting 36 down; a low strip still gets scale 1.
        int scale = std::max(1, bh / 24);
        drawCentredText(r, w / 2, strip.y + (bh - kGlyphHeight * scale) / 2,
                        "TEST AD  BANNER #" + std::to_string(banner->number()), scale);
    }
    // Drawn after the banners, so that it covers them.
    if (service.interstitialShowing()) {
        SDL_Rect all{0, 0, w, h};
        SDL_SetRenderDrawColor(r, 20, 24, 40, 255);
        SDL_RenderFillRect(r, &all);
        int scale = std::max(2, w / 160);
        SDL_SetRenderDrawColor(r, 240, 240, 240, 255);
        drawCentredText(r, w / 2, h / 2 - 3 * kGlyphHeight * scale, "TEST AD", scale * 2);
        drawCentredText(r, w / 2, h / 2, "INTERSTITIAL", scale);
        // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is over.
        // adStandInState() rounds the same way, so its string changes together with this label.
        int left = int(std::ceil(std::max(0.0, interstitialSecondsLeft)));
        drawCentredText(r, w / 2, h / 2 + 3 * kGlyphHeight * scale,
                        "TAP TO CLOSE (" + std::to_string(left) + ")", std::max(1, scale / 2));
        SDL_Rect close = interstitialCloseBox(w, h);
        SDL_SetRenderDrawColor(r, 240, 240, 240, 255);
        SDL_RenderDrawRect(r, &close);
        int inset = close.w / 4;
        SDL_RenderDrawLine(r, close.x + inset, close.y + inset, close.x + close.w - inset,
                           close.y + close.h - inset);
        SDL_RenderDrawLine(r, close.x + close.w - inset, close.y + inset, close.x + inset,
                           close.y + close.h - inset);
    }
}

// Walks the nodes under each scene's layer, carries each node's content rectangle into the world
// and then into window pixels.
void drawNodeOutlines(SDL_Renderer* r, int w, int h) {
    auto& director = engine::Director::get();
    const engine::Size view = director.visibleSize();
    const float sx = float(w) / view.width, sy = float(h) / view.height;
    // Needed for the name plates below, which are drawn with an alpha of 160 and let the game show
    // through.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Either scene may be null, and a scene may have no layer; those are skipped.
    for (engine::Scene* scene : {director.runningScene(), director.incomingScene()}) {
        engine::Layer* layer = scene ? scene->layer() : nullptr;
        if (!layer) continue;
        // The visitor is given transforms only as far as the layer, so the layer's own is fetched
        // once here and combined with each of them.
        const engine::Affine layerToWorld = layer->nodeToWorldTransform();
        host::forEachNodeUnder(
            *layer, [&](const engine::Node& node, const engine::Affine& toLayer, int, int) {
                const engine::Size size = node.contentSize();
                const engine::Rect box = engine::transformRect(engine::Rect(0, 0, size.width, size.height),
                                                               layerToWorld * toLayer);
                // World y grows upwards and window y downwards, so the top edge comes from maxY.
                // With a view 480 high in a window of 960, a maxY of 400 lands at (480 - 400) * 2
                // = 160.
                SDL_FRect px{box.minX() * sx, (view.height - box.maxY()) * sy, box.size.width * sx,
                             box.size.height * sy};
                // A node without size, such as a plain container, still gets a visible dot.
                if (px.w < 1) px.w = 1;
                if (px.h < 1) px.h = 1;
                bool shown = node.isVisible() && node.opacity() > 0;
                // Green for a shown node, yellow for one that is invisible or fully transparent.
                SDL_SetRenderDrawColor(r, shown ? 0 : 255, 255, shown ? 80 : 0, 255);
                SDL_RenderDrawRectF(r, &px);
                if (!node.name().empty()) {
                    SDL_SetRenderDrawColor(r, 0, 0, 0, 160);
                    // The plate is one pixel larger than the text on each side, and its bottom
                    // edge meets the top of the node's box.
                    SDL_Rect back{int(px.x), int(px.y) - kGlyphHeight - 2, textWidth(node.name()) + 2,
                                  kGlyphHeight + 2};
                    SDL_RenderFillRect(r, &back);
                    SDL_SetRenderDrawColor(r, shown ? 120 : 255, 255, shown ? 160 : 80, 255);
                    drawText(r, back.x + 1, back.y + 1, node.name());
                }
            });
    }
}

}  // namespace host::sdl
