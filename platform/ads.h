// Stand-in for the mobile ad service: application object, banner views and interstitials whose
// operations answer with result statuses, on a simulated clock that the host advances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ads {

// Status of an operation's last result, read once right after the call.
enum class FutureStatus { Complete = 0, Pending = 1, Invalid = 2 };

// What the service holds for an ad object, and the way from the object to it.
struct AdState;
struct AdStates;
// The object's state as last found, valid while the service has not been reset since: the game asks
// its objects every frame.
struct AdStateLink {
    AdState* state = nullptr;
    uint64_t epoch = 0;
};

// The empty ad request: no keywords, extras, test devices, birthday or gender.
struct AdRequest {};

struct AdSize {
    int type = 0;  // standard
    int width = 320;
    int height = 50;
};

// The parent view of every ad object (the Android activity in the real application).
using AdParent = void*;

struct AppOptions {};

// The ad service's application object.
class App {
public:
    static App* create(const AppOptions& options, void* jniEnv, void* activity);
};
// Initialises the ad service with the application object and the application identifier.
void initialize(App* app, const std::string& appId);

// Predefined banner positions; 0 is the top of the screen, centred horizontally.
enum class BannerPosition { Top = 0, Bottom = 1 };

class BannerView {
public:
    BannerView();  // records "create"; numbered banner#1, banner#2, ... in creation order
    void initialize(AdParent parent, const std::string& adUnitId, AdSize size);
    FutureStatus initializeLastResult();
    FutureStatus loadLastResult();
    void moveTo(BannerPosition position);
    void show();
    void load(const AdRequest& request);
    // For the player's drawing of the stand-in.
    bool isShown() const { return shown_; }
    int number() const { return number_; }

private:
    int number_ = 0;
    bool shown_ = false;
    AdStateLink link_;
    friend class Service;
    friend struct AdStates;
};

class InterstitialAd {
public:
    InterstitialAd();  // records "create"; numbered interstitial#1, ...
    // Records nothing: the service forgets the object, while whatever it had under way for it (a load, an
    // ad on screen) still finishes under its number without touching it.
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    void initialize(AdParent parent, const std::string& adUnitId);
    FutureStatus initializeLastResult();
    FutureStatus loadLastResult();
    void load(const AdRequest& request);
    void show();
    int number() const { return number_; }

private:
    int number_ = 0;
    AdStateLink link_;
    friend class Service;
    friend struct AdStates;
};

// The simulated service behind the objects: delays in game seconds, failures, and what is on screen.
struct ServiceOptions {
    double initDelay = 0.5;
    double loadDelay = 1.0;
    bool failLoads = false;
    bool initNever = false;
    // In the simulator a shown interstitial closes by itself in the same frame; the player keeps it up
    // until it is tapped or a few seconds pass.
    bool interstitialClosesAtOnce = true;
};

class Service {
public:
    static Service& get();
    void configure(const ServiceOptions& options);
    // Forgets every object and the clock (a fresh process).
    void reset();
    // Advances the service's clock; completes initialisations and loads that are due.
    void advance(double seconds);
    // The interstitial shown now, if any (player stand-in); closing it records "closed".
    bool interstitialShowing() const;
    void closeInterstitial();
    // Every banner currently shown.
    std::vector<const BannerView*> shownBanners() const;
    // For leak checks: the states the service holds (live objects, and destroyed interstitials whose load
    // or show is still under way), and the objects it keeps reachable.
    size_t keptStates() const;
    size_t keptObjects() const;
};

}  // namespace platform::ads
