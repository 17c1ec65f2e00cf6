// The helpers in rooms/common that the Counting Birds room shares with other rooms.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/PhysicsSprite.h"
#include "rooms/common/DelayedCall.h"
#include "rooms/common/FallingPieces.h"
#include "rooms/common/RoomContent.h"
#include "shell/GlobalManager.h"

using namespace engine;

// Gives each test a running scene with one layer, two pictures of known size and a fresh setup of
// the physics world that bound bodies join.
class Scene01RoomHelpersTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        content->addPicture({"ball.png", 40, 40});
        content->addPicture({"narrow_bg.png", 800, 600});
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        Director::instance().runWithScene(scene);
        GlobalManager::sharedInstance()->initBox2D(0, -10);
    }
    // The radius of 20 fits the 40 × 40 picture, and the other body settings keep their defaults.
    // The ball is on the layer before it is bound, so tests can watch it leave both layer and
    // world.
    Ptr<PhysicsSprite> addBall(Vec2 position) {
        Ptr<PhysicsSprite> ball = PhysicsSprite::create("ball.png");
        layer->addChild(ball);
        bindDynamicCircle(ball, position, {.radius = 20});
        return ball;
    }
    Ptr<Scene> scene;
    Ptr<Layer> layer;
};

TEST_F(Scene01RoomHelpersTest, BindDynamicCircleMakesASensorBodyBoundAtThirtyTwoPointsPerMetre) {
    Ptr<PhysicsSprite> ball = PhysicsSprite::create("ball.png");
    b2Body* body = bindDynamicCircle(ball, {320, 640},
                                     {.radius = 20, .density = 2, .restitution = 0.3f, .sensor = false});
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ball->getBody(), body);
    EXPECT_EQ(body->GetWorld(), GlobalManager::sharedInstance()->getWorld());
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    // Points are divided by 32: 320 / 32 = 10 and 640 / 32 = 20. The radius below is scaled the
    // same way, 20 / 32 = 0.625.
    EXPECT_EQ(body->GetPosition(), b2Vec2(10, 20));
    // The body refers back to its sprite by plain address, so the sprite must live as long as code
    // may follow that pointer.
    EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(ball.get()));
    EXPECT_EQ(ball->getPosition(), Vec2(320, 640));
    EXPECT_EQ(ball->getPTMRatio(), 32);
    const b2Fixture* fixture = body->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 20.0f / 32);
    EXPECT_EQ(fixture->GetDensity(), 2);
    EXPECT_EQ(fixture->GetFriction(), 0);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.3f);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_TRUE(bindDynamicCircle(PhysicsSprite::create("ball.png"), {0, 0}, {.radius = 5})
                    ->GetFixtureList()
                    ->IsSensor())
        << "sensor unless told otherwise";
}

TEST_F(Scene01RoomHelpersTest, PiecesGoOnlyOnceTheirBoxReachesBelowTheLine) {
    // Ball boxes are 40 high: centres at 10.1 and 9.9 put their lower edges just above and below −10.
    Ptr<PhysicsSprite> above = addBall({100, 10.1f});
    Ptr<PhysicsSprite> below = addBall({200, 9.9f});
    Ptr<PhysicsSprite> high = addBall({300, 500});
    std::vector<Ptr<PhysicsSprite>> pieces = {above, below, high};
    b2World* world = GlobalManager::sharedInstance()->getWorld();
    // Confirms that the three balls are the only bodies, so the later count of 2 means that
    // exactly one was destroyed.
    ASSERT_EQ(world->GetBodyCount(), 3);

    removePiecesBelow(pieces, -10);
    // The remaining pieces keep their order. The test's own pointer keeps the removed ball alive,
    // so its cleared parent and body can still be checked.
    EXPECT_EQ(pieces, (std::vector<Ptr<PhysicsSprite>>{above, high}));
    EXPECT_EQ(below->getParent(), nullptr);
    EXPECT_EQ(below->getBody(), nullptr);
    EXPECT_EQ(world->GetBodyCount(), 2);
    EXPECT_EQ(above->getParent(), layer.get());
}

TEST_F(Scene01RoomHelpersTest, TurnedScaledOrOffCentrePiecesGoByTheirTurnedBox) {
    content->addPicture({"strip.png", 60, 4});
    // Lowest points against −10: on end 19 − 30 = −11 goes, 21 − 30 = −9 stays; at 45 degrees the
    // box reaches (30 + 2) × 0.707 ≈ 22.6 down, so 9 − 22.6 goes; scaled by 8, 5 − 16 = −11 goes.
    // Hung from one end, the whole 60 counts: 49 − 60 = −11 goes when turned down, while turned up
    // nothing hangs below 49 but half the thickness at most.
    struct Case {
        const char* name;
        float y, rotation, scale;
        Vec2 anchor;
        bool gone;
    };
    // The line is at −10; the strip is 60 × 4, so 30 reach below its centre when upright on end.
    const Case cases[] = {
        {"lying flat", 9, 0, 1, {0.5f, 0.5f}, false},
        {"standing on end", 19, 90, 1, {0.5f, 0.5f}, true},
        {"standing on end, higher", 21, 90, 1, {0.5f, 0.5f}, false},
        {"half turned", 9, 45, 1, {0.5f, 0.5f}, true},
        {"flat, scaled up", 5, 0, 8, {0.5f, 0.5f}, true},
        {"hung from one end, turned down", 49, 90, 1, {0, 0.5f}, true},
        {"hung from one end, turned up", 49, 270, 1, {0, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<PhysicsSprite> strip = PhysicsSprite::create("strip.png");
        strip->setAnchorPoint(c.anchor);
        strip->setScale(c.scale);
        layer->addChild(strip);
        // The circle reaches only 2 points from the body's centre, so the cases that go show that
        // the picture's turned box decides, not the physics shape.
        bindDynamicCircle(strip, {100, c.y}, {.radius = 2});
        strip->setRotation(c.rotation);
        std::vector<Ptr<PhysicsSprite>> pieces = {strip};
        removePiecesBelow(pieces, -10);
        EXPECT_EQ(pieces.empty(), c.gone);
        EXPECT_EQ(strip->getParent() == nullptr, c.gone);
        // Pieces that stay are taken out by hand, so no strip or body is left over for the next
        // case.
        if (!c.gone) removePhysicsSprite(strip);
    }
}

TEST_F(Scene01RoomHelpersTest, PicturesChangeOnlyWhenTheyLoadAndBackgroundsStretchOnlyWhenTheyHaveAWidth) {
    Ptr<Sprite> sprite = Sprite::create("ball.png");
    EXPECT_FALSE(setPictureIfLoaded(sprite, "missing.png"));
    // A failed load must leave the old picture in place, not an empty sprite.
    EXPECT_EQ(sprite->fileName(), "ball.png");
    EXPECT_TRUE(setPictureIfLoaded(sprite, "narrow_bg.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(800, 600));

    stretchToVisibleWidth(sprite);
    // The visible width is 1024, so 800 points are stretched by 1.28. The height keeps its scale.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1024.0f / 800);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1);
    // A sprite whose picture is missing has no width to divide by, so its scale must stay at 1.
    Ptr<Sprite> empty = Sprite::create("missing.png");
    stretchToVisibleWidth(empty);
    EXPECT_EQ(empty->getScaleX(), 1);
}

TEST_F(Scene01RoomHelpersTest, DelayedCallsNeverReplaceEachOtherAndEndWithTheirNode) {
    std::vector<int> calls;
    // Both calls wait on the same node, and the later one is due first, so the expected order is
    // 2, then 1.
    callAfter(layer, 1.0f, [&calls] { calls.push_back(1); });
    callAfter(layer, 0.5f, [&calls] { calls.push_back(2); });
    Ptr<Node> child = Node::create();
    layer->addChild(child);
    callAfter(child, 0.5f, [&calls] { calls.push_back(3); });
    seconds(0.25);
    // Removed at 0.25 s, before its call is due at 0.5 s. The test still holds the child, so
    // leaving the tree is enough to end the call.
    child->removeFromParent();
    seconds(1);
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
    // Runs on to 3.25 s, long enough for either call to show up again if it repeated.
    seconds(2);
    EXPECT_EQ(calls.size(), 2u) << "each runs once";
}
