/*
 * Holds the shared helpers behind one instance: node centres, the Box2D world, a shuffle and the
 * way back to the carousel. initBox2D must come before walls or bodies are made; without a world
 * those calls do nothing. Replacing a world does not delete the old one while sprites are still
 * bound to its bodies: it waits in retired_ and is swept at the next initBox2D or updatePhysics.
 */
#include "shell/GlobalManager.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/PhysicsSprite.h"
#include "shell/ScreenRegistry.h"

using namespace engine;

GlobalManager* GlobalManager::sharedInstance() {
    static GlobalManager* instance = new GlobalManager;
    return instance;
}

Vec2 GlobalManager::getNodeCenter(const Node* node) const {
    // This centre is in the coordinates of the node's parent; getNodeCenterInNode gives it in the
    // node's own.
    const Rect box = node->boundingBox();
    return {box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f};
}

Vec2 GlobalManager::getNodeCenterInNode(const Node* node) const {
    const Size s = node->getContentSize();
    return {s.width * 0.5f, s.height * 0.5f};
}

void GlobalManager::initBox2D(float gx, float gy) {
    if (world_) {
        destroyBox2D();
        // Deleting a b2World frees its bodies, so sprites still bound to them would hold dangling
        // pointers. A world with no bound sprites is already deleted by the sweep below.
        retired_.push_back(std::move(world_));
    }
    deleteUnusedRetiredWorlds();
    world_ = std::make_unique<b2World>(b2Vec2(gx, gy));
}

void GlobalManager::destroyBox2D() {}

int GlobalManager::bodyCount() const {
    int count = world_ ? world_->GetBodyCount() : 0;
    for (const auto& world : retired_) count += world->GetBodyCount();
    return count;
}

void GlobalManager::deleteUnusedRetiredWorlds() {
    std::erase_if(retired_, [](const std::unique_ptr<b2World>& w) { return PhysicsSprite::boundCount(w.get()) == 0; });
}

void GlobalManager::createBox2DWall(bool top, bool bottom, bool left, bool right) {
    if (!world_) return;
    const Size win = Director::instance().getWinSize();
    const float w = win.width / kPointsPerMetre, h = win.height / kPointsPerMetre;
    // A default b2BodyDef is a static body at the origin, so the edges can be given directly in
    // world metres.
    b2BodyDef def;
    b2Body* body = world_->CreateBody(&def);
    auto addEdge = [body](b2Vec2 from, b2Vec2 to) {
        b2EdgeShape edge;
        edge.SetTwoSided(from, to);
        body->CreateFixture(&edge, 0);
    };
    if (bottom) addEdge({0, 0}, {w, 0});
    if (top) addEdge({w, h}, {0, h});
    if (left) addEdge({0, h}, {0, 0});
    if (right) addEdge({w, 0}, {w, h});
}

b2Body* GlobalManager::createBody(const b2BodyDef* def) {
    if (!world_ || !def) return nullptr;
    return world_->CreateBody(def);
}

void GlobalManager::destroyBody(PhysicsSprite* sprite) {
    if (!world_ || !sprite) return;
    if (b2Body* body = sprite->getBody()) {
        // The body may belong to a retired world: destroy it in its own.
        b2World* owner = body->GetWorld();
        // Unbound first, so the sprite never points at a body that has been freed.
        sprite->setBody(nullptr);
        owner->DestroyBody(body);
    }
}

void GlobalManager::updatePhysics(float dt) {
    if (!world_) return;
    // Only the current world advances; bodies in retired worlds stand still. Each step uses 8
    // velocity iterations and 1 position iteration.
    world_->Step(dt, 8, 1);
    if (!retired_.empty()) deleteUnusedRetiredWorlds();
}

void GlobalManager::randomizeArray(std::vector<int>* array) const {
    if (!array) return;
    std::vector<int> shuffled;
    shuffled.reserve(array->size());
    while (!array->empty()) {
        const unsigned long r = static_cast<unsigned long>(lrand48());
        // Boxed numbers are distinct objects: the one drawn leaves from its own index.
        const auto picked = array->begin() + static_cast<long>(r % array->size());
        shuffled.push_back(*picked);
        array->erase(picked);
    }
    *array = std::move(shuffled);
}

void GlobalManager::backToHome() {
    Ptr<Scene> home = ScreenRegistry::create("HomeScene");
    if (!home) {
        log("the door carousel home is not built yet");
        return;
    }
    Director::instance().replaceScene(home, 0.8f);
}
