// Whether the picture of a frame differs from the one last shown.
#include "host/sdl/picture_change.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"

namespace host::sdl {

std::string adStandInState(double interstitialSecondsLeft) {
    auto& ads = platform::ads::Service::get();
    std::string s;
    for (const platform::ads::BannerView* b : ads.shownBanners()) s += "b" + std::to_string(b->number());
    if (ads.interstitialShowing())
        s += "i" + std::to_string(int(std::ceil(std::max(0.0, interstitialSecondsLeft))));
    return s;
}

}  // namespace host::sdl
