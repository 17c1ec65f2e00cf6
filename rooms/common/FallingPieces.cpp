#include "rooms/common/FallingPieces.h"

#include <cstdint>

#include "engine/nodes/PhysicsSprite.h"
#include "rooms/common/RoomRandom.h"
#include "shell/GlobalManager.h"

using namespace engine;

b2Body* bindDynamicCircle(PhysicsSprite* sprite, Vec2 position, const CircleFixture& fixture) {
    if (!sprite) return nullptr;
    const float pointsPerMetre = GlobalManager::kPointsPerMetre;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position = pointsToMetres(position, pointsPerMetre);
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = GlobalManager::sharedInstance()->createBody(&bodyDef);
    if (!body) {
        sprite->setPosition(position);
        return nullptr;
    }

    b2CircleShape circle;
    circle.m_radius = fixture.radius / pointsPerMetre;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    fixtureDef.density = fixture.density;
    fixtureDef.friction = fixture.friction;
    fixtureDef.restitution = fixture.restitution;
    fixtureDef.isSensor = fixture.sensor;
    body->CreateFixture(&fixtureDef);

    sprite->setPTMRatio(pointsPerMetre);
    sprite->setBody(body);
    sprite->setPosition(position);
    return body;
}

void removePhysicsSprite(PhysicsSprite* sprite) {
    if (!sprite) return;
    Ptr<PhysicsSprite> keep(sprite);
    GlobalManager::sharedInstance()->destroyBody(sprite);
    sprite->removeFromParent();
}

void removePiecesBelow(std::vector<Ptr<PhysicsSprite>>& pieces, float y) {
    std::erase_if(pieces, [y](const Ptr<PhysicsSprite>& piece) {
        if (piece->boundingBox().minY() >= y) return false;
        removePhysicsSprite(piece);
        return true;
    });
}

void flutterPieces(const std::vector<Ptr<PhysicsSprite>>& pieces, Vec2 force, float torque) {
    for (const Ptr<PhysicsSprite>& piece : pieces) {
        b2Body* body = piece->getBody();
        if (!body || body->GetType() != b2_dynamicBody) continue;
        const float fx = 2 * force.x * randomFraction() - force.x;
        const float fy = 2 * force.y * randomFraction() - force.y;
        const float t = 2 * torque * randomFraction() - torque;
        body->ApplyForceToCenter({fx, fy}, true);
        body->ApplyTorque(t, true);
    }
}
