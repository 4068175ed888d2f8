// Stand-ins for AppsFlyer and Adjust: each call becomes a trace record; keys and tokens of the
// application show only as their lengths.
#include "platform/attribution.h"

#include "engine/recorder.h"

namespace platform {

namespace {

// Turns each call on the two attribution services into one record for the engine's recorder, in
// call order. The AppsFlyer functions build theirs with appsflyerRecord and send it through
// appsflyerCall; the Adjust ones start from adjustRecord and call the recorder directly. The dev
// key and the app token enter a record only as their sizes, while event names, parameters and
// event tokens go in as given. The four callback setters also share one process-wide struct, where
// they store what they are handed.
void appsflyerCall(const engine::Record& r) { engine::recorder().record(r); }

engine::Record appsflyerRecord(const char* call) { return engine::Record("appsflyer").add("call", call); }
engine::Record adjustRecord(const char* call) { return engine::Record("adjust").add("call", call); }

struct AppsFlyerCallbacks {
    std::function<void(const AttributionMap&)> conversionData, conversionDataFailed, appOpenAttribution,
        appOpenAttributionFailed;
};
// The static is built on first use, so a setter may run even while other files' globals are still
// being initialised.
AppsFlyerCallbacks& callbacks() {
    static AppsFlyerCallbacks c;
    return c;
}

}  // namespace

namespace appsflyer {

void setIsDebug(bool on) { appsflyerCall(appsflyerRecord("debug").add("on", on)); }

void setAppsFlyerDevKey(const std::string& key) {
    appsflyerCall(appsflyerRecord("devKey").add("length", int64_t(key.size())));
}

void setOnConversionDataReceived(std::function<void(const AttributionMap&)> cb) {
    // Replaces the earlier callback, so each slot holds just the last one set; an empty function
    // clears it.
    callbacks().conversionData = std::move(cb);
    appsflyerCall(appsflyerRecord("callback").add("callback", "conversionData"));
}

void setOnConversionDataRequestFailure(std::function<void(const AttributionMap&)> cb) {
    callbacks().conversionDataFailed = std::move(cb);
    appsflyerCall(appsflyerRecord("callback").add("callback", "conversionDataFailed"));
}

void setOnAppOpenAttribution(std::function<void(const AttributionMap&)> cb) {
    callbacks().appOpenAttribution = std::move(cb);
    appsflyerCall(appsflyerRecord("callback").add("callback", "appOpenAttribution"));
}

void setOnAppOpenAttributionFailure(std::function<void(const AttributionMap&)> cb) {
    callbacks().appOpenAttributionFailed = std::move(cb);
    appsflyerCall(appsflyerRecord("callback").add("callback", "appOpenAttributionFailed"));
}

void trackAppLaunch() { appsflyerCall(appsflyerRecord("trackAppLaunch")); }

void didEnterBackground() { appsflyerCall(appsflyerRecord("background")); }

void trackEvent(const std::string& name, const AttributionMap& values) {
    // The copy leaves the caller's map intact when the record takes params by move.
    engine::StringMap params(values.begin(), values.end());
    appsflyerCall(appsflyerRecord("event").add("name", name).add("params", std::move(params)));
}

}  // namespace appsflyer

namespace adjust {

Config::Config(const std::string& appToken, Environment environment, bool allowSuppressLogLevel)
    : appToken_(appToken) {
    engine::recorder().record(
        adjustRecord("config")
            .add("environment", environment == Environment::Production ? "production" : "sandbox")
            .add("appTokenLength", int64_t(appToken_.size()))
            .add("allowSuppressLogLevel", allowSuppressLogLevel));
}

void Config::setLogLevel(int level) {
    engine::recorder().record(adjustRecord("logLevel").add("level", level));
}

// The config is not read: its constructor and setLogLevel have already recorded the settings.
void start(Config* config) {
    (void)config;
    engine::recorder().record(adjustRecord("start"));
}

void onPause() { engine::recorder().record(adjustRecord("pause")); }
void onResume() { engine::recorder().record(adjustRecord("resume")); }

void trackEvent(const Event& event) {
    engine::recorder().record(adjustRecord("event").add("token", event.token()));
}

}  // namespace adjust

}  // namespace platform
