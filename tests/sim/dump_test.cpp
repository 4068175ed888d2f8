// The dump record: fields, drawing order, parents and boxes of the running screen's nodes.
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/look_registry.h"
#include "hosts/sim/simulator.h"
#include "sim_support.h"

namespace {

using nlohmann::json;

// Gives the newest dump, or a null value when the trace has none; a caller can tell the two apart
// with is_object(). The whole trace is parsed on every call.
json lastDump(const sim::Simulator& s) {
    auto dumps = simtest::ofKind(simtest::parseLines(s.traceLines()), "dump");
    return dumps.empty() ? json() : dumps.back();
}

// The pointer leads into the dump passed in, so that object must outlive it and stay unchanged. If
// several nodes share a name, the first in drawing order is returned; if none has it, null.
const json* findNode(const json& dump, const std::string& name) {
    for (auto& n : dump["nodes"])
        if (n["name"] == name) return &n;
    return nullptr;
}

// The box is x and y of the lower left corner, then width and height. The ASSERT leaves only this
// helper, so the calling test carries on after a box of the wrong size.
void expectBox(const json& node, float x, float y, float w, float h) {
    ASSERT_EQ(node["box"].size(), 4u) << node.dump();
    EXPECT_NEAR(node["box"][0].get<double>(), x, 1e-3) << node.dump();
    EXPECT_NEAR(node["box"][1].get<double>(), y, 1e-3) << node.dump();
    EXPECT_NEAR(node["box"][2].get<double>(), w, 1e-3) << node.dump();
    EXPECT_NEAR(node["box"][3].get<double>(), h, 1e-3) << node.dump();
}

// The globals are reset before each test body, so each simulator is created inside the body, after
// SetUp; as a fixture member it would launch on old values. The reset afterwards keeps changes
// such as BRIDGE_EYES from leaking into other tests.
class Dump : public testing::Test {
protected:
    void SetUp() override { game::resetProcessState(); }
    void TearDown() override { SetUp(); }
};

// A small tree of our own on the running screen, so every field has a known value.
TEST_F(Dump, DescribesEveryNodeInDrawingOrderWithParentsAndBoxes) {
    sim::Simulator s;
    engine::Layer* layer = s.screen();
    ASSERT_NE(layer, nullptr);

    // Values from 7000 up put these nodes above the screen's own, so they come last in the dump
    // and can be found by counting back from its end.
    auto* top = layer->addChild(engine::Node::create(), 7000);
    top->setName("testTop");
    top->setPosition(100, 50);
    top->setContentSize({40, 20});
    top->setRotation(90);
    top->setTag(42);
    auto* corner = top->addChild(engine::Sprite::create(), 2);
    corner->setName("testCorner");
    corner->setContentSize({10, 4});
    corner->setPosition(0, 0);
    corner->setOpacity(128);
    corner->setVisible(false);
    auto* under = top->addChild(engine::Sprite::create("mainscreen_bg.png"), -1);  // added later, drawn first
    under->setName("testUnder");
    under->setScale(0.5f, 0.25f);
    // The action only has to be present to be counted. No frame is run before the dump, so the
    // node does not move and the frame number is still 0.
    under->runAction(engine::MoveTo::create(10.0f, engine::Vec2(300, 300)));

    auto* menu = layer->addChild(engine::Menu::create(), 7001);
    menu->setName("testMenu");
    menu->setPosition(10, 20);
    auto* item = menu->addItem(engine::MenuItemImage::create("back.png", "back.png", nullptr));
    item->setName("testItem");
    item->setEnabled(false);
    auto* stars = layer->addChild(engine::ParticleSystem::create("Back_Stars.plist"), 7002);
    stars->setName("testStars");

    s.dump();
    json d = lastDump(s);
    // Stops on the null value that lastDump gives when nothing was written.
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["kind"], "dump");
    EXPECT_EQ(d["f"], 0);
    const json& nodes = d["nodes"];
    ASSERT_TRUE(nodes.is_array());

    // Our tree comes last (highest z), parent before children, children by z.
    const size_t n = nodes.size();
    // n is unsigned, so with fewer than six nodes n - 6 would wrap round to a huge index.
    ASSERT_GE(n, 6u);
    EXPECT_EQ(nodes[n - 6]["name"], "testTop");
    EXPECT_EQ(nodes[n - 5]["name"], "testUnder");
    EXPECT_EQ(nodes[n - 4]["name"], "testCorner");
    EXPECT_EQ(nodes[n - 3]["name"], "testMenu");
    EXPECT_EQ(nodes[n - 2]["name"], "testItem");
    EXPECT_EQ(nodes[n - 1]["name"], "testStars");

    const json& jt = nodes[n - 6];
    EXPECT_EQ(jt["type"], "node");
    // Fields that do not apply to a type are left out altogether. A sprite without a picture
    // differs: it has the field, with an empty string.
    EXPECT_FALSE(jt.contains("image"));
    EXPECT_FALSE(jt.contains("enabled"));
    EXPECT_EQ(jt["tag"], 42);
    // A node placed directly on the screen's layer counts as having no parent: an empty name and
    // index -1.
    EXPECT_EQ(jt["parent"], "");
    EXPECT_EQ(jt["parentIndex"], -1);
    EXPECT_EQ(jt["x"], 100);
    EXPECT_EQ(jt["y"], 50);
    EXPECT_EQ(jt["rotation"], 90);
    EXPECT_EQ(jt["z"], 7000);
    EXPECT_EQ(jt["visible"], true);
    EXPECT_EQ(jt["opacity"], 255);
    EXPECT_EQ(jt["actions"], 0);
    // The centre (100, 50) stays put while width and height swap, giving 100 - 10 = 90 and 50 - 20
    // = 30 for the corner.
    expectBox(jt, 90, 30, 20, 40);  // 40 x 20 turned a quarter

    // Hidden nodes are dumped as well. This one lies at (-20, -10) from its parent's centre; a
    // clockwise quarter turn makes that (-10, 20), which added to (100, 50) gives (90, 70). Half
    // of 4 x 10 taken off gives the corner (88, 65).
    const json& jc = nodes[n - 4];
    EXPECT_EQ(jc["type"], "sprite");
    EXPECT_EQ(jc["image"], "");
    EXPECT_EQ(jc["parent"], "testTop");
    EXPECT_EQ(jc["parentIndex"], int(n - 6));
    EXPECT_EQ(jc["opacity"], 128);
    EXPECT_EQ(jc["visible"], false);
    EXPECT_EQ(jc["z"], 2);
    // The parent's bottom-left corner, turned clockwise about the parent's centre: (90, 70), box 4 x 10.
    expectBox(jc, 88, 65, 4, 10);

    const json& ju = nodes[n - 5];
    EXPECT_EQ(ju["image"], "mainscreen_bg.png");
    // Exact comparison works for these factors because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(ju["scaleX"], 0.5);
    EXPECT_EQ(ju["scaleY"], 0.25);
    EXPECT_EQ(ju["actions"], 1);
    EXPECT_EQ(ju["z"], -1);

    const json& ji = nodes[n - 2];
    EXPECT_EQ(nodes[n - 3]["type"], "menu");
    EXPECT_EQ(ji["type"], "menuItem");
    EXPECT_EQ(ji["image"], "back.png");
    EXPECT_EQ(ji["enabled"], false);
    EXPECT_EQ(ji["parent"], "testMenu");
    EXPECT_EQ(ji["parentIndex"], int(n - 3));
    // The size comes from the picture, so it is read from the item. The item sits at its menu's
    // origin, which puts the middle of its box at (10, 20).
    const engine::Size is = item->contentSize();
    expectBox(ji, 10 - is.width / 2, 20 - is.height / 2, is.width, is.height);

    const json& js = nodes[n - 1];
    EXPECT_EQ(js["type"], "particle");
    EXPECT_EQ(js["file"], "Back_Stars.plist");
    EXPECT_FALSE(js.contains("image"));

    // Every parentIndex points back at an earlier node of the right name.
    for (size_t i = 0; i < n; ++i) {
        const int p = nodes[i]["parentIndex"];
        if (p < 0) {
            EXPECT_EQ(nodes[i]["parent"], "");
        } else {
            // Parents are written before their children, so a reader can resolve each index in a
            // single pass. It must hold before the index is used on the next line.
            ASSERT_LT(size_t(p), i);
            EXPECT_EQ(nodes[i]["parent"], nodes[size_t(p)]["name"]);
        }
    }
    // Lookup by name also finds an invisible node, and gives null for an unknown or an empty name.
    EXPECT_EQ(s.node("testCorner"), corner);
    EXPECT_EQ(s.node("nobody"), nullptr);
    EXPECT_EQ(s.node(""), nullptr);
}

TEST_F(Dump, HomeScreenAtLaunch) {
    sim::Simulator s;
    s.set("BRIDGE_EYES", 4);
    s.set("MUSIC", 0);
    // The text is kept beside the parsed form because the parsed object sorts its keys, and the
    // check of the registry's order needs them as written.
    const std::string line = s.dump();
    EXPECT_EQ(s.traceLines().back(), line);
    json d = json::parse(line);
    EXPECT_EQ(d["screen"], "HelloWorld");
    EXPECT_EQ(d["transition"], false);
    EXPECT_EQ(d["music"], 0);

    // The number is fixed on purpose of comparison with the dump, so adding or removing a registry
    // entry means changing it here too.
    ASSERT_EQ(d["registry"].size(), 17u);
    for (auto& e : game::lookRegistry()) EXPECT_TRUE(d["registry"].contains(e.name)) << e.name;
    EXPECT_EQ(d["registry"]["BRIDGE_EYES"], 4);
    EXPECT_EQ(d["registry"]["BRIDGE_DU_SHOE"], 0);
    // Written in the registry's own order.
    EXPECT_LT(line.find("\"BRIDGE_HAIR\""), line.find("\"BRIDGE_DU_BAG\""));

    EXPECT_EQ(d["state"]["backPressCount"], 1);
    EXPECT_EQ(d["state"]["exitCountdown"], 5);
    EXPECT_EQ(d["timers"], json::array({"update", "load_btn_3"}));

    const json* bg = findNode(d, "backgroundSprite");
    const json* stars = findNode(d, "starsEffect");
    const json* play = findNode(d, "playButton");
    ASSERT_TRUE(bg && stars && play) << d["nodes"].dump();
    EXPECT_EQ((*bg)["image"], "mainscreen_bg.png");
    EXPECT_EQ((*bg)["x"], 240);
    EXPECT_EQ((*bg)["y"], 160);
    EXPECT_EQ((*stars)["type"], "particle");
    EXPECT_EQ((*stars)["file"], "Back_Stars.plist");
    EXPECT_EQ((*play)["image"], "mainscreen_play_btn.png");
    // The start position is given in design points and stored in view points: -617.9971 x 0.625 is
    // about -386.25, and 209.4969 x 0.3125 about 65.47.
    EXPECT_FLOAT_EQ((*play)["x"].get<float>(), -617.9971f * 0.625f);
    EXPECT_FLOAT_EQ((*play)["y"].get<float>(), 209.4969f * 0.3125f);
    EXPECT_EQ((*play)["scaleX"], 0.625);
    EXPECT_EQ((*play)["scaleY"], 0.3125);

    // A float field reads back as the very float the node holds.
    EXPECT_EQ((*play)["x"].get<float>(), s.node("playButton")->position().x);
}

TEST_F(Dump, DuringAFadeShowsTheOutgoingScreen) {
    sim::Simulator s;
    // Taps are given in design points and may lie outside the view. The button answers where it is
    // parked, so the fade begins without waiting for the slide.
    s.tap(-617.9971f, 209.4969f);  // the play button, still parked off the left edge
    s.dump();
    json d = lastDump(s);
    EXPECT_EQ(d["screen"], "HelloWorld");
    EXPECT_EQ(d["transition"], true);
    EXPECT_TRUE(findNode(d, "playButton"));
    // 0.6 s outlasts the 0.5 s fade, after which the dump and screenClass() must both name the new
    // screen.
    s.wait(0.6);
    s.dump();
    d = lastDump(s);
    EXPECT_EQ(d["screen"], "Level_Screen");
    EXPECT_EQ(d["transition"], false);
    EXPECT_EQ(s.screenClass(), "Level_Screen");
}

}  // namespace
