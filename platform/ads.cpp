// The ad service stand-in: initialisations and loads complete after simulated delays, repeated loads get
// the answers a real service gives, and every call the game makes is recorded.
#include "platform/ads.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/recorder.h"

namespace platform::ads {

namespace {

// Floating-point frame steps must not make a delay of exactly 0.5 s miss its frame.
constexpr double kDueSlack = 1e-9;
// How long the player's stand-in leaves a shown interstitial up when nobody taps it.
constexpr double kPlayerInterstitialSeconds = 5.0;

}  // namespace

enum class InitState { None, Pending, Done };

// The records an object's repeated calls and status reads are made of: a call, or a call and the
// status it answered (three slots each).
enum Said {
    kCreate,
    kShow,
    kLoad,
    kInitializeLastResult,
    kLoadLastResult = kInitializeLastResult + 3,
    kSaidCount = kLoadLastResult + 3
};

struct AdState {
    std::string name;  // "banner#1", "interstitial#2"
    bool interstitial = false;
    BannerView* banner = nullptr;
    InitState init = InitState::None;
    double initDue = 0;
    bool loadStarted = false;        // any load asked for (the last load result is no longer invalid)
    bool loading = false;            // a real load under way
    bool lastLoadIsRunning = false;  // the last load call is the one under way
    double loadDue = 0;
    bool loaded = false;   // an interstitial ready to show
    bool showing = false;  // the player's interstitial on screen
    double showUntil = 0;
    bool queued = false;  // in the list of states with something due
    bool orphan = false;  // its object is destroyed: kept only until nothing of it is due any more
    // The records of its plain calls and status reads, made once each: the game asks the same things
    // every frame and the answers seldom change.
    std::array<std::unique_ptr<engine::Record>, kSaidCount> said;
};

namespace {

struct ServiceState {
    ServiceOptions options;
    double now = 0;
    uint64_t epoch = 1;  // one more at every reset
    int banners = 0;
    int interstitials = 0;
    std::unordered_map<const void*, AdState*> byObject;
    std::vector<std::unique_ptr<AdState>> states;
    std::vector<AdState*> due;  // in the order things were started, so events come out in that order
    std::vector<BannerView*> bannerObjects;
    // Objects the game created and has not freed (banners never are), kept reachable for the life of the
    // process.
    std::vector<void*> retired;
    std::vector<std::unique_ptr<App>> apps;
};

// Never destroyed: the objects it keeps must stay reachable until the process is gone.
ServiceState& state() {
    static ServiceState* s = new ServiceState();
    return *s;
}

const char* const kSaidCalls[kSaidCount] = {"create",
                                            "show",
                                            "load",
                                            "initializeLastResult",
                                            "initializeLastResult",
                                            "initializeLastResult",
                                            "loadLastResult",
                                            "loadLastResult",
                                            "loadLastResult"};

// Sends the record of a repeated call (and the status it answered), made the first time it is needed.
void record(AdState& a, Said said) {
    std::unique_ptr<engine::Record>& kept = a.said[said];
    if (!kept) {
        kept = std::make_unique<engine::Record>("ad");
        kept->add("object", a.name).add("call", kSaidCalls[said]);
        if (said >= kInitializeLastResult) kept->add("status", (said - kInitializeLastResult) % 3);
        static uint64_t records = 0;
        kept->keptAs = ++records;
    }
    engine::recorder().record(*kept);
}

void recordEvent(const AdState& a, const char* event) {
    engine::recorder().record(engine::Record("ad").add("object", a.name).add("event", event));
}

AdState& registerObject(const void* object, bool interstitial, int number) {
    ServiceState& s = state();
    auto a = std::make_unique<AdState>();
    a->interstitial = interstitial;
    a->name = std::string(interstitial ? "interstitial#" : "banner#") + std::to_string(number);
    AdState* raw = a.get();
    s.states.push_back(std::move(a));
    s.byObject[object] = raw;
    s.retired.push_back(const_cast<void*>(object));
    return *raw;
}

}  // namespace

// An object from before a reset, or one the service never saw, gets a fresh state under its number.
struct AdStates {
    template <class Object>
    static AdState& of(Object& object, bool interstitial) {
        ServiceState& s = state();
        AdStateLink& link = object.link_;
        if (link.state && link.epoch == s.epoch) return *link.state;
        auto found = s.byObject.find(&object);
        AdState& a = found != s.byObject.end() ? *found->second
                                               : registerObject(&object, interstitial, object.number_);
        link = AdStateLink{&a, s.epoch};
        return a;
    }
};

namespace {

void freeState(const AdState* a) {
    std::erase_if(state().states, [a](const std::unique_ptr<AdState>& p) { return p.get() == a; });
}

// The object is gone; its state may not be. An initialisation, a load or a shown ad under way still comes
// to its end (and its event), as on a real service, but from the state alone.
void forgetObject(const void* object) {
    ServiceState& s = state();
    std::erase(s.retired, const_cast<void*>(object));
    auto found = s.byObject.find(object);
    if (found == s.byObject.end()) return;  // from before a reset, and not asked since
    AdState* a = found->second;
    s.byObject.erase(found);
    if (a->queued)
        a->orphan = true;
    else
        freeState(a);
}

void queue(AdState& a) {
    if (a.queued) return;
    a.queued = true;
    state().due.push_back(&a);
}

void startInitialize(AdState& a) {
    ServiceState& s = state();
    if (a.init == InitState::Pending) return;  // the earlier request is still under way
    if (a.init == InitState::Done) {
        recordEvent(a, "initialized");
        return;
    }
    a.init = InitState::Pending;
    if (s.options.initNever) return;
    a.initDue = s.now + s.options.initDelay;
    queue(a);
}

FutureStatus initializeStatus(const AdState& a) {
    switch (a.init) {
        case InitState::None:
            return FutureStatus::Invalid;
        case InitState::Pending:
            return FutureStatus::Pending;
        case InitState::Done:
            return FutureStatus::Complete;
    }
    return FutureStatus::Invalid;
}

FutureStatus loadStatus(const AdState& a) {
    if (!a.loadStarted) return FutureStatus::Invalid;
    return a.loading && a.lastLoadIsRunning ? FutureStatus::Pending : FutureStatus::Complete;
}

void startLoad(AdState& a) {
    ServiceState& s = state();
    a.loadStarted = true;
    // Immediate answers: not initialised, a load already running, or an interstitial already loaded.
    if (a.init != InitState::Done || a.loading || (a.interstitial && a.loaded)) {
        a.lastLoadIsRunning = false;
        return;
    }
    a.loading = true;
    a.lastLoadIsRunning = true;
    a.loadDue = s.now + s.options.loadDelay;
    queue(a);
}

FutureStatus readStatus(AdState& a, Said call, FutureStatus status) {
    record(a, Said(call + int(status)));
    return status;
}

void closeShown(AdState& a) {
    a.showing = false;
    recordEvent(a, "closed");
}

}  // namespace

App* App::create(const AppOptions& options, void* jniEnv, void* activity) {
    (void)options;
    (void)jniEnv;
    (void)activity;
    state().apps.push_back(std::make_unique<App>());
    engine::recorder().record(engine::Record("ad").add("object", "app").add("call", "create"));
    return state().apps.back().get();
}

void initialize(App* app, const std::string& appId) {
    engine::recorder().record(
        engine::Record("ad").add("object", "app").add("call", "initialize").add("appId", appId));
    // The game never reads this result, but the service completes it like any other initialisation.
    AdState& a = registerObject(app, false, 0);
    a.name = "app";
    startInitialize(a);
}

// --- banner

BannerView::BannerView() {
    ServiceState& s = state();
    number_ = ++s.banners;
    AdState& a = registerObject(this, false, number_);
    a.banner = this;
    s.bannerObjects.push_back(this);
    record(a, kCreate);
}

void BannerView::initialize(AdParent parent, const std::string& adUnitId, AdSize size) {
    (void)parent;
    AdState& a = AdStates::of(*this, false);
    engine::recorder().record(engine::Record("ad")
                                  .add("object", a.name)
                                  .add("call", "initialize")
                                  .add("unit", adUnitId)
                                  .add("sizeType", size.type)
                                  .add("width", size.width)
                                  .add("height", size.height));
    startInitialize(a);
}

FutureStatus BannerView::initializeLastResult() {
    AdState& a = AdStates::of(*this, false);
    return readStatus(a, kInitializeLastResult, initializeStatus(a));
}

FutureStatus BannerView::loadLastResult() {
    AdState& a = AdStates::of(*this, false);
    return readStatus(a, kLoadLastResult, loadStatus(a));
}

void BannerView::moveTo(BannerPosition position) {
    AdState& a = AdStates::of(*this, false);
    engine::recorder().record(
        engine::Record("ad").add("object", a.name).add("call", "moveTo").add("position", int(position)));
}

void BannerView::show() {
    record(AdStates::of(*this, false), kShow);
    shown_ = true;
}

void BannerView::load(const AdRequest& request) {
    (void)request;
    AdState& a = AdStates::of(*this, false);
    record(a, kLoad);
    startLoad(a);
}

// --- interstitial

InterstitialAd::InterstitialAd() {
    number_ = ++state().interstitials;
    record(AdStates::of(*this, true), kCreate);
}

InterstitialAd::~InterstitialAd() { forgetObject(this); }

void InterstitialAd::initialize(AdParent parent, const std::string& adUnitId) {
    (void)parent;
    AdState& a = AdStates::of(*this, true);
    engine::recorder().record(
        engine::Record("ad").add("object", a.name).add("call", "initialize").add("unit", adUnitId));
    startInitialize(a);
}

FutureStatus InterstitialAd::initializeLastResult() {
    AdState& a = AdStates::of(*this, true);
    return readStatus(a, kInitializeLastResult, initializeStatus(a));
}

FutureStatus InterstitialAd::loadLastResult() {
    AdState& a = AdStates::of(*this, true);
    return readStatus(a, kLoadLastResult, loadStatus(a));
}

void InterstitialAd::load(const AdRequest& request) {
    (void)request;
    AdState& a = AdStates::of(*this, true);
    record(a, kLoad);
    startLoad(a);
}

void InterstitialAd::show() {
    ServiceState& s = state();
    AdState& a = AdStates::of(*this, true);
    record(a, kShow);
    if (!a.loaded || a.showing) {
        recordEvent(a, "showIgnored");
        return;
    }
    a.loaded = false;  // a shown ad is used up; the next show needs a new load
    recordEvent(a, "shown");
    if (s.options.interstitialClosesAtOnce) {
        recordEvent(a, "closed");
        return;
    }
    a.showing = true;
    a.showUntil = s.now + kPlayerInterstitialSeconds;
    queue(a);
}

// --- the service

Service& Service::get() {
    static Service service;
    return service;
}

void Service::configure(const ServiceOptions& options) { state().options = options; }

void Service::reset() {
    ServiceState& s = state();
    s.now = 0;
    ++s.epoch;
    s.banners = 0;
    s.interstitials = 0;
    s.byObject.clear();
    for (AdState* a : s.due)
        if (a->orphan) freeState(a);
    s.due.clear();
    s.bannerObjects.clear();
    // States stay allocated: objects from before the reset may still be asked (they get fresh states).
}

void Service::advance(double seconds) {
    ServiceState& s = state();
    s.now += seconds;
    if (s.due.empty()) return;
    const double now = s.now + kDueSlack;
    // By index over the states due now: completing one never queues another, and one queued meanwhile
    // would wait for the next step, as it would from a copy of the list.
    for (size_t i = 0, n = s.due.size(); i < n && i < s.due.size(); ++i) {
        AdState* a = s.due[i];
        if (a->init == InitState::Pending && !s.options.initNever && a->initDue <= now) {
            a->init = InitState::Done;
            recordEvent(*a, "initialized");
        }
        if (a->loading && a->loadDue <= now) {
            a->loading = false;
            if (s.options.failLoads) {
                recordEvent(*a, "loadFailed");
            } else {
                if (a->interstitial) a->loaded = true;
                recordEvent(*a, "loaded");
            }
        }
        if (a->showing && a->showUntil <= now) closeShown(*a);
    }
    std::vector<AdState*> finishedOrphans;
    s.due.erase(std::remove_if(s.due.begin(), s.due.end(),
                               [&finishedOrphans](AdState* a) {
                                   const bool stillDue =
                                       a->init == InitState::Pending || a->loading || a->showing;
                                   if (!stillDue) {
                                       a->queued = false;
                                       if (a->orphan) finishedOrphans.push_back(a);
                                   }
                                   return !stillDue;
                               }),
                s.due.end());
    for (AdState* a : finishedOrphans) freeState(a);
}

bool Service::interstitialShowing() const {
    for (AdState* a : state().due)
        if (a->showing) return true;
    return false;
}

void Service::closeInterstitial() {
    for (AdState* a : state().due)
        if (a->showing) closeShown(*a);
}

std::vector<const BannerView*> Service::shownBanners() const {
    std::vector<const BannerView*> out;
    for (BannerView* b : state().bannerObjects)
        if (b->isShown()) out.push_back(b);
    return out;
}

size_t Service::keptStates() const { return state().states.size(); }

size_t Service::keptObjects() const { return state().retired.size(); }

}  // namespace platform::ads
