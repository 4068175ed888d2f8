// The game's ad upkeep, its progress events to AppsFlyer and Adjust, and the bridge to the activity.
#include "game/app/ads_and_events.h"

#include <memory>

#include "game/app/game_config.h"
#include "platform/activity_bridge.h"

namespace {

// The owners behind interstitial_ad and adjustConfig.
std::unique_ptr<platform::ads::InterstitialAd> interstitialInUse;
std::unique_ptr<platform::adjust::Config> adjustConfigInUse;

}  // namespace

platform::ads::BannerView* banner_view = nullptr;
platform::ads::InterstitialAd* interstitial_ad = nullptr;
// The configuration in force lives as long as the process and is assigned in place, so this stays valid.
const std::string& kBannerAdUnit = game::gameConfig().admobBannerUnit;
platform::adjust::Config* adjustConfig = nullptr;

namespace game {

AdmobHelper* AdmobHelper::getInstance() {
    static AdmobHelper instance;
    return &instance;
}

void AdmobHelper::openURL(const std::string& text) {
    platform::jni::StaticStringMethod method =
        platform::jni::findStaticMethod(platform::jni::kActivityClass, "openURL", "(Ljava/lang/String;)V");
    if (!method) return;
    method(text);
}

platform::ads::AdParent getAdParent() { return platform::jni::activityObject(); }

platform::ads::InterstitialAd& replaceInterstitial() {
    // The interstitial it replaces is never used again and nothing else holds it; destroyed, so a long
    // session of restarts does not pile them up. The new one is made first, as its number tells.
    interstitialInUse = std::make_unique<platform::ads::InterstitialAd>();
    interstitial_ad = interstitialInUse.get();
    return *interstitialInUse;
}

platform::adjust::Config& replaceAdjustConfig(const std::string& appToken,
                                              platform::adjust::Environment environment,
                                              bool allowSuppressLogLevel) {
    adjustConfigInUse =
        std::make_unique<platform::adjust::Config>(appToken, environment, allowSuppressLogLevel);
    adjustConfig = adjustConfigInUse.get();
    return *adjustConfigInUse;
}

void createStageInterstitial() {
    replaceInterstitial().initialize(getAdParent(), gameConfig().admobInterstitialUnit);
}

void interstitialUpkeep() {
    if (!interstitial_ad) return;
    if (interstitial_ad->initializeLastResult() == platform::ads::FutureStatus::Complete)
        interstitial_ad->load(platform::ads::AdRequest{});
}

void showInterstitialIfLoaded() {
    if (!interstitial_ad) return;
    if (interstitial_ad->loadLastResult() == platform::ads::FutureStatus::Complete) interstitial_ad->show();
}

void trackLevelAchieved(const std::string& completionText) {
    platform::appsflyer::trackEvent("af_level_achieved", {{"Level Completed", completionText}});
}

void trackAfLevel(const std::string& key, const std::string& value) {
    platform::appsflyer::trackEvent("af_level", {{key, value}});
}

void trackAdjustEvent(const std::string& token) {
    platform::adjust::Event event(token);
    platform::adjust::trackEvent(event);
}

}  // namespace game
