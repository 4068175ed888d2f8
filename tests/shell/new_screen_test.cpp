// A screen outside the game's own six, made the way a new one is: a class on the screen base with the
// chrome's back item, and one factory line. It lays itself out in design points, answers touches through
// the base's listener and its back item returns through a fade to where it came from.
#include "engine/director.h"
#include "game/common/screen.h"
#include "game/common/stage_chrome.h"
#include "shell_support.h"

namespace shell_test {
namespace {

class Credits : public game::ScreenOf<Credits> {
public:
    static constexpr const char* kClassName = "Credits";

    bool init() {
        readDesignFrame();
        addSprite("title", "levelscreen_bg.png", 384, 700, 0);
        chrome.build(this, game::ChromeKind::Back, {.back = game::createHelloWorldScene});
        listen();
        return true;
    }
    bool onTouchBegan(const engine::Touch& touch) override {
        ++touches;
        return Screen::onTouchBegan(touch);
    }

    game::StageChrome chrome;
    int touches = 0;
};

// The factory line.
std::unique_ptr<engine::Scene> createCreditsScene() { return Credits::createScene(); }

void expectNear(engine::Vec2 got, engine::Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
}

class NewScreen : public ShellTest {};

TEST_F(NewScreen, IsAClassAndAFactoryLineAndItsBackItemLeadsHomeThroughAFade) {
    const size_t from = mark();
    open(createCreditsScene(), "Credits");
    EXPECT_EQ(count({{"kind", "screen"}, {"class", "Credits"}}, from), 1u);

    expectShownNodes({"title", "settingsMenu"});
    expectNear(designPos("title"), {384, 700});
    EXPECT_FLOAT_EQ(node("title")->scaleX(), game_test::kScaleX);
    EXPECT_FLOAT_EQ(node("title")->scaleY(), game_test::kScaleY);
    // The back item alone, where a stage has its settings item; no panel, no sound switch.
    EXPECT_EQ(image("backItem"), "back.png");
    expectNear(centreOf("backItem"), {384 - 310, 512 + 300});
    EXPECT_EQ(sim.node("settingsButton"), nullptr);
    EXPECT_EQ(sim.node("soundItem"), nullptr);

    auto* credits = static_cast<Credits*>(sim.screen());
    sim.tap(384, 300);
    EXPECT_EQ(credits->touches, 1);
    EXPECT_EQ(sim.screenClass(), "Credits");

    const size_t before = mark();
    tapNode("backItem");
    EXPECT_EQ(effectsPlayed(before), (std::vector<std::string>{"Tap_Sound.mp3"}));
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "HelloWorld"}, {"transition", "fade"}, {"duration", 0.5}},
                    before),
              1u);
    waitForFade("HelloWorld");
}

}  // namespace
}  // namespace shell_test
