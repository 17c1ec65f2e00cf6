// Physics sprites that drift through a room: bound to a dynamic body with one round fixture,
// and taken away again, body and sprite, once they have left the screen.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {
class PhysicsSprite;
}

/// One centred circle fixture, its radius in design points.
struct CircleFixture {
    float radius = 0;
    float density = 1;
    float friction = 0;
    float restitution = 0;
    bool sensor = true;  // a sensor collides with nothing
};

/// Gives `sprite` a new dynamic body of the current world at `position` (design points), with
/// the body defaults, the sprite as user data and `fixture`; binds it at 32 points per metre and
/// places it there. Returns the body, or null without a world (the sprite is only placed).
b2Body* bindDynamicCircle(engine::PhysicsSprite* sprite, engine::Vec2 position, const CircleFixture& fixture);

/// Destroys the sprite's body and removes the sprite from its parent.
void removePhysicsSprite(engine::PhysicsSprite* sprite);

/// Removes, body and sprite, each piece whose bounding box reaches below `y`, and drops it from
/// `pieces`; the others keep their order.
void removePiecesBelow(std::vector<engine::Ptr<engine::PhysicsSprite>>& pieces, float y);

/// Pushes each piece's body for one step with fresh draws, in this order: a force of
/// `force.x` × (2v − 1) and `force.y` × (2v − 1) newtons and a torque of `torque` × (2v − 1)
/// newton-metres, v = lrand48 × 2⁻³¹. Pieces without a dynamic body are skipped.
void flutterPieces(const std::vector<engine::Ptr<engine::PhysicsSprite>>& pieces, engine::Vec2 force,
                   float torque);
