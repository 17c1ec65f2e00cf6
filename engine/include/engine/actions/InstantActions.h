// The built-in instant actions: visibility, placement, mirroring and call-backs. Each acts once,
// on its first step or when a sequence reaches it.
//
// A call-back may remove its node, stop the node's actions or replace the scene: the action
// touches nothing of its own after the call. The member-function forms keep a plain pointer to
// the object, which must outlive the action (usually the layer that runs it or a parent of its
// target, whose clean-up stops the action first).
#pragma once

#include <functional>
#include <type_traits>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace engine {

class Node;

class Show : public ActionInstant {
public:
    /// Makes the target visible.
    static Ptr<Show> create();
    /// Sets visible.
    void execute() override;
    /// A Hide.
    Ptr<Action> reverse() const override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    /// Makes the target invisible.
    static Ptr<Hide> create();
    /// Clears visible.
    void execute() override;
    /// A Show.
    Ptr<Action> reverse() const override;

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    /// Flips the target's visibility.
    static Ptr<ToggleVisibility> create();
    /// Flips visible.
    void execute() override;
    /// Another toggle.
    Ptr<Action> reverse() const override;

protected:
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    /// Puts the target at `position` (points).
    static Ptr<Place> create(Vec2 position);
    /// Sets the position.
    void execute() override;

protected:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

class FlipX : public ActionInstant {
public:
    /// Mirrors a Sprite target horizontally (`flip`) or not; other nodes are left alone.
    static Ptr<FlipX> create(bool flip);
    /// Sets the sprite's flip.
    void execute() override;
    /// A FlipX the other way.
    Ptr<Action> reverse() const override;

protected:
    explicit FlipX(bool flip) : flip_(flip) {}
    bool flip_;
};

class CallFunc : public ActionInstant {
public:
    /// Calls `fn`.
    static Ptr<CallFunc> create(std::function<void()> fn);
    /// Calls `method` on `object`.
    template <class Object, class Class>
    requires std::is_base_of_v<Class, Object>
    static Ptr<CallFunc> create(Object* object, void (Class::*method)()) {
        return create([object, method] { (object->*method)(); });
    }
    /// Calls the const `method` on `object`.
    template <class Object, class Class>
    requires std::is_base_of_v<Class, Object>
    static Ptr<CallFunc> create(Object* object, void (Class::*method)() const) {
        return create([object, method] { (object->*method)(); });
    }
    /// Runs the call-back.
    void execute() override;
    /// The same call-back, for a reversed sequence.
    Ptr<Action> reverse() const override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    /// Calls `fn` with the target node.
    static Ptr<CallFuncN> create(std::function<void(Node*)> fn);
    /// Calls `method` on `object` with the target node.
    template <class Object, class Class>
    requires std::is_base_of_v<Class, Object>
    static Ptr<CallFuncN> create(Object* object, void (Class::*method)(Node*)) {
        return create([object, method](Node* node) { (object->*method)(node); });
    }
    /// Runs the call-back with the target.
    void execute() override;
    /// The same call-back, for a reversed sequence.
    Ptr<Action> reverse() const override;

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

}  // namespace engine
