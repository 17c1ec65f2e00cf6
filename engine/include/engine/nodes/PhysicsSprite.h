// A sprite that follows a Box2D body. While bound, the body is the one source of its pose: the
// sprite is drawn (and its bounding box taken) at the body's position and angle, and moving or
// turning the sprite moves or turns the body. Unbound, it is a plain sprite at the last pose it
// read from the body.
//
// Node keeps the pose in position_/rotation_, and some Node code (actions) reads them through
// non-virtual getters. So every read this class can see (the transform, which drawing, the
// bounding box and hit tests use, and its own getters) first copies the body's pose into
// position_/rotation_. A frame's draw therefore leaves them current for the next frame's
// actions.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <numbers>
#include <string>

#include "engine/nodes/Sprite.h"

namespace engine {

// --- units: Box2D uses metres and counter-clockwise radians, nodes points and clockwise degrees

/// Points to metres at `pointsPerMetre`.
inline b2Vec2 pointsToMetres(Vec2 points, float pointsPerMetre) {
    return {points.x / pointsPerMetre, points.y / pointsPerMetre};
}
/// Metres to points at `pointsPerMetre`.
inline Vec2 metresToPoints(b2Vec2 metres, float pointsPerMetre) {
    return {metres.x * pointsPerMetre, metres.y * pointsPerMetre};
}
/// A node rotation (degrees, clockwise) as a body angle (radians, counter-clockwise).
inline float rotationToBodyAngle(float clockwiseDegrees) {
    return -clockwiseDegrees * std::numbers::pi_v<float> / 180.0f;
}
/// A body angle (radians, counter-clockwise) as a node rotation (degrees, clockwise).
inline float bodyAngleToRotation(float radians) { return -radians * 180.0f / std::numbers::pi_v<float>; }

class PhysicsSprite : public Sprite {
public:
    static constexpr float kDefaultPTMRatio = 32;

    /// A sprite showing `file`, bound to no body yet.
    static Ptr<PhysicsSprite> create(const std::string& file);
    ~PhysicsSprite() override;
    const char* typeName() const override { return "PhysicsSprite"; }
    /// How many live sprites are bound to bodies of `world` (a world must outlive them).
    static size_t boundCount(const b2World* world);

    /// Binds to `body` (its pose wins) or, with null, unbinds without touching the old body
    /// (which may already be destroyed). The body belongs to its world.
    void setBody(b2Body* body);
    /// The bound body, or null.
    b2Body* getBody() const { return body_; }
    /// Points per metre (default 32); values that are not positive and finite are refused.
    void setPTMRatio(float pointsPerMetre);
    /// Points per metre.
    float getPTMRatio() const { return ptmRatio_; }

    using Sprite::setPosition;
    /// Points; while bound, moves the body there.
    void setPosition(Vec2 p) override;
    /// Degrees clockwise; while bound, turns the body.
    void setRotation(float degrees) override;
    /// Points: the body's position while bound.
    Vec2 getPosition() const override;
    /// Points, as getPosition().
    float getPositionX() const override { return getPosition().x; }
    float getPositionY() const override { return getPosition().y; }
    /// Degrees clockwise: the body's angle while bound.
    float getRotation() const override;

    /// The drawn pose: the body's while bound.
    AffineTransform nodeToParentTransform() const override;

private:
    PhysicsSprite() = default;
    void syncFromBody() const;

    b2Body* body_ = nullptr;
    const b2World* world_ = nullptr;  // body_'s, remembered because body_ may be gone when unbinding
    float ptmRatio_ = kDefaultPTMRatio;
};

}  // namespace engine
