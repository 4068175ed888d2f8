// One whole game from the home screen through spa, makeup and dress-up to the showcase, and back home.
#include "dressup_support.h"

namespace dressup_test {
namespace {

class FullGame : public SimTest {
protected:
    void expectScreen(const char* cls) { ASSERT_EQ(sim.screenClass(), cls); }
    // Opens the stage chrome's panel and taps one of its items once the slide has ended.
    void useChromeItem(const char* item) {
        sim.wait(0.6);
        tapNode("settingsButton");
        sim.wait(0.6);
        tapNode(item);
        sim.wait(0.6);
    }
    void tapTimes(const char* name, int times) {
        for (int i = 0; i < times; ++i) tapNode(name);
    }
    std::vector<std::string> completions(size_t since) {
        std::vector<std::string> texts;
        for (auto& r : records(since, "appsflyer"))
            if (r.value("call", "") == "event" && r.value("name", "") == "af_level_achieved")
                texts.push_back(r["params"].value("Level Completed", ""));
        return texts;
    }
};

TEST_F(FullGame, ChoicesMadeOnTheWayMakeUpTheFinalLook) {
    const size_t start = mark();
    expectScreen("HelloWorld");

    // Home: the play button slides in, then opens the stage selection.
    sim.wait(1.8);
    tapNode("playButton");
    waitForFade("Level_Screen");

    // Stage selection: the spa section slides up after 1.2 s.
    sim.wait(2.7);
    tapNode("spaSection");
    waitForFade("SpaScene");

    // Spa: straight on through the chrome's next item.
    useChromeItem("nextItem");
    expectScreen("MakeUpScene");

    // Makeup: hair 2 and eye lens 3 in the first phase, eye shadow 2 in the second.
    sim.wait(0.3);
    tapNode("hairIcon");
    sim.wait(0.5);
    tapNode("hairThumbs[2]");
    tapNode("eyeIcon");
    sim.wait(0.5);
    tapNode("eyeThumbs[3]");
    tapNode("nextArrow");
    sim.wait(0.5);
    tapNode("eyeShadowIcon");
    sim.wait(0.5);
    tapNode("eyeShadowThumbs[2]");
    EXPECT_EQ(BRIDGE_HAIR, 2);
    EXPECT_EQ(BRIDGE_EYES, 3);
    EXPECT_EQ(BRIDGE_EYESHADOW, 2);
    useChromeItem("nextItem");
    expectScreen("DressUpScene");

    // Dress-up opens with the makeup on the character.
    EXPECT_EQ(image("hairSprite"), "dressup_hair_02.png");
    EXPECT_EQ(image("eyesSprite"), "dressup_eyes_03.png");
    EXPECT_EQ(image("eyeShadowSprite"), "dressup_eyeshad_02.png");
    EXPECT_EQ(image("lipsSprite"), "dressup_lips_01.png");
    EXPECT_FALSE(node("nextButton")->isVisible());

    tapTimes("hairButton", 3);      // hair 2, 3, 4: the cycle starts from 1, not the makeup's hair
    tapTimes("dressButton", 1);     // dress 2
    tapTimes("earringsButton", 2);  // earrings 1, 2
    tapTimes("necklaceButton", 1);  // necklace 1
    tapNode("downButton");
    tapTimes("stockingsButton", 3);  // stockings 3
    tapTimes("shoesButton", 1);      // shoes 1
    tapTimes("bagButton", 5);        // bag 5
    EXPECT_FALSE(node("nextButton")->isVisible());
    tapTimes("gloveButton", 2);  // gloves 1, 2: the first completes the stage
    EXPECT_TRUE(node("nextButton")->isVisible());
    sim.wait(0.5);
    tapNode("nextButton");
    waitForFade("Final");

    EXPECT_EQ(image("hairSprite"), "dressup_hair_04.png");
    EXPECT_EQ(image("dressSprite"), "dressup_dress_02.png");
    EXPECT_EQ(image("earringsSprite"), "dressup_earings_02.png");
    EXPECT_EQ(image("necklaceSprite"), "dressup_necklace_01.png");
    EXPECT_EQ(image("stockingsSprite"), "dressup_stockings_03.png");
    EXPECT_EQ(image("shoesSprite"), "dressup_shoes_01.png");
    EXPECT_EQ(image("bagSprite"), "dressup_bag_05.png");
    EXPECT_EQ(image("gloveSprite"), "dressup_glove_02.png");
    EXPECT_EQ(image("eyesSprite"), "dressup_eyes_03.png");
    EXPECT_EQ(image("eyeShadowSprite"), "dressup_eyeshad_02.png");
    EXPECT_EQ(image("eyebrowsSprite"), "dressup_eyebro_01.png");
    EXPECT_EQ(image("eyelashesSprite"), "dressup_eyelash_01.png");
    EXPECT_EQ(image("lipsSprite"), "dressup_lips_01.png");
    for (const char* s : {"hairSprite", "dressSprite", "earringsSprite", "necklaceSprite", "stockingsSprite",
                          "shoesSprite", "bagSprite", "gloveSprite"})
        EXPECT_TRUE(node(s)->isVisible()) << s;

    // Each stage reported its completion once, in order; the dress-up stage on every tap from the eighth on.
    EXPECT_EQ(completions(start),
              (std::vector<std::string>{"Level 1 : Spa Screen", "Level 2 : Make up Screen",
                                        "Level 3 : Dress up Screen", "Level 3 : Dress up Screen"}));

    // And back: the home icon to the stage selection, its back key to the home screen, both at once.
    tapNode("homeButton");
    expectScreen("Level_Screen");
    sim.key("back");
    sim.frames(1);
    expectScreen("HelloWorld");
}

}  // namespace
}  // namespace dressup_test
