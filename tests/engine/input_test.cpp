// Touch dispatch in scene-graph priority, claiming, swallowing, keys and menus.
#include "engine/draw_list.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Feeds touches and keys straight to the director, which calls the listeners before returning, so
// no frames are needed. Listeners made by logging() append their name and the event to one shared
// log, and its order is what the tests compare. Menus and drawing order are checked against the
// same touch path.
class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto scene = Scene::create();
        layer = scene->addChild(std::make_unique<Layer>());
        Director::get().runWithScene(std::move(scene));
    }
    // claim is what onBegan answers, and so decides whether the moves and the end follow. The
    // lambdas write to the fixture's log, so a listener must not be called after the fixture is
    // gone.
    TouchListener logging(const std::string& who, bool claim, bool swallow = false) {
        TouchListener l;
        l.swallowTouches = swallow;
        l.onBegan = [this, who, claim](const Touch&) {
            log.push_back(who + ".began");
            return claim;
        };
        l.onMoved = [this, who](const Touch&) { log.push_back(who + ".moved"); };
        l.onEnded = [this, who](const Touch&) { log.push_back(who + ".ended"); };
        return l;
    }
    Layer* layer = nullptr;
    std::vector<std::string> log;
};

// Children at z 0 and 5 both come before the layer that holds them. low hears the beginning but
// answers false, so it is missing from the moves and the end, while the layer behind it still gets
// its turn because high claims without swallowing.
TEST_F(InputTest, TopmostNodeHearsFirstAndOnlyClaimersGetMovesAndEnds) {
    Node* low = layer->addChild(Node::create(), 0);
    Node* high = layer->addChild(Node::create(), 5);
    layer->addTouchListener(logging("layer", true));
    low->addTouchListener(logging("low", false));
    high->addTouchListener(logging("high", true));
    Director& d = Director::get();
    d.touchBegan({1, 1});
    d.touchMoved({2, 2});
    d.touchEnded({3, 3});
    EXPECT_EQ(log, (std::vector<std::string>{"high.began", "low.began", "layer.began", "high.moved",
                                             "layer.moved", "high.ended", "layer.ended"}));
}

// A child below z 0 lies under its parent on the screen, so the parent hears a touch before it.
TEST_F(InputTest, DrawingOrderAndTouchOrderAgreeForNegativeZeroAndPositiveZ) {
    Sprite* parent = layer->addChild(Sprite::create("a.png"), 0);
    parent->setName("parent");
    struct Child {
        Node* under;
        const char* name;
        int z;
    };
    Sprite* behind = nullptr;
    for (const Child& c : {Child{parent, "behind", -1}, Child{parent, "level", 0}, Child{parent, "front", 2},
                           Child{parent, "farBehind", -3}}) {
        Sprite* s = c.under->addChild(Sprite::create("b.png"), c.z);
        s->setName(c.name);
        // This child gets children of its own below, to check that a whole branch keeps its place
        // within the parent's order.
        if (c.z == -1) behind = s;
    }
    for (const Child& c : {Child{behind, "behindBack", -2}, Child{behind, "behindFront", 1}}) {
        Sprite* s = c.under->addChild(Sprite::create("b.png"), c.z);
        s->setName(c.name);
    }
    Sprite* layerBehind = layer->addChild(Sprite::create("b.png"), -1);  // under the parent, a sibling of it
    layerBehind->setName("layerBehind");

    DrawList list;
    // The list holds the quads in drawing order, bottom first. The scene and the layer have no
    // picture and do not appear in it.
    appendSceneQuads(*Director::get().runningScene(), list);
    std::vector<std::string> drawn;
    for (const DrawQuad& q : list.quads) drawn.push_back(q.node->name());
    // Children below z 0 come before their parent and the others after it, at each level. So
    // behindFront, although at z 1, is drawn before parent: its z counts only within behind, whose
    // branch as a whole lies at -1.
    const std::vector<std::string> bottomToTop = {"layerBehind", "farBehind", "behindBack", "behind",
                                                  "behindFront", "parent",    "level",      "front"};
    EXPECT_EQ(drawn, bottomToTop);

    std::vector<Node*> all = {parent, layerBehind};
    for (auto& c : parent->children()) all.push_back(c.get());
    for (auto& c : behind->children()) all.push_back(c.get());
    // Listeners are added in an order unlike the expected one, so the order of adding cannot pass
    // for the right result. None claims, so the log holds nothing but beginnings.
    for (Node* n : all) n->addTouchListener(logging(n->name(), false));
    Director::get().touchBegan({1, 1});
    std::vector<std::string> heard;
    for (const std::string& entry : log)
        heard.push_back(entry.substr(0, entry.size() - std::string(".began").size()));
    EXPECT_EQ(heard, std::vector<std::string>(bottomToTop.rbegin(), bottomToTop.rend()));
}

// The order is kept between touches; what moves a listener, or a node above one, changes it, and what
// adds or removes nodes with nothing listening under them leaves it as it is.
TEST_F(InputTest, TouchOrderFollowsTheNodesThatListenAsTheGraphChanges) {
    Node* first = layer->addChild(Node::create(), 0);
    Node* second = layer->addChild(Node::create(), 1);
    first->addChild(Node::create())->addTouchListener(logging("a", false));
    second->addChild(Node::create())->addTouchListener(logging("b", false));
    // Sends one whole touch and returns who heard it. Both listeners decline it, so the end adds
    // nothing to the log.
    auto heard = [&] {
        log.clear();
        Director::get().touchBegan({1, 1});
        Director::get().touchEnded({1, 1});
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(heard(), (Log{"b.began", "a.began"}));
    first->setLocalZOrder(5);  // neither parent listens itself: its child does
    EXPECT_EQ(heard(), (Log{"a.began", "b.began"}));
    Node* effect = layer->addChild(Node::create(), 9);  // nothing listens under it
    EXPECT_EQ(heard(), (Log{"a.began", "b.began"}));
    // Moved to the other end and then removed; neither may disturb the order kept for a and b.
    effect->setLocalZOrder(-9);
    layer->removeChild(effect);
    EXPECT_EQ(heard(), (Log{"a.began", "b.began"}));
    // A branch built away from the scene, its listener added before it is attached.
    auto branch = Node::create();
    branch->addChild(Node::create())->addTouchListener(logging("c", false));
    // z 3 falls between first, now at 5, and second at 1, so c must be heard between a and b.
    layer->addChild(std::move(branch), 3);
    EXPECT_EQ(heard(), (Log{"a.began", "c.began", "b.began"}));
    // The listener under first goes with the branch, and the pointer is not used after this.
    layer->removeChild(first);
    EXPECT_EQ(heard(), (Log{"c.began", "b.began"}));
}

TEST_F(InputTest, SwallowingClaimHidesTheBeginningFromListenersBelow) {
    Node* top = layer->addChild(Node::create(), 1);
    layer->addTouchListener(logging("layer", true));
    // Claims and swallows. The layer would claim as well, but it is not even asked, and so it gets
    // no end either.
    top->addTouchListener(logging("top", true, true));
    Director::get().touchBegan({1, 1});
    Director::get().touchEnded({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "top.ended"}));
}

TEST_F(InputTest, KeysReachKeyListeners) {
    std::vector<KeyCode> keys;
    layer->addKeyListener({[&](KeyCode k) { keys.push_back(k); }});
    Director::get().keyReleased(KeyCode::Back);
    Director::get().keyReleased(KeyCode::Menu);
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Menu}));
}

TEST_F(InputTest, MenuItemActsWhenATouchThatBeganOnItEndsOnIt) {
    int activated = 0;
    Menu* menu = layer->addChild(Menu::create(), 10);
    menu->setPosition(100, 100);
    // The 20 x 20 image gives the item its touch box, centred on its position.
    MenuItemImage* item =
        menu->addItem(MenuItemImage::create("item.png", "item.png", [&](MenuItemImage*) { ++activated; }));
    item->setPosition(10, 0);  // relative to the menu: box 100..120 x 90..110 in the view
    layer->addTouchListener(logging("layer", true));
    Director& d = Director::get();

    d.touchBegan({110, 100});
    // Ends one unit away from where it began, which still counts because it is inside the box.
    d.touchEnded({111, 101});
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(log.empty());  // the menu swallowed the touch

    d.touchBegan({110, 100});
    d.touchEnded({300, 300});  // ended elsewhere
    EXPECT_EQ(activated, 1);

    item->setEnabled(false);
    // A disabled item neither acts nor swallows. The log was empty up to here, so the two entries
    // checked below come from this touch alone, and the one that ended elsewhere was swallowed
    // too.
    d.touchBegan({110, 100});
    d.touchEnded({110, 100});
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"layer.began", "layer.ended"}));  // passed through

    item->setEnabled(true);
    // Enabled again, so being invisible is the one thing that keeps the item from acting.
    item->setVisible(false);
    d.touchBegan({110, 100});
    d.touchEnded({110, 100});
    EXPECT_EQ(activated, 1);
}

TEST_F(InputTest, NormalImageReplacementChangesThePictureAndSize) {
    Menu* menu = layer->addChild(Menu::create());
    MenuItemImage* item = menu->addItem(MenuItemImage::create("item.png", "item.png", nullptr));
    // The size must follow the new picture, from 20 x 20 to 100 x 50, or touches would be tested
    // against the old box.
    item->setNormalImage("a.png");
    EXPECT_EQ(item->normalImage(), "a.png");
    EXPECT_EQ(item->contentSize(), Size(100, 50));
}

}  // namespace
