// Drawing order, bounding boxes, hit-test geometry and the texture cache.
#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using SceneGraphTest = EngineTest;

// a and c share z 1 and stay in the order they were added, with b at 0 and d at -1 before them.
TEST_F(SceneGraphTest, ChildrenDrawByZThenArrival) {
    auto root = Node::create();
    auto* a = root->addChild(Node::create(), 1);
    auto* b = root->addChild(Node::create(), 0);
    auto* c = root->addChild(Node::create(), 1);
    auto* d = root->addChild(Node::create(), -1);
    std::vector<Node*> order;
    for (auto& ch : root->children()) order.push_back(ch.get());
    EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
    // The children have already been read in order once, so the change of z must cause them to be
    // put in order again.
    b->setLocalZOrder(5);
    order.clear();
    for (auto& ch : root->children()) order.push_back(ch.get());
    EXPECT_EQ(order, (std::vector<Node*>{d, a, c, b}));
}

// A scene built in order, one with a few children out of place and one out of order throughout all
// draw as sorting by z, then arrival, would have them.
TEST_F(SceneGraphTest, ChildrenAddedInAnyOrderDrawByZThenArrival) {
    const std::vector<std::vector<int>> layouts = {
        {0, 0, 1, 1, 2, 5},
        {0, 1, 2, -1, 3, 4, 0, 5},
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, 3, 3},
        {1, -3, 4, 0, 0, 2, -1, 5, 1, 1, -2, 3, 0, 2, -4, 6, 0},
    };
    for (const auto& zs : layouts) {
        auto root = Node::create();
        std::vector<std::pair<int, Node*>> expected;
        for (size_t i = 0; i < zs.size(); ++i) {
            expected.emplace_back(zs[i], root->addChild(Node::create(), zs[i]));
            // Reading the children puts those added so far in order; the later ones must then find
            // their place in a list already sorted.
            if (i == zs.size() / 2) root->children();  // drawn once half built
        }
        // A stable sort leaves equal z in order of arrival, which is the rule the node is held to.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Node*> want, got;
        for (auto& [z, n] : expected) want.push_back(n);
        for (auto& ch : root->children()) got.push_back(ch.get());
        EXPECT_EQ(got, want) << zs.size();
        // Counts the children below z 0, which are drawn before their parent.
        EXPECT_EQ(root->childrenBehind(),
                  size_t(std::count_if(zs.begin(), zs.end(), [](int z) { return z < 0; })));
    }
}

// The sprite is placed by its centre. Scaled to 200 x 25 around (200, 100), it spans x 100 to 300
// and y 87.5 to 112.5. A quarter turn swaps width and height and leaves the centre where it was.
TEST_F(SceneGraphTest, BoundingBoxFollowsScaleAndRotationButNotVisibility) {
    auto s = Sprite::create("a.png");  // 100 x 50
    s->setPosition(200, 100);
    s->setScale(2.0f, 0.5f);
    Rect box = s->boundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 100);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.minY(), 87.5f);
    EXPECT_FLOAT_EQ(box.size.height, 25);
    s->setRotation(90);
    box = s->boundingBox();
    EXPECT_NEAR(box.size.width, 25, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.minX() + box.size.width / 2, 200, 1e-3);
    // Hiding the sprite or making it transparent must leave its box alone, so code that tests for
    // hits has to check visibility itself.
    s->setVisible(false);
    s->setOpacity(0);
    EXPECT_NEAR(s->boundingBox().size.height, 200, 1e-3);
}

TEST_F(SceneGraphTest, ClockwiseRotationTurnsTheRightEdgeDownwards) {
    auto s = Sprite::create("a.png");
    s->setRotation(90);
    // The local right-middle point (100, 25) ends below the centre after a clockwise quarter turn.
    Vec2 p = s->convertToWorldSpace({100, 25});
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, -50, 1e-3);
}

TEST_F(SceneGraphTest, ContainsAndMeetsIncludeTheEdges) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));  // touching corners meet
    EXPECT_TRUE(r.intersectsRect(Rect(-5, 2, 5, 1)));   // touching edges meet
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
}

TEST_F(SceneGraphTest, ConvertToNodeSpaceUndoesParentTransforms) {
    auto root = Node::create();
    Node* parent = root->addChild(Node::create());
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    // Takes off the position and then the scale: (120, 70) less (100, 50) is (20, 20), and half of
    // that is (10, 10).
    Vec2 local = parent->convertToNodeSpace({120, 70});
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
}

TEST_F(SceneGraphTest, MissingImageIsLoggedOnceAndStandsInAsASmallPlaceholder) {
    auto s1 = Sprite::create("nowhere.png");
    // The second request must find the placeholder kept from the first, or a second record would
    // be logged.
    auto s2 = Sprite::create("nowhere.png");
    EXPECT_EQ(s1->contentSize(), Size(kPlaceholderSize, kPlaceholderSize));
    EXPECT_TRUE(s1->texture()->placeholder);
    EXPECT_EQ(s1->imageFile(), "nowhere.png");
    auto logs = rec.ofKind("log");
    // Stops the test here if there is no record, since the next lines read the first one.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(std::get<std::string>(*logs[0].find("priority")), "error");
    EXPECT_NE(std::get<std::string>(*logs[0].find("text")).find("nowhere.png"), std::string::npos);
}

TEST_F(SceneGraphTest, BrokenImageIsAPlaceholderToo) {
    {
        // The inner block closes the stream, so the bytes are on disk before the sprite loads
        // them.
        std::ofstream out(dir / "broken.png", std::ios::binary);
        // Starts with the PNG signature and goes on with nonsense, so the file exists and looks
        // like a PNG but cannot be decoded.
        out << "\x89PNG\r\n\x1a\n garbage";
    }
    auto s = Sprite::create("broken.png");
    EXPECT_TRUE(s->texture()->placeholder);
    EXPECT_EQ(rec.ofKind("log").size(), 1u);
}

TEST_F(SceneGraphTest, ImagesAreDecodedOnceAndShared) {
    auto s1 = Sprite::create("a.png");
    auto s2 = Sprite::create("a.png");
    EXPECT_EQ(s1->texture(), s2->texture());
    // Without an image a sprite is valid and has no size, until setTexture gives it both picture
    // and size.
    auto empty = Sprite::create();
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    EXPECT_EQ(empty->imageFile(), "");
    empty->setTexture("b.png");
    EXPECT_EQ(empty->contentSize(), Size(40, 20));
}

}  // namespace
