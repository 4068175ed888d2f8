// The game's ad upkeep, its progress events to AppsFlyer and Adjust, and the bridge to the activity.
#include "game/app/ads_and_events.h"

#include "game/app/game_config.h"
#include "platform/activity_bridge.h"

platform::ads::BannerView* banner_view = nullptr;
platform::ads::InterstitialAd* interstitial_ad = nullptr;
// Points at the banner unit of the configuration in force; a host's own configuration moves it along.
const char* kBannerAdUnit = game::gameConfig().admobBannerUnit.c_str();
platform::adjust::Config* adjustConfig = nullptr;

namespace game {

AdmobHelper* AdmobHelper::getInstance() {
    static AdmobHelper* instance = new AdmobHelper();
    return instance;
}

void AdmobHelper::openURL(const std::string& text) {
    platform::jni::StaticStringMethod method =
        platform::jni::findStaticMethod(platform::jni::kActivityClass, "openURL", "(Ljava/lang/String;)V");
    if (!method) return;
    method(text);
}

platform::ads::AdParent getAdParent() { return platform::jni::activityObject(); }

void createStageInterstitial() {
    // The interstitial it replaces is never used again and nothing else holds it; destroyed, so a long
    // session of restarts does not pile them up. (Banners are different: a shown one stays on screen.)
    platform::ads::InterstitialAd* replaced = interstitial_ad;
    interstitial_ad = new platform::ads::InterstitialAd();
    delete replaced;
    interstitial_ad->initialize(getAdParent(), gameConfig().admobInterstitialUnit);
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
