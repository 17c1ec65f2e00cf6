#include "engine/nodes/PhysicsSprite.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::unordered_map<const b2World*, size_t>& boundCounts() {
    static std::unordered_map<const b2World*, size_t> counts;
    return counts;
}

void addBinding(const b2World* world) {
    if (world) ++boundCounts()[world];
}

void removeBinding(const b2World* world) {
    auto& counts = boundCounts();
    auto it = counts.find(world);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}
}  // namespace

Ptr<PhysicsSprite> PhysicsSprite::create(const std::string& file) {
    Ptr<PhysicsSprite> sprite(new PhysicsSprite);
    sprite->setTexture(file);
    return sprite;
}

PhysicsSprite::~PhysicsSprite() { removeBinding(world_); }

size_t PhysicsSprite::boundCount(const b2World* world) {
    auto it = boundCounts().find(world);
    return it == boundCounts().end() ? 0 : it->second;
}

void PhysicsSprite::setBody(b2Body* body) {
    // Never read the old body here: the world may have destroyed it already.
    removeBinding(world_);
    body_ = body;
    world_ = body ? body->GetWorld() : nullptr;
    addBinding(world_);
    syncFromBody();
}

void PhysicsSprite::setPTMRatio(float pointsPerMetre) {
    if (!(pointsPerMetre > 0) || !std::isfinite(pointsPerMetre)) {
        log("PhysicsSprite: refused points-per-metre ratio %g", static_cast<double>(pointsPerMetre));
        return;
    }
    ptmRatio_ = pointsPerMetre;
    syncFromBody();
}

void PhysicsSprite::setPosition(Vec2 p) {
    Sprite::setPosition(p);
    if (!body_) return;
    body_->SetTransform(pointsToMetres(p, ptmRatio_), body_->GetAngle());
    // A sleeping body put somewhere new (a dragged toy) must fall from there.
    body_->SetAwake(true);
}

void PhysicsSprite::setRotation(float degrees) {
    Sprite::setRotation(degrees);
    if (!body_) return;
    body_->SetTransform(body_->GetPosition(), rotationToBodyAngle(degrees));
    body_->SetAwake(true);
}

Vec2 PhysicsSprite::getPosition() const {
    syncFromBody();
    return position_;
}

float PhysicsSprite::getRotation() const {
    syncFromBody();
    return rotation_;
}

AffineTransform PhysicsSprite::nodeToParentTransform() const {
    syncFromBody();
    return Sprite::nodeToParentTransform();
}

void PhysicsSprite::syncFromBody() const {
    if (!body_) return;
    // position_/rotation_ are a copy of the body's pose, refreshed on every read; sprites are
    // only made by create(), never as const objects, so writing through this cast is sound.
    auto* self = const_cast<PhysicsSprite*>(this);
    self->position_ = metresToPoints(body_->GetPosition(), ptmRatio_);
    self->rotation_ = bodyAngleToRotation(body_->GetAngle());
}

}  // namespace engine
