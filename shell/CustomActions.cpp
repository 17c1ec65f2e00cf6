/*
 * Implements actions that change the node they run on. The instant ones do their work once in
 * execute and do nothing without a target. The timed ones note the target's position in
 * startWithTarget and compute each frame from that point, so errors do not add up, but any other
 * movement of the node meanwhile is overwritten.
 */
#include "shell/CustomActions.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Node.h"
#include "shell/Random.h"

using namespace engine;

Ptr<RemoveAction> RemoveAction::create() { return Ptr<RemoveAction>(new RemoveAction); }

void RemoveAction::execute() {
    if (Node* node = getTarget()) node->removeFromParent(true);
}

Ptr<SetTagAction> SetTagAction::create(int tag) { return Ptr<SetTagAction>(new SetTagAction(tag)); }

void SetTagAction::execute() {
    if (Node* node = getTarget()) node->setTag(tag_);
}

Ptr<SetZOrderAction> SetZOrderAction::create(int zOrder) {
    return Ptr<SetZOrderAction>(new SetZOrderAction(zOrder));
}

void SetZOrderAction::execute() {
    if (Node* node = getTarget()) node->setZOrder(zOrder_);
}

Ptr<SoundAction> SoundAction::create(const char* soundFile, bool loop) {
    return Ptr<SoundAction>(new SoundAction(soundFile, loop));
}

void SoundAction::execute() {
    // The constructor turns a null name into an empty one, so this test covers both.
    if (!soundFile_.empty()) AudioEngine::instance().playEffect(soundFile_, loop_);
}

Ptr<RotateAroundBy> RotateAroundBy::create(float duration, float angle, const Vec2& pivot) {
    return Ptr<RotateAroundBy>(new RotateAroundBy(duration, angle, pivot));
}

void RotateAroundBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

void RotateAroundBy::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    // t runs from 0 to 1 over the duration, and the factor turns degrees into radians. With angle
    // 90, pivot (0, 0) and start (0, 10), t = 1 gives x = 10 and y = 0: from above the pivot to
    // its right.
    const double theta = static_cast<double>(angle_) * t * 0.017453292;
    const double dx = startPosition_.x - pivot_.x, dy = startPosition_.y - pivot_.y;
    // Clockwise on a y-up screen for a positive angle.
    const double x = std::cos(theta) * dx + std::sin(theta) * dy + pivot_.x;
    const double y = -std::sin(theta) * dx + std::cos(theta) * dy + pivot_.y;
    node->setPosition(static_cast<float>(x), static_cast<float>(y));
}

// The new action takes its own start position when it starts, so it retraces the arc only if the
// target then stands where this one left it.
Ptr<Action> RotateAroundBy::reverse() const { return RotateAroundBy::create(duration_, -angle_, pivot_); }

Ptr<RotateAroundTo> RotateAroundTo::create(float duration, float angle, const Vec2& pivot) {
    return Ptr<RotateAroundTo>(new RotateAroundTo(duration, angle, pivot));
}

Ptr<ShakeAction> ShakeAction::actionWithDuration(float duration, float strengthX, float strengthY) {
    return Ptr<ShakeAction>(new ShakeAction(duration, strengthX, strengthY));
}

Ptr<ShakeAction> ShakeAction::actionWithDuration(float duration, float strength) {
    return actionWithDuration(duration, strength, strength);
}

void ShakeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

void ShakeAction::update(float) {
    Node* node = getTarget();
    if (!node) return;
    const float dx = randomRange(-strengthX_, strengthX_);
    const float dy = randomRange(-strengthY_, strengthY_);
    // Each offset is added to the start position, not the current one, so the node never drifts
    // further than the strengths allow.
    node->setPosition(startPosition_ + Vec2(dx, dy));
}

void ShakeAction::stop() {
    // Without this the node would stay at its last random offset.
    if (Node* node = getTarget()) node->setPosition(startPosition_);
    ActionInterval::stop();
}
