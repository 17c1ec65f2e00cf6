// The app's own actions, run inside action sequences next to the engine's built-in ones.
#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

/// Removes its target from its parent, stopping the target's actions and timers.
class RemoveAction : public engine::ActionInstant {
public:
    static engine::Ptr<RemoveAction> create();
    void execute() override;
};

/// Sets its target's tag (tags carry small pieces of state).
class SetTagAction : public engine::ActionInstant {
public:
    static engine::Ptr<SetTagAction> create(int tag);
    void execute() override;

private:
    explicit SetTagAction(int tag) : tag_(tag) {}
    int tag_;
};

/// Sets its target's z-order; the parent re-sorts its children.
class SetZOrderAction : public engine::ActionInstant {
public:
    static engine::Ptr<SetZOrderAction> create(int zOrder);
    void execute() override;

private:
    explicit SetZOrderAction(int zOrder) : zOrder_(zOrder) {}
    int zOrder_;
};

/// Plays a sound effect; the action keeps its own copy of the name, so a formatted one may go.
class SoundAction : public engine::ActionInstant {
public:
    /// A null or empty name plays nothing.
    static engine::Ptr<SoundAction> create(const char* soundFile, bool loop);
    void execute() override;

private:
    SoundAction(const char* soundFile, bool loop) : soundFile_(soundFile ? soundFile : ""), loop_(loop) {}
    std::string soundFile_;
    bool loop_;
};

/// Moves its target along an arc of `angle` degrees (clockwise positive) around `pivot`;
/// only the position changes, measured from where the target stood at start.
class RotateAroundBy : public engine::ActionInterval {
public:
    static engine::Ptr<RotateAroundBy> create(float duration, float angle, const engine::Vec2& pivot);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    /// The same arc backwards (angle negated).
    engine::Ptr<engine::Action> reverse() const override;

protected:
    RotateAroundBy(float duration, float angle, engine::Vec2 pivot)
        : ActionInterval(duration), angle_(angle), pivot_(pivot) {}
    float angle_;
    engine::Vec2 pivot_;
    engine::Vec2 startPosition_;
};

/// Same path as RotateAroundBy: the angle is also measured from the start position.
class RotateAroundTo : public RotateAroundBy {
public:
    static engine::Ptr<RotateAroundTo> create(float duration, float angle, const engine::Vec2& pivot);

private:
    using RotateAroundBy::RotateAroundBy;
};

/// Jitters its target within ± strength points of its start every frame, then puts it back.
class ShakeAction : public engine::ActionInterval {
public:
    static engine::Ptr<ShakeAction> actionWithDuration(float duration, float strengthX, float strengthY);
    static engine::Ptr<ShakeAction> actionWithDuration(float duration, float strength);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    /// Back at the start position, also when stopped early.
    void stop() override;

private:
    ShakeAction(float duration, float sx, float sy) : ActionInterval(duration), strengthX_(sx), strengthY_(sy) {}
    float strengthX_, strengthY_;
    engine::Vec2 startPosition_;
};
