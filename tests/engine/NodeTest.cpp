/*
 * Checks the node tree: child order, tag lookup, bounding boxes, conversion between node and world
 * space, and what happens to timers as nodes leave and enter the stage. The order and geometry
 * tests use bare nodes and no director, since nothing in them depends on time. The timer tests use
 * the engine fixture, because timers advance with its frames. Geometry is compared within a small
 * tolerance, as rotation does not give exact floats.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/nodes/Node.h"

using namespace engine;

namespace {

Ptr<Node> boxNode(Size size, Vec2 position, Vec2 anchor) {
    Ptr<Node> n = Node::create();
    n->setContentSize(size);
    n->setPosition(position);
    n->setAnchorPoint(anchor);
    return n;
}

// Reads the tags in the order in which the parent keeps its children, so a single comparison
// checks the sorting.
std::vector<int> tagsOf(const Node& parent) {
    std::vector<int> tags;
    for (const auto& c : parent.getChildren()) tags.push_back(c->getTag());
    return tags;
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

}  // namespace

TEST(NodeOrder, ChildrenSortByZThenOrderOfAdding) {
    Ptr<Node> parent = Node::create();
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), -1, 11);
    parent->addChild(Node::create(), 0, 12);
    parent->addChild(Node::create(), 1, 13);
    parent->addChild(Node::create(), 0, 14);
    // Tag 11 has z -1, 12 and 14 share z 0, and 10 and 13 share z 1; within a z the earlier
    // addition comes first.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{11, 12, 14, 10, 13}));

    // A new z moves the child behind every sibling of that z.
    parent->getChildByTag(12)->setZOrder(1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{11, 14, 10, 13, 12}));
    parent->getChildByTag(13)->setZOrder(-5);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{13, 11, 14, 10, 12}));
}

TEST(NodeOrder, ChildByTagFindsFirstAndRemoveByTag) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> first = Node::create();
    parent->addChild(first, 0, 7);
    parent->addChild(Node::create(), 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), first.get());
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // Both children carry tag 7, and one call removes only the first.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(first->getParent(), nullptr);
}

struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class NodeBoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(NodeBoundingBox, IsTheBoxOfTheTransformedContent) {
    const BoxCase& c = GetParam();
    // Every case shares this 100 × 50 box at (200, 300), so only the anchor, scale and rotation
    // differ.
    Ptr<Node> n = boxNode({100, 50}, {200, 300}, c.anchor);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    expectRect(n->boundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
               c.expected.size.height);
}

// The anchor point stays at (200, 300) in each case. For "scaled" the box becomes 200 × 25 around
// that centre, so its corner is (200 − 100, 300 − 12.5) = (100, 287.5). A negative scale or a turn
// still gives a positive size: "mirroredScale" spans x from 100 to 200. The names become test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeBoundingBox,
    ::testing::Values(BoxCase{"centre", {0.5f, 0.5f}, 1, 1, 0, Rect(150, 275, 100, 50)},
                      BoxCase{"bottomLeft", {0, 0}, 1, 1, 0, Rect(200, 300, 100, 50)},
                      BoxCase{"topLeft", {0, 1}, 1, 1, 0, Rect(200, 250, 100, 50)},
                      BoxCase{"scaled", {0.5f, 0.5f}, 2, 0.5f, 0, Rect(100, 287.5f, 200, 25)},
                      BoxCase{"mirroredScale", {0, 0}, -1, 1, 0, Rect(100, 300, 100, 50)},
                      BoxCase{"quarterTurn", {0.5f, 0.5f}, 1, 1, 90, Rect(175, 250, 50, 100)},
                      // Clockwise 90° about the bottom-left corner: the box hangs below it.
                      BoxCase{"quarterTurnCorner", {0, 0}, 1, 1, 90, Rect(200, 200, 50, 100)},
                      BoxCase{"halfTurn", {0, 0}, 1, 1, 180, Rect(100, 250, 100, 50)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeTransform, ClockwiseRotationAndSpaceConversionRoundTrip) {
    Ptr<Node> parent = boxNode({400, 400}, {100, 100}, {0, 0});
    Ptr<Node> child = boxNode({10, 10}, {50, 0}, {0, 0});
    parent->addChild(child);
    parent->setRotation(90);  // clockwise: +x of the parent points down on screen
    // The child sits 50 along the parent's x axis, which now points down, so its origin is at
    // (100, 100 − 50) = (100, 50).
    Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 50, 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    parent->setScale(2);
    parent->setSkewX(20);
    Vec2 p{3, 7};
    // With scale and skew added, only the round trip is checked: the two conversions must undo
    // each other.
    Vec2 roundTrip = child->convertToNodeSpace(child->convertToWorldSpace(p));
    EXPECT_NEAR(roundTrip.x, p.x, 1e-3);
    EXPECT_NEAR(roundTrip.y, p.y, 1e-3);
}

TEST(NodeTransform, IgnoredAnchorPlacesTheCornerButScalesAroundTheAnchor) {
    Ptr<Node> n = boxNode({100, 100}, {10, 20}, {0.5f, 0.5f});
    n->ignoreAnchorPointForPosition(true);
    expectRect(n->boundingBox(), 10, 20, 100, 100);
    n->setScale(2);
    // The centre stays at (10 + 50, 20 + 50) = (60, 70). Doubling the size puts the corner 100 to
    // the left and below it, at (-40, -30).
    expectRect(n->boundingBox(), -40, -30, 200, 200);
}

TEST_F(EngineTest, RemovingWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    // Without an interval the timer fires on every frame, so the count equals the frames spent on
    // stage.
    child->schedule([&](float) { ++fired; }, "tick");
    frames(2);
    EXPECT_EQ(fired, 2);

    parent->removeFromParent(false);  // without clean-up the timer only pauses
    frames(2);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(child->isScheduled("tick"));
    scene->addChild(parent);
    frames(1);
    EXPECT_EQ(fired, 3);

    // Clean-up is the default and reaches down the subtree: the timer belongs to the child, though
    // the parent is the node removed.
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(EngineTest, TimersOfANodeNotOnStageWaitUntilItEnters) {
    Ptr<Node> n = Node::create();
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");
    // Twice the delay passes off stage without firing; the timer fires only within the half second
    // after the node enters.
    seconds(1);
    EXPECT_EQ(fired, 0);
    scene->addChild(n);
    seconds(0.5);
    EXPECT_EQ(fired, 1);
}
