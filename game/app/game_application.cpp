// The application object: the launch sequence, the lifecycle handlers and the native entry point.
#include "game/app/game_application.h"

#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/look_registry.h"
#include "game/screens/scenes.h"
#include "platform/activity_bridge.h"
#include "platform/ads.h"
#include "platform/android_log.h"
#include "platform/attribution.h"

namespace {

// Loading the native library stores the VM pointer and creates the application object, whose
// launch method then starts attribution, ads and the engine, and finally runs the home scene. The
// launch hands the stored VM pointer to the ad service, so the entry point has to run first. The
// background and foreground handlers stop and restart the director's animation and tell the
// attribution services.
constexpr int kJniVersion = 0x00010004;

std::unique_ptr<game::GameApplication> applicationOwner;
void* javaVm = nullptr;
platform::ads::App* adApp = nullptr;

void ignoreAttribution(const platform::AttributionMap&) {}

}  // namespace

namespace game {

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

ContextAttributes GameApplication::contextAttributes() { return ContextAttributes{}; }

bool GameApplication::applicationDidFinishLaunching() {
    // The keys and tokens are handed over once per launch, so a host must set its configuration
    // before this call.
    const GameConfig& config = gameConfig();

    platform::appsflyer::setIsDebug(true);
    platform::appsflyer::setAppsFlyerDevKey(config.appsFlyerDevKey);
    platform::appsflyer::setOnConversionDataReceived(ignoreAttribution);
    platform::appsflyer::setOnConversionDataRequestFailure(ignoreAttribution);
    platform::appsflyer::setOnAppOpenAttribution(ignoreAttribution);
    platform::appsflyer::setOnAppOpenAttributionFailure(ignoreAttribution);
    platform::appsflyer::trackEvent("af_event_start", {{"Event Start", "True"}});
    platform::appsflyer::trackAppLaunch();

    // A host that launches twice in one process starts over, like a new process would.
    platform::adjust::Config& adjust =
        replaceAdjustConfig(config.adjustAppToken, platform::adjust::Environment::Production, false);
    adjust.setLogLevel(platform::adjust::LogLevelVerbose);
    // The pointer outlives this function: ads_and_events.cpp owns the object until the next launch
    // replaces it.
    platform::adjust::start(&adjust);

    adApp = platform::ads::App::create(platform::ads::AppOptions{}, javaVm, platform::jni::activityObject());
    platform::ads::initialize(adApp, config.admobAppId);
    // Made but not initialised here; createStageInterstitial later replaces it with one that has
    // an ad unit.
    replaceInterstitial();

    engine::Director& director = engine::Director::get();
    // A view already set, by a host or an earlier launch, is kept as it is.
    if (!director.renderView()) {
        auto view = std::make_unique<engine::RenderView>();
        view->title = "Belladora";
        director.setRenderView(std::move(view));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    // Each axis stretches on its own: a 768 x 1024 window scales x by 1.6 and y by 3.2.
    director.setDesignResolutionSize(engine::kViewWidth, engine::kViewHeight,
                                     engine::ResolutionPolicy::ExactFit);

    if (MUSIC == 1) director.audio().playBackgroundMusic("BG.mp3", true);

    // Comes after the design resolution because DesignFrame reads the director's visible size when
    // a screen is laid out.
    director.runWithScene(createHelloWorldScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::get().stopAnimation();
    platform::appsflyer::didEnterBackground();
    platform::appsflyer::trackEvent("af_event_end", {{"Event End", "True"}, {"App closed", "True"}});
    platform::adjust::onPause();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::get().startAnimation();
    platform::appsflyer::trackAppLaunch();
    platform::adjust::onResume();
}

// Null until JNI_OnLoad has run; a second JNI_OnLoad invalidates pointers obtained earlier.
GameApplication* gameApplication() { return applicationOwner.get(); }

}  // namespace game

extern "C" int JNI_OnLoad(void* vm, void* reserved) {
    (void)reserved;
    platform::androidLogWrite(platform::ANDROID_LOG_DEBUG, "main", __func__);
    javaVm = vm;
    // An instance from an earlier call is destroyed once the new one is in place.
    applicationOwner = std::make_unique<game::GameApplication>();
    return kJniVersion;
}
