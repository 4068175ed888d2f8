// The game's logic around the ad service and the attribution services, and the activity bridge.
#pragma once

#include <string>

#include "platform/ads.h"
#include "platform/attribution.h"

// Ad and attribution globals that outlive every screen. The interstitial and the Adjust configuration are
// owned here (see replaceInterstitial, replaceAdjustConfig): the globals only name them, and no user frees
// them. Banners are never freed: a shown banner stays on screen when the home screen makes the next one.
extern platform::ads::BannerView* banner_view;
extern platform::ads::InterstitialAd* interstitial_ad;
// The banner unit of the configuration in force, which owns the text; a new configuration is seen at once.
extern const std::string& kBannerAdUnit;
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

// A new interstitial into interstitial_ad, not yet initialised; the one it replaces is destroyed.
platform::ads::InterstitialAd& replaceInterstitial();
// A new Adjust configuration into adjustConfig; the one from an earlier launch is destroyed.
platform::adjust::Config& replaceAdjustConfig(const std::string& appToken,
                                              platform::adjust::Environment environment,
                                              bool allowSuppressLogLevel);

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
