#include "rooms/common/FallingPieces.h"

#include <algorithm>
#include <cmath>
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

namespace {
// True when no turn can bring a corner of the piece's box below `y`: the point it turns about
// lies higher than its farthest corner reaches. Cheap beside the box itself, which needs a sine
// and a cosine.
bool wellAbove(const PhysicsSprite& piece, float y) {
    if (piece.getSkewX() != 0 || piece.getSkewY() != 0) return false;
    const Vec2 anchor = piece.getAnchorPoint();
    const Size size = piece.getContentSize();
    const float dx =
        std::max(std::abs(anchor.x), std::abs(1 - anchor.x)) * size.width * std::abs(piece.getScaleX());
    const float dy =
        std::max(std::abs(anchor.y), std::abs(1 - anchor.y)) * size.height * std::abs(piece.getScaleY());
    // The turning point is the position, or above it by the anchor when the anchor is ignored
    // for positioning: the lower of the two holds for either.
    const float turningY = piece.getPosition().y + std::min(0.0f, piece.getAnchorPointInPoints().y);
    const float above = turningY - y;
    return above > 0 && above * above > dx * dx + dy * dy;
}
}  // namespace

void removePiecesBelow(std::vector<Ptr<PhysicsSprite>>& pieces, float y) {
    std::erase_if(pieces, [y](const Ptr<PhysicsSprite>& piece) {
        if (wellAbove(*piece, y) || piece->boundingBox().minY() >= y) return false;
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
