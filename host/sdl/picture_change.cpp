// Whether the picture of a frame differs from the one last shown.
#include "host/sdl/picture_change.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"

namespace host::sdl {

bool sameQuads(const engine::DrawList& a, const engine::DrawList& b) {
    if (a.viewWidth != b.viewWidth || a.viewHeight != b.viewHeight ||
        a.textureGeneration != b.textureGeneration || a.quads.size() != b.quads.size())
        return false;
    for (size_t i = 0; i < a.quads.size(); ++i) {
        const engine::DrawQuad &p = a.quads[i], &q = b.quads[i];
        if (p.texture != q.texture || p.blend != q.blend || p.node != q.node) return false;
        for (int k = 0; k < 4; ++k) {
            const engine::DrawVertex &u = p.v[k], &v = q.v[k];
            if (u.x != v.x || u.y != v.y || u.u != v.u || u.v != v.v || u.r != v.r || u.g != v.g ||
                u.b != v.b || u.a != v.a)
                return false;
        }
    }
    return true;
}

std::string adStandInState(double interstitialSecondsLeft) {
    auto& ads = platform::ads::Service::get();
    std::string s;
    for (const platform::ads::BannerView* b : ads.shownBanners()) s += "b" + std::to_string(b->number());
    if (ads.interstitialShowing())
        s += "i" + std::to_string(int(std::ceil(std::max(0.0, interstitialSecondsLeft))));
    return s;
}

}  // namespace host::sdl
