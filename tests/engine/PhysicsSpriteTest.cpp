/*
 * Binds sprites to Box2D bodies and checks that both show one pose, whichever side moved. Sprites
 * use points and clockwise degrees, bodies use metres and counter-clockwise radians, so most
 * expectations are conversions through the points-per-metre ratio. The fixture owns a world and
 * one sprite; tests create bodies in that world, bind them and compare position, bounding box and
 * drawn corners. Unbinding after the world is gone, bound counts per world and refused ratios are
 * covered as well.
 */
#include <SDL.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Log.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Keeps the corners of every quad drawn, in design points.
class QuadRecorder : public Renderer {
public:
    Size outputSize() const override { return {1024, 768}; }
    void beginFrame() override {}
    void drawTriangles(Texture2D*, const Vertex* vertices, int vertexCount, const int*, int,
                       BlendMode) override {
        // With the identity transforms used by the tests, vertex positions come out in design
        // points with y up, comparable to sprite positions directly.
        std::vector<Vec2> corners;
        for (int i = 0; i < vertexCount; ++i) corners.push_back(vertices[i].position);
        quads.push_back(corners);
    }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    std::vector<std::vector<Vec2>> quads;
};

// The mean of the corners, which is the centre of a rectangle at any rotation. The list must not
// be empty.
Vec2 centreOf(const std::vector<Vec2>& corners) {
    Vec2 sum;
    for (Vec2 c : corners) sum += c;
    return sum * (1.0f / static_cast<float>(corners.size()));
}

class PhysicsSpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        world = std::make_unique<b2World>(b2Vec2(0, -10));
        // The file does not exist and creating the sprite logs that, hence the clearing of the log
        // right after.
        sprite = PhysicsSprite::create("no-such-picture.png");
        logLines.clear();
        // A 64 × 32 picture made in memory, so drawing has something to show.
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(pixels, nullptr);
        sprite->setTexture(Texture2D::create(pixels, nullptr, 1).get());
    }
    void TearDown() override {
        setLogSink({});
        // The sprite goes before the world, so a sprite still bound is released while its body
        // exists.
        sprite = nullptr;
        world.reset();
        EngineTest::TearDown();
    }
    // Adds a dynamic box of 2 × 1 m, with position in metres and angle in radians. The world owns
    // the body, so the pointer is valid until the world is destroyed.
    b2Body* addBody(b2Vec2 position, float angle) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        def.angle = angle;
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(1, 0.5f);
        body->CreateFixture(&box, 1);
        return body;
    }
    /// The one quad the sprite draws.
    std::vector<Vec2> drawnCorners() {
        QuadRecorder recorder;
        RenderContext ctx(recorder, AffineTransform::identity());
        sprite->visit(ctx, AffineTransform::identity());
        EXPECT_EQ(recorder.quads.size(), 1u);
        // A missing quad is reported by the check above; the empty list avoids reading past the
        // end.
        return recorder.quads.empty() ? std::vector<Vec2>{} : recorder.quads[0];
    }

    std::unique_ptr<b2World> world;
    Ptr<PhysicsSprite> sprite;
    std::vector<std::string> logLines;
};

void expectVec(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

// --- pose ---------------------------------------------------------------------------------------

struct PoseCase {
    const char* name;
    float pointsPerMetre;
    b2Vec2 bodyPosition;  // metres
    float bodyAngle;      // radians, counter-clockwise
    Vec2 position;        // points
    float rotation;       // degrees, clockwise
};
// GoogleTest finds this by name and prints the case name instead of raw bytes.
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSpritePose : public PhysicsSpriteTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PhysicsSpritePose, SpriteShowsTheBodyPose) {
    const PoseCase& c = GetParam();
    // For "QuarterTurn", 2 and 3 m at 32 points a metre are 64 and 96 points, and π/2
    // counter-clockwise is -90 degrees clockwise.
    sprite->setPTMRatio(c.pointsPerMetre);
    sprite->setBody(addBody(c.bodyPosition, c.bodyAngle));
    expectVec(sprite->getPosition(), c.position);
    EXPECT_NEAR(sprite->getRotation(), c.rotation, 1e-3);
    // The getters, the drawing and the bounding box could each take the pose by their own path, so
    // all three are compared.
    expectVec(centreOf(drawnCorners()), c.position);
    const Rect box = sprite->boundingBox();
    expectVec({box.midX(), box.midY()}, c.position);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsSprite, PhysicsSpritePose,
    ::testing::Values(PoseCase{"QuarterTurn", 32, {2, 3}, kPi / 2, {64, 96}, -90},
                      PoseCase{"ClockwiseEighth", 32, {0, 0}, -kPi / 4, {0, 0}, 45},
                      PoseCase{"OtherRatio", 10, {1.5f, -2}, kPi, {15, -20}, -180}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSpriteTest, MovingTheSpriteMovesTheBody) {
    b2Body* body = addBody({2, 3}, kPi / 2);
    sprite->setBody(body);

    // Put to sleep first, so that being awake later can be credited to setPosition.
    body->SetAwake(false);
    sprite->setPosition(100, 50);
    // At the default 32 points a metre, 100 / 32 = 3.125 and 50 / 32 = 1.5625. The angle has to
    // stay as it was.
    EXPECT_NEAR(body->GetPosition().x, 3.125f, 1e-5);
    EXPECT_NEAR(body->GetPosition().y, 1.5625f, 1e-5);
    EXPECT_NEAR(body->GetAngle(), kPi / 2, 1e-5);
    // A toy put down somewhere new falls from there.
    EXPECT_TRUE(body->IsAwake());

    sprite->setRotation(45);
    // 45 degrees clockwise is -π/4 for the body, and turning must not shift its position.
    EXPECT_NEAR(body->GetAngle(), -kPi / 4, 1e-5);
    EXPECT_NEAR(body->GetPosition().x, 3.125f, 1e-5);
    expectVec(sprite->getPosition(), {100, 50});
    EXPECT_NEAR(sprite->getRotation(), 45, 1e-3);
}

TEST_F(PhysicsSpriteTest, BoundingBoxFollowsAFallingBody) {
    b2Body* body = addBody({5, 10}, kPi / 2);
    sprite->setBody(body);
    float lastY = sprite->boundingBox().midY();
    for (int step = 0; step < 30; ++step) {
        world->Step(1.0f / 60, 8, 3);
        // Nothing is drawn between steps, so the box has to reflect the body's current pose and
        // not one stored at the last draw.
        const Rect box = sprite->boundingBox();
        const Vec2 expected = metresToPoints(body->GetPosition(), 32);
        expectVec({box.midX(), box.midY()}, expected);
        // Turned a quarter: the 64 × 32 picture stands upright.
        EXPECT_NEAR(box.size.width, 32, 1e-2);
        EXPECT_NEAR(box.size.height, 64, 1e-2);
        EXPECT_LT(box.midY(), lastY);
        lastY = box.midY();
    }
    expectVec(centreOf(drawnCorners()), metresToPoints(body->GetPosition(), 32));
}

TEST_F(PhysicsSpriteTest, ActionsStartFromTheBodyPose) {
    scene->addChild(sprite);
    b2Body* body = addBody({1, 1}, 0);
    sprite->setBody(body);
    // The world moved the body and the frame was drawn, as in the running app.
    body->SetTransform({4, 2}, 0);
    drawnCorners();

    // 16 points are 0.5 m, so the move ends at 4 + 0.5 = 4.5 m. Starting from the pose at binding
    // would end at 1.5 instead. The world is not stepped, so gravity plays no part.
    sprite->runAction(MoveBy::create(0.5f, {16, 0}));
    seconds(1);
    EXPECT_NEAR(body->GetPosition().x, 4.5f, 1e-4);
    EXPECT_NEAR(body->GetPosition().y, 2, 1e-4);
}

TEST_F(PhysicsSpriteTest, UnboundSpriteKeepsItsLastPoseAfterTheWorldIsGone) {
    b2Body* body = addBody({3, 8}, kPi / 2);
    sprite->setBody(body);
    for (int step = 0; step < 10; ++step) world->Step(1.0f / 60, 8, 3);
    // The reference pose has to be taken while the body still exists.
    const std::vector<Vec2> lastDrawn = drawnCorners();
    const Rect lastBox = sprite->boundingBox();

    // Freeing the world destroys the body before the app unbinds: the address sanitizer
    // catches any read of it from here on.
    world.reset();
    // Unbinding must work from the last pose the sprite stored, because the body's memory is
    // already freed.
    sprite->setBody(nullptr);

    EXPECT_EQ(sprite->getBody(), nullptr);
    EXPECT_EQ(sprite->boundingBox(), lastBox);
    const std::vector<Vec2> drawn = drawnCorners();
    ASSERT_EQ(drawn.size(), lastDrawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) expectVec(drawn[i], lastDrawn[i]);
    EXPECT_NEAR(sprite->getRotation(), -90, 1e-3);

    // From now on a plain sprite.
    sprite->setPosition(10, 20);
    sprite->setRotation(0);
    expectVec(sprite->getPosition(), {10, 20});
    const Rect box = sprite->boundingBox();
    // The unrotated 64 × 32 picture is centred on the position, so its corner lies half a width
    // and half a height away.
    EXPECT_EQ(box, Rect(10 - 32, 20 - 16, 64, 32));
}

TEST_F(PhysicsSpriteTest, CountsSpritesBoundToEachWorld) {
    b2World other(b2Vec2(0, 0));
    b2BodyDef def;
    Ptr<PhysicsSprite> second = PhysicsSprite::create("no-such-picture.png");
    sprite->setBody(addBody({0, 0}, 0));
    second->setBody(addBody({1, 0}, 0));
    EXPECT_EQ(PhysicsSprite::boundCount(world.get()), 2u);
    EXPECT_EQ(PhysicsSprite::boundCount(&other), 0u);

    // Rebinding must lower the count of the old world as well as raise that of the new one.
    second->setBody(other.CreateBody(&def));
    EXPECT_EQ(PhysicsSprite::boundCount(world.get()), 1u);
    EXPECT_EQ(PhysicsSprite::boundCount(&other), 1u);

    // A sprite that goes away no longer needs its world.
    second = nullptr;
    EXPECT_EQ(PhysicsSprite::boundCount(&other), 0u);
    sprite->setBody(nullptr);
    EXPECT_EQ(PhysicsSprite::boundCount(world.get()), 0u);
}

TEST_F(PhysicsSpriteTest, RefusesRatiosThatBreakTheUnits) {
    sprite->setBody(addBody({1, 1}, 0));
    // NaN fails every ordered comparison, so a plain test for values of zero or less would let it
    // through; infinity is positive and needs its own exclusion.
    for (float bad : {0.0f, -32.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        logLines.clear();
        sprite->setPTMRatio(bad);
        EXPECT_EQ(sprite->getPTMRatio(), PhysicsSprite::kDefaultPTMRatio) << bad;
        EXPECT_EQ(logLines.size(), 1u) << bad;
        // The refused ratio leaves the pose alone: 1 m is still 32 points.
        expectVec(sprite->getPosition(), {32, 32});
    }
}

}  // namespace
