// The spa stage: the face close up, the six-page tool panel and the drag gestures of every spa tool.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/actions.h"
#include "engine/events.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/screen.h"
#include "game/common/stage_chrome.h"

// One of the four cleaning pages (foam, then three lotions): what it puts on the face and its tools.
struct TreatmentPage {
    engine::Sprite* faceMask = nullptr;
    engine::Sprite* product = nullptr;
    engine::Sprite* applier = nullptr;
    engine::ParticleSystem* showerWater = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* towel = nullptr;
    engine::Sprite* towelInHand = nullptr;
    bool maskDone = false;
    bool showerSoundOn = false;
    unsigned int showerSoundId = 0;
};

namespace spa {
struct PageTurn;
struct Spot;
}  // namespace spa

class SpaScene : public game::ScreenOf<SpaScene> {
public:
    static constexpr const char* kClassName = "SpaScene";
    // The tool panel's pages, 1 to kPages (pageIndex 0 to kPages - 1).
    static constexpr int kPages = 6;

    // Stops a shower loop still playing when the screen goes with the finger down (the back key).
    ~SpaScene() override;

    bool init();
    void update(float dt) override;
    engine::StateList describeState() const override;

    // Page turning (the arrows and the ten operations) and the stage's completion.
    void Remove_Phase_1();
    void Remove_Phase_2();
    void Remove_Phase_3();
    void Remove_Phase_3_1();
    void Remove_Phase_4();
    void Return_Phase_1();
    void Return_Phase_2();
    void Return_Phase_3();
    void Return_Phase_3_1();
    void Return_Phase_4();
    void Next_MakeUp();

    // Called by the gestures.
    void TapSound2();
    void ParticalCleanStars();
    void loadparticals();
    void flowerMethod1();
    void flowerMethod2();
    void clockMethod();
    void flowerRemove(float dt);

private:
    // Creation.
    void buildCharacter();
    void buildFaceMasks();
    void buildToolPanel();
    void buildPageTools(int index);
    void buildMarkers();
    void buildPimplesAndDrops();
    void restartgame();
    void onKeyReleased(engine::KeyCode key) override;

    // Page turning.
    void pressNextArrow();
    void pressPrevArrow();
    void squash(engine::Sprite* arrow);
    void turnPage(const spa::PageTurn& turn);
    engine::Node* pageTool(int onPage, int tool) const;

    // Gestures.
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void pickUpTool();
    void moveApplier(int index);
    void moveShower(int index);
    void moveTowel(int index);
    void moveTweezers();
    void movePimpleRemover();
    void moveCucumberSlice(int index);
    void moveSteamer();
    void releaseTool();
    void releaseShower(int index);
    void releaseTowel(int index);
    void restoreEyes();
    engine::Vec2 offsetFromTouch(float dx, float dy) const;
    engine::Vec2 at(const spa::Spot& spot) const;

    int page = 0;
    int pageIndex = 0;
    int activeTool = 0;
    std::array<TreatmentPage, 4> treatmentPages{};
    bool cucumbersDone = false;

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* headTowel = nullptr;
    engine::Sprite* openEyes = nullptr;
    engine::Sprite* closedEyes = nullptr;
    engine::Sprite* dirtyFace = nullptr;
    engine::Sprite* eyebrow = nullptr;
    std::array<engine::Sprite*, 8> eyebrowHairs{};
    std::array<engine::Sprite*, 9> pimples{};
    std::array<engine::Sprite*, 10> waterDrops{};
    engine::Sprite* toolPanel = nullptr;
    engine::Sprite* showerInHand = nullptr;
    engine::Sprite* nextArrow = nullptr;
    engine::Sprite* prevArrow = nullptr;
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* pimpleRemover = nullptr;
    engine::Sprite* tweezersTip = nullptr;
    engine::Sprite* removerTip = nullptr;
    engine::Sprite* cucumberTray = nullptr;
    std::array<engine::Sprite*, 2> cucumberSlices{};
    std::array<engine::Sprite*, 2> slicesOnEyes{};
    std::array<engine::Sprite*, 2> eyeTargets{};
    engine::Sprite* steamer = nullptr;
    engine::ParticleSystem* steam = nullptr;
    engine::ParticleSystem* cleanStars = nullptr;

    // The tweezers' pinch, rebuilt on every pinch; the engine owns the action that plays it.
    std::shared_ptr<const engine::Animation> pinchAnimation;

    game::StageChrome chrome;
};
