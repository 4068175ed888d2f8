// The ad service stand-in on its own: numbering, delays, the answers to repeated loads, and shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/recorder.h"
#include "platform/ads.h"

namespace {

using platform::ads::FutureStatus;
using platform::ads::InterstitialAd;
using platform::ads::Service;

// Keeps a copy of every record in order of arrival. Tests remember records.size() as a mark and
// later ask summary for what came after it.
struct Capture : engine::Recorder {
    std::vector<engine::Record> records;
    void record(const engine::Record& r) override { records.push_back(r); }
    // "object event" or "object call" of every ad record since `from`.
    std::vector<std::string> summary(size_t from = 0) const {
        std::vector<std::string> out;
        // `from` counts records of every kind, not just ad records, which is why a plain
        // records.size() serves as a mark.
        for (size_t i = from; i < records.size(); ++i) {
            const engine::Record& r = records[i];
            if (r.kind != "ad") continue;
            // An ad record must carry a string "object"; "event" and "call" are optional and are
            // appended only when present.
            std::string s = std::get<std::string>(*r.find("object"));
            if (auto* e = r.find("event")) s += " " + std::get<std::string>(*e);
            if (auto* c = r.find("call")) s += " " + std::get<std::string>(*c);
            out.push_back(s);
        }
        return out;
    }
};

class AdServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder is set before the service is touched, and the reset and default options
        // then give each test a service without objects or settings from the last one.
        engine::setRecorder(&capture);
        Service::get().reset();
        Service::get().configure({});
    }
    void TearDown() override {
        Service::get().reset();
        // The capture is a member of the fixture and dies with it, so the engine must let go of
        // its pointer first.
        engine::setRecorder(nullptr);
    }
    // Moves the service on by n frames of 1/60 second: 30 frames are half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Service::get().advance(1.0 / 60.0);
    }
    // Delays are in seconds. Options not named here keep their defaults, including
    // interstitialClosesAtOnce, so a shown ad in these tests closes within show itself.
    void configure(double init, double load, bool fail = false, bool never = false) {
        platform::ads::ServiceOptions o;
        o.initDelay = init;
        o.loadDelay = load;
        o.failLoads = fail;
        o.initNever = never;
        Service::get().configure(o);
    }
    Capture capture;
};

TEST_F(AdServiceTest, ObjectsAreNumberedPerKindFromOneAndAgainAfterAReset) {
    auto* a = new InterstitialAd();
    auto* b = new platform::ads::BannerView();
    auto* c = new InterstitialAd();
    EXPECT_EQ(a->number(), 1);
    EXPECT_EQ(b->number(), 1);
    // The banner created in between does not use up an interstitial number.
    EXPECT_EQ(c->number(), 2);
    a->initialize(nullptr, "unit");
    EXPECT_EQ(a->initializeLastResult(), FutureStatus::Pending);
    Service::get().reset();
    auto* d = new InterstitialAd();
    EXPECT_EQ(d->number(), 1);
    // An object from before the reset, asked every frame until then, is a stranger to the service now.
    EXPECT_EQ(a->initializeLastResult(), FutureStatus::Invalid);
    // Queries are recorded as well as calls. After the reset two objects carry the name
    // interstitial#1: the second create is d's, while the final query is a's, still under its old
    // number.
    EXPECT_EQ(capture.summary(),
              (std::vector<std::string>{"interstitial#1 create", "banner#1 create", "interstitial#2 create",
                                        "interstitial#1 initialize", "interstitial#1 initializeLastResult",
                                        "interstitial#1 create", "interstitial#1 initializeLastResult"}));
}

TEST_F(AdServiceTest, RepeatedLoadsGetTheAnswersOfARealService) {
    // At 60 frames a second the initialisation takes 30 frames and a load 60.
    configure(0.5, 1.0);
    auto* ad = new InterstitialAd();
    // Before anything has been asked for, a result is Invalid rather than Pending.
    EXPECT_EQ(ad->initializeLastResult(), FutureStatus::Invalid);
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Invalid);
    ad->initialize(nullptr, "unit");
    // 29 frames are about 0.483 seconds, just short of the delay; the single frame after them
    // completes it.
    frames(29);
    EXPECT_EQ(ad->initializeLastResult(), FutureStatus::Pending);
    frames(1);
    EXPECT_EQ(ad->initializeLastResult(), FutureStatus::Complete);

    ad->load({});
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Pending);
    ad->load({});  // "load in progress": complete at once, the first load goes on
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Complete);
    const size_t before = capture.records.size();
    ad->show();  // not loaded yet
    EXPECT_EQ(capture.summary(before),
              (std::vector<std::string>{"interstitial#1 show", "interstitial#1 showIgnored"}));
    size_t mark = capture.records.size();
    // The show and the second load took no frames, so the first load is due on the 60th. 59 silent
    // frames and then exactly one "loaded" show that the refused load neither cancelled it nor
    // added another.
    frames(59);
    EXPECT_EQ(capture.summary(mark), std::vector<std::string>{});
    mark = capture.records.size();
    frames(1);
    EXPECT_EQ(capture.summary(mark), std::vector<std::string>{"interstitial#1 loaded"});

    ad->load({});  // already loaded: complete at once, successfully
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Complete);
    mark = capture.records.size();
    ad->show();
    ad->show();  // used up by the first show
    EXPECT_EQ(capture.summary(mark), (std::vector<std::string>{"interstitial#1 show", "interstitial#1 shown",
                                                               "interstitial#1 closed", "interstitial#1 show",
                                                               "interstitial#1 showIgnored"}));
    // Pending here, unlike the load before the show, proves that the ad was used up and a real
    // load has begun.
    ad->load({});  // a new load after the show
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Pending);
}

TEST_F(AdServiceTest, FailedLoadsCompleteAndLoadingCanStartAgain) {
    configure(0.0, 0.5, true);
    auto* ad = new InterstitialAd();
    ad->initialize(nullptr, "unit");
    // Even with no delay, the service gets one frame to finish the initialisation before the load
    // is asked for.
    frames(1);
    ad->load({});
    frames(30);
    // Complete means only that the load has ended: it is reported for a failure too, so the show
    // that follows is ignored.
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Complete);
    size_t mark = capture.records.size();
    ad->show();
    ad->load({});
    EXPECT_EQ(ad->loadLastResult(), FutureStatus::Pending);
    EXPECT_EQ(capture.summary(mark),
              (std::vector<std::string>{"interstitial#1 show", "interstitial#1 showIgnored",
                                        "interstitial#1 load", "interstitial#1 loadLastResult"}));
    // The failure was recorded before the mark, so the whole capture is searched for it.
    bool failed = false;
    for (auto& s : capture.summary()) failed |= s == "interstitial#1 loadFailed";
    EXPECT_TRUE(failed);
}

TEST_F(AdServiceTest, InitialisationCanStayPendingForEver) {
    configure(0.5, 1.0, false, true);
    auto* banner = new platform::ads::BannerView();
    banner->initialize(nullptr, "unit", {});
    // 600 frames are ten seconds, twenty times the configured initDelay, so it is initNever that
    // holds the result at Pending.
    frames(600);
    EXPECT_EQ(banner->initializeLastResult(), FutureStatus::Pending);
    banner->load({});  // asked for anyway: refused at once
    EXPECT_EQ(banner->loadLastResult(), FutureStatus::Complete);
    // Two seconds, twice the load delay, give a load started by mistake the time to report itself.
    frames(120);
    // The search is for part of the text, which is enough: neither "load" nor "loadFailed"
    // contains "loaded".
    for (auto& s : capture.summary()) EXPECT_EQ(s.find("loaded"), std::string::npos) << s;
}

TEST_F(AdServiceTest, ASecondInitialisationKeepsTheLoadedAd) {
    // 0.1 seconds are 6 frames, for the initialisation and then for the load.
    configure(0.1, 0.1);
    auto* ad = new InterstitialAd();
    ad->initialize(nullptr, "unit");
    frames(6);
    ad->load({});
    frames(6);
    ad->initialize(nullptr, "unit");
    // No frame has passed since the second initialize, so it completes at once instead of waiting
    // out the delay again.
    EXPECT_EQ(ad->initializeLastResult(), FutureStatus::Complete);
    const size_t mark = capture.records.size();
    ad->show();
    EXPECT_EQ(capture.summary(mark), (std::vector<std::string>{"interstitial#1 show", "interstitial#1 shown",
                                                               "interstitial#1 closed"}));
}

TEST_F(AdServiceTest, ThePlayersInterstitialStaysUpUntilClosed) {
    platform::ads::ServiceOptions o;
    o.initDelay = 0;
    o.loadDelay = 0;
    // With this off, show leaves the ad up, and "closed" is recorded only by closeInterstitial or
    // when its time on screen runs out.
    o.interstitialClosesAtOnce = false;
    Service::get().configure(o);
    auto* ad = new InterstitialAd();
    ad->initialize(nullptr, "unit");
    frames(1);
    ad->load({});
    frames(1);
    ad->show();
    EXPECT_TRUE(Service::get().interstitialShowing());
    const size_t mark = capture.records.size();
    Service::get().closeInterstitial();
    EXPECT_FALSE(Service::get().interstitialShowing());
    EXPECT_EQ(capture.summary(mark), std::vector<std::string>{"interstitial#1 closed"});
}

// A destroyed interstitial is forgotten, but what it had under way still ends, under its own number, and
// the numbering goes on as before.
TEST_F(AdServiceTest, ADestroyedInterstitialFinishesItsLoadThenIsForgotten) {
    configure(0.5, 1.0);
    // The service counts objects and their states separately: an object leaves on deletion, while
    // its state may outlive it until pending work ends. Both counts are compared with these
    // starting values.
    const size_t states = Service::get().keptStates(), objects = Service::get().keptObjects();
    auto* idle = new InterstitialAd();
    delete idle;  // nothing under way: forgotten at once
    EXPECT_EQ(Service::get().keptStates(), states);
    EXPECT_EQ(Service::get().keptObjects(), objects);

    auto* ad = new InterstitialAd();
    ad->initialize(nullptr, "unit");
    frames(30);
    ad->load({});
    // The mark is set before the deletion, so the summary below also proves that deleting records
    // nothing itself.
    const size_t mark = capture.records.size();
    delete ad;
    EXPECT_EQ(Service::get().keptObjects(), objects);
    EXPECT_EQ(Service::get().keptStates(), states + 1);  // its load is still running
    auto* next = new InterstitialAd();
    // The deleted idle ad was number 1 and the loading one is 2; numbers are not given out again
    // after a deletion.
    EXPECT_EQ(next->number(), 3);
    frames(60);
    // The create comes first because the load still needs its 60 frames, and it then ends under
    // number 2 although that object no longer exists.
    EXPECT_EQ(capture.summary(mark),
              (std::vector<std::string>{"interstitial#3 create", "interstitial#2 loaded"}));
    EXPECT_EQ(Service::get().keptStates(), states + 1);  // only the live one
    delete next;
    EXPECT_EQ(Service::get().keptStates(), states);
}

// The player keeps a shown interstitial up; the game may replace the object meanwhile (the next stage is
// built in the same tap), and the ad stays up until it is closed.
TEST_F(AdServiceTest, AnInterstitialDestroyedWhileShownStaysUpUntilClosed) {
    platform::ads::ServiceOptions o;
    o.initDelay = 0;
    o.loadDelay = 0;
    o.interstitialClosesAtOnce = false;
    Service::get().configure(o);
    const size_t states = Service::get().keptStates();
    auto* ad = new InterstitialAd();
    ad->initialize(nullptr, "unit");
    frames(1);
    ad->load({});
    frames(1);
    ad->show();
    delete ad;
    // A full second without its object must not take the ad down.
    frames(60);
    EXPECT_TRUE(Service::get().interstitialShowing());
    const size_t mark = capture.records.size();
    Service::get().closeInterstitial();
    EXPECT_FALSE(Service::get().interstitialShowing());
    EXPECT_EQ(capture.summary(mark), std::vector<std::string>{"interstitial#1 closed"});
    // The state of the closed ad is checked only after one more frame, which lets the service drop
    // it.
    frames(1);
    EXPECT_EQ(Service::get().keptStates(), states);

    // Left alone, it closes by itself after its time on screen.
    auto* second = new InterstitialAd();
    second->initialize(nullptr, "unit");
    frames(1);
    second->load({});
    frames(1);
    second->show();
    delete second;
    // Six seconds are long enough for the ad to close without closeInterstitial, whereas the one
    // second above was not.
    frames(6 * 60);
    EXPECT_FALSE(Service::get().interstitialShowing());
    EXPECT_EQ(capture.summary().back(), "interstitial#2 closed");
    EXPECT_EQ(Service::get().keptStates(), states);
}

}  // namespace
