/*
 * Runs the shared GlobalManager against a real Box2D world and the engine's nodes: walls, replaced
 * worlds, destroyed bodies, node centres and shuffling. The physics tests call initBox2D first,
 * because bodies are created in the manager's current world. Calling it again retires the world
 * before, and sprites bound to that world decide how long it lives on.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineFixture.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "shell/GlobalManager.h"

using namespace engine;

namespace {
GlobalManager& manager() { return *GlobalManager::sharedInstance(); }

// Needs a world, so initBox2D must have run. Box2D copies the definition and clones the shape, so
// both may live on this stack; the world owns the returned body.
b2Body* dynamicBodyAt(b2Vec2 p) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = p;
    b2Body* body = manager().createBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1);
    return body;
}
}  // namespace

class GlobalManagerTest : public EngineTest {};

TEST_F(GlobalManagerTest, OpenToppedWallIsThreeEdgesOnOneStaticBody) {
    manager().initBox2D(0, -10);
    // The one false flag leaves out the top edge.
    manager().createBox2DWall(false, true, true, true);
    b2World* world = manager().getWorld();
    ASSERT_EQ(world->GetBodyCount(), 1);
    b2Body* wall = world->GetBodyList();
    EXPECT_EQ(wall->GetType(), b2_staticBody);
    std::vector<std::pair<b2Vec2, b2Vec2>> edges;
    for (b2Fixture* f = wall->GetFixtureList(); f; f = f->GetNext()) {
        // The cast is unchecked and holds only because the wall is built from edge shapes alone.
        auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
        edges.emplace_back(edge->m_vertex1, edge->m_vertex2);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 0.0f);
    }
    // Box2D keeps fixtures newest first: right, left, bottom.
    ASSERT_EQ(edges.size(), 3u);
    auto same = [](b2Vec2 a, b2Vec2 b) { return a.x == b.x && a.y == b.y; };
    EXPECT_TRUE(same(edges[2].first, {0, 0}) && same(edges[2].second, {32, 0}));
    EXPECT_TRUE(same(edges[1].first, {0, 24}) && same(edges[1].second, {0, 0}));
    EXPECT_TRUE(same(edges[0].first, {32, 0}) && same(edges[0].second, {32, 24}));
}

TEST_F(GlobalManagerTest, DestroyBox2DLeavesTheWorldSteppingAsBefore) {
    manager().initBox2D(0, -10);
    b2Body* ball = dynamicBodyAt({5, 10});
    b2World* world = manager().getWorld();
    manager().destroyBox2D();
    EXPECT_EQ(manager().getWorld(), world);
    // Thirty steps make half a second, enough for gravity of -10 to pull the ball below its start
    // at y 10 if the world still steps.
    for (int i = 0; i < 30; ++i) manager().updatePhysics(1.0f / 60);
    EXPECT_LT(ball->GetPosition().y, 10);
}

TEST_F(GlobalManagerTest, DestroyBodyUnbindsTheSprite) {
    manager().initBox2D(0, -10);
    Ptr<PhysicsSprite> sprite = PhysicsSprite::create("none.png");
    sprite->setBody(dynamicBodyAt({1, 1}));
    // Counted after the binding, so the difference of one is the sprite's own body.
    const int bodies = manager().getWorld()->GetBodyCount();
    manager().destroyBody(sprite);
    EXPECT_EQ(sprite->getBody(), nullptr);
    EXPECT_EQ(manager().getWorld()->GetBodyCount(), bodies - 1);
}

TEST_F(GlobalManagerTest, RetiredWorldsLiveOnlyWhileSpritesAreBoundToThem) {
    for (int visit = 0; visit < 200; ++visit) {
        Ptr<Scene> room = Scene::create();
        Director::instance().replaceScene(room, 0.5f);
        manager().initBox2D(0, -10);
        for (int i = 0; i < 5; ++i) {
            Ptr<PhysicsSprite> s = PhysicsSprite::create("none.png");
            s->setBody(dynamicBodyAt({1.0f + i, 5}));
            room->addChild(s);
        }
        // The 0.5 s scene change takes 30 of these ticks, so 40 let it finish and drop the
        // previous room. Until then that room's five sprites still hold the world before this one.
        for (int f = 0; f < 40; ++f) {
            manager().updatePhysics(1.0f / 60);
            Director::instance().tick(1.0f / 60, false);
        }
        ASSERT_LE(manager().retiredWorldCount(), 1u) << "visit " << visit;
    }
    // A sprite that is still bound keeps its retired world alive until it lets go.
    Ptr<PhysicsSprite> keeper = PhysicsSprite::create("none.png");
    // Binds to the last visit's world, which the next initBox2D retires. Replacing the scene lets
    // go of that room's sprites, so the keeper alone holds the world.
    keeper->setBody(dynamicBodyAt({1, 1}));
    manager().initBox2D(0, -10);
    Director::instance().replaceScene(Scene::create());
    frames(1);
    // Retires a second world that no sprite was bound to, so the count stays at one instead of
    // two.
    manager().initBox2D(0, -10);
    EXPECT_EQ(manager().retiredWorldCount(), 1u);
    keeper->setBody(nullptr);
    manager().updatePhysics(1.0f / 60);
    EXPECT_EQ(manager().retiredWorldCount(), 0u);
}

TEST_F(GlobalManagerTest, NodeCentres) {
    Ptr<Node> n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition({200, 300});
    EXPECT_EQ(manager().getNodeCenter(n), Vec2(200, 300));
    n->setAnchorPoint({0, 0});
    // With the anchor in the corner the centre lies half the size away: 200 + 50 and 300 + 25.
    EXPECT_EQ(manager().getNodeCenter(n), Vec2(250, 325));
    n->setScale(2);
    n->setPosition({-40, 7});
    // In the node's own space neither scale nor position counts, only half of 100 by 50.
    EXPECT_EQ(manager().getNodeCenterInNode(n), Vec2(50, 25));
}

TEST_F(GlobalManagerTest, ShuffleKeepsTheSameObjectsInTheGeneratorsOrder) {
    std::vector<Ptr<Node>> empty;
    manager().randomizeArray(&empty);
    EXPECT_TRUE(empty.empty());

    std::vector<Ptr<Node>> one{Node::create()};
    Node* only = one[0];
    manager().randomizeArray(&one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].get(), only);

    std::vector<Ptr<Node>> items;
    for (int i = 0; i < 6; ++i) {
        items.push_back(Node::create());
        items.back()->setTag(i);
    }
    srand48(99);
    // A plain model of the shuffle: draw an index modulo what is left, move that item out, repeat,
    // so the moduli run 6, 5, 4 and on down to 1. Seeding with 99 again gives the manager the same
    // draws, so a changed draw order shows up as a different result.
    std::vector<int> expected, pool{0, 1, 2, 3, 4, 5};
    while (!pool.empty()) {
        size_t k = static_cast<unsigned long>(lrand48()) % pool.size();
        expected.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<long>(k));
    }
    srand48(99);
    manager().randomizeArray(&items);
    std::vector<int> got;
    for (auto& n : items) got.push_back(n->getTag());
    EXPECT_EQ(got, expected);
}
