// The game's logic around the ad service and the attribution services, and the activity bridge.
#pragma once

#include <string>

#include "platform/ads.h"
#include "platform/attribution.h"

// Ad and attribution globals that outlive every screen.
extern platform::ads::BannerView* banner_view;
extern platform::ads::InterstitialAd* interstitial_ad;
extern const char* kBannerAdUnit;
extern platform::adjust::Config* adjustConfig;

namespace game {

// The activity bridge.
class AdmobHelper {
public:
    static AdmobHelper* getInstance();
    // Calls the activity's static "openURL" with the text; does nothing when the lookup fails.
    void openURL(const std::string& text);
};
platform::ads::AdParent getAdParent();

// Stage ad hook: a new interstitial into interstitial_ad (the one it replaces is destroyed), initialised
// with the activity and the interstitial unit. (The caller switches its own per-frame update on.)
void createStageInterstitial();
// Per-frame interstitial upkeep: a load with the empty request when the last initialise result is 0.
void interstitialUpkeep();
// Shows the interstitial when the status of its last load result is 0.
void showInterstitialIfLoaded();

// AppsFlyer "af_level_achieved" with "Level Completed" = text.
void trackLevelAchieved(const std::string& completionText);
// AppsFlyer "af_level" with one key and value.
void trackAfLevel(const std::string& key, const std::string& value);
// An Adjust event from a token, tracked at once.
void trackAdjustEvent(const std::string& token);

}  // namespace game
