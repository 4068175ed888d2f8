// Stand-ins for the two install-attribution services; every call is recorded (secrets never in clear).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform {

using AttributionMap = std::map<std::string, std::string>;

// AppsFlyer.
namespace appsflyer {
void setIsDebug(bool on);
void setAppsFlyerDevKey(const std::string& key);  // records only the key's length
void setOnConversionDataReceived(std::function<void(const AttributionMap&)> cb);
void setOnConversionDataRequestFailure(std::function<void(const AttributionMap&)> cb);
void setOnAppOpenAttribution(std::function<void(const AttributionMap&)> cb);
void setOnAppOpenAttributionFailure(std::function<void(const AttributionMap&)> cb);
void trackAppLaunch();
void didEnterBackground();
void trackEvent(const std::string& name, const AttributionMap& values);
}  // namespace appsflyer

// Adjust.
namespace adjust {
enum class Environment { Sandbox, Production };
enum LogLevel {
    LogLevelVerbose = 1,
    LogLevelDebug = 2,
    LogLevelInfo = 3,
    LogLevelWarn = 4,
    LogLevelError = 5
};

class Config {
public:
    // Records "config" with the environment, the token's length and the suppress option.
    Config(const std::string& appToken, Environment environment, bool allowSuppressLogLevel);
    void setLogLevel(int level);  // records "logLevel"

private:
    std::string appToken_;
};

class Event {
public:
    explicit Event(std::string token) : token_(std::move(token)) {}
    const std::string& token() const { return token_; }

private:
    std::string token_;
};

void start(Config* config);
void onPause();
void onResume();
void trackEvent(const Event& event);
}  // namespace adjust

}  // namespace platform
