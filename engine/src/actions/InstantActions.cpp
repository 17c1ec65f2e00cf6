/*
 * One-shot actions: execute changes the target node in a single call and does nothing without a
 * target. Where reverse is defined here, it builds a fresh action instead of changing this one.
 */
#include "engine/actions/InstantActions.h"

#include "engine/nodes/Sprite.h"

namespace engine {

Ptr<Show> Show::create() { return Ptr<Show>(new Show); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Ptr<Action> Show::reverse() const { return Hide::create(); }

Ptr<Hide> Hide::create() { return Ptr<Hide>(new Hide); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
Ptr<Action> Hide::reverse() const { return Show::create(); }

Ptr<ToggleVisibility> ToggleVisibility::create() { return Ptr<ToggleVisibility>(new ToggleVisibility); }
void ToggleVisibility::execute() {
    if (target_) target_->setVisible(!target_->isVisible());
}
// Toggling twice restores the state, so the opposite of a toggle is another toggle.
Ptr<Action> ToggleVisibility::reverse() const { return create(); }

Ptr<Place> Place::create(Vec2 position) { return Ptr<Place>(new Place(position)); }
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

Ptr<FlipX> FlipX::create(bool flip) { return Ptr<FlipX>(new FlipX(flip)); }
void FlipX::execute() {
    // The cast gives null both for a missing target and for a node that is not a sprite, so either
    // case is skipped.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setFlipX(flip_);
}
Ptr<Action> FlipX::reverse() const { return create(!flip_); }

Ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return Ptr<CallFunc>(new CallFunc(std::move(fn)));
}
void CallFunc::execute() {
    // Calling an empty std::function would throw, so an unset callback counts as nothing to do.
    if (!target_ || !fn_) return;
    fn_();
}
Ptr<Action> CallFunc::reverse() const { return create(fn_); }

Ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return Ptr<CallFuncN>(new CallFuncN(std::move(fn)));
}
void CallFuncN::execute() {
    if (!target_ || !fn_) return;
    fn_(target_);
}
Ptr<Action> CallFuncN::reverse() const { return create(fn_); }

}  // namespace engine
