// Base classes of every action. An action runs on one target node; the action manager steps it
// once per frame with dt. Interval actions map elapsed time to progress t in [0, 1] and call
// update(t); instant actions act once. Subclass ActionInterval or ActionInstant to add actions
// outside the engine. Sequences and repeats restart their parts with startWithTarget.
#pragma once

#include "engine/core/LiveCount.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// Called once when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Applies progress t in [0, 1].
    virtual void update(float t) {}
    /// The opposite action, or null when there is none.
    virtual Ptr<Action> reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;

private:
    [[no_unique_address]] LiveCount<LiveKind::Action> live_;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

/// Runs over `duration` seconds; update(t) sees t = elapsed / duration, clamped to [0, 1],
/// and exactly 1 on the step that reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration);
    double elapsed_ = 0;
};

/// Acts once, on its first step (or at once when part of a sequence that reaches it).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void update(float t) override;
    /// The instant's effect.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace engine
