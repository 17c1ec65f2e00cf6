// The process-wide services: node centres, the one current physics world (32 points per metre),
// an in-place shuffle and the way back to the door carousel.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {
class Node;
class PhysicsSprite;
}  // namespace engine

class GlobalManager {
public:
    /// Design points per physics metre.
    static constexpr float kPointsPerMetre = 32;

    /// The single instance, created on first use.
    static GlobalManager* sharedInstance();

    /// Centre of the node's bounding box, in its parent's space.
    engine::Vec2 getNodeCenter(const engine::Node* node) const;
    /// Centre of the node in its own space: half its content size.
    engine::Vec2 getNodeCenterInNode(const engine::Node* node) const;

    /// Makes a new world with gravity (m/s²) the current one; the previous one is retired.
    void initBox2D(float gx, float gy);
    /// Leaves the world in place: a room fading out keeps stepping it until the next initBox2D.
    void destroyBox2D();
    /// One static body with an edge along each asked-for side of the screen.
    void createBox2DWall(bool top, bool bottom, bool left, bool right);
    /// A body in the current world, or null without one.
    b2Body* createBody(const b2BodyDef* def);
    /// Destroys the sprite's body and unbinds it; the caller removes the sprite right after.
    void destroyBody(engine::PhysicsSprite* sprite);
    /// Steps the current world by dt seconds (8 velocity, 1 position iterations).
    void updatePhysics(float dt);
    b2World* getWorld() const { return world_.get(); }
    /// Retired worlds still alive because sprites are bound to their bodies.
    size_t retiredWorldCount() const { return retired_.size(); }
    /// Bodies in the current and the retired worlds.
    int bodyCount() const;

    /// Shuffles the array in place with lrand48.
    template <class T>
    void randomizeArray(std::vector<engine::Ptr<T>>* array) const;
    /// Shuffles integers in place, with the same draws and order as the object form.
    void randomizeArray(std::vector<int>* array) const;

    /// Fades to the door carousel home over 0.8 s.
    void backToHome();

private:
    GlobalManager() = default;
    /// Deletes retired worlds that no sprite is bound to any more.
    void deleteUnusedRetiredWorlds();

    std::unique_ptr<b2World> world_;
    std::vector<std::unique_ptr<b2World>> retired_;
};

template <class T>
void GlobalManager::randomizeArray(std::vector<engine::Ptr<T>>* array) const {
    if (!array) return;
    std::vector<engine::Ptr<T>> shuffled;
    while (!array->empty()) {
        const unsigned long r = static_cast<unsigned long>(lrand48());
        engine::Ptr<T> picked = (*array)[r % array->size()];
        shuffled.push_back(picked);
        // The first element that is this same object goes, as with an object array.
        for (auto it = array->begin(); it != array->end(); ++it) {
            if (it->get() == picked.get()) {
                array->erase(it);
                break;
            }
        }
    }
    array->insert(array->end(), shuffled.begin(), shuffled.end());
}
