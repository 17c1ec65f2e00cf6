/*
 * Routes touches in two passes: targeted handlers may claim a finger when it goes down and then
 * get its later phases, and standard handlers receive the fingers that no swallowing handler
 * claimed, as one set. touches_ keeps the last state of each finger, claims_ the serials that took
 * it, and cancelled_ the fingers muted by a change of modal root. Deliveries work from lists of
 * serials and look each entry up again just before the call, so handlers may come and go
 * meanwhile.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/nodes/Node.h"

namespace engine {

void TouchDispatcher::addTargetedHandler(TargetedTouchHandler* handler, Ref* owner, int priority,
                                         bool swallows) {
    // A handler already registered keeps its old priority and swallow flag.
    if (hasHandler(handler)) return;
    Entry e{Kind::Targeted, handler, Ptr<Ref>(owner), priority, swallows, nextSerial_++};
    // Targeted handlers come first, by priority, then by order of registration.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(), [&](const Entry& other) {
        return other.kind != Kind::Targeted || other.priority > priority;
    });
    // pos is the first targeted entry with a greater number, or the end of the targeted block.
    // With priorities 0, 0, 5 a new 0 goes just before the 5.
    handlers_.insert(pos, std::move(e));
}

void TouchDispatcher::addStandardHandler(StandardTouchHandler* handler, Ref* owner) {
    if (hasHandler(handler)) return;
    // Appending keeps the targeted entries together at the front, which the search in
    // addTargetedHandler relies on.
    handlers_.push_back(Entry{Kind::Standard, handler, Ptr<Ref>(owner), 0, false, nextSerial_++});
}

void TouchDispatcher::addKeypadHandler(KeypadHandler* handler, Ref* owner) {
    if (hasHandler(handler)) return;
    handlers_.push_back(Entry{Kind::Keypad, handler, Ptr<Ref>(owner), 0, false, nextSerial_++});
}

// Handlers are matched by address. An object with several handler bases must pass the same base
// pointer that it registered.
void TouchDispatcher::removeHandler(const void* handler) {
    // Move the owner out first: dropping the last reference may run a destructor that calls back.
    std::vector<Ptr<Ref>> released;
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (it->handler == handler) {
            released.push_back(std::move(it->owner));
            it = handlers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool TouchDispatcher::hasHandler(const void* handler) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [handler](const Entry& e) { return e.handler == handler; });
}

// Each registration gets a new serial, so a handler removed and added again during a delivery is
// not taken for its old entry. The returned pointer holds only until handlers_ changes.
const TouchDispatcher::Entry* TouchDispatcher::find(uint64_t serial) const {
    for (const Entry& e : handlers_) {
        if (e.serial == serial) return &e;
    }
    return nullptr;
}

bool TouchDispatcher::allowed(const Entry& e) const {
    if (!modalRoot_) return true;
    const auto* node = dynamic_cast<const Node*>(e.owner.get());
    return node && node->hasAncestor(modalRoot_);
}

// Fingers that are down get their Cancelled while the old root still applies, so it reaches the
// handlers that had been following them. They are then muted until they go down again, which
// spares handlers under the new root a Moved without a Began.
void TouchDispatcher::setModalRoot(const Node* root) {
    if (root == modalRoot_) return;
    // Copied out, because dispatch erases these fingers from touches_.
    std::vector<std::pair<int, Vec2>> underWay;
    for (const auto& [id, touch] : touches_) underWay.emplace_back(id, touch.location);
    if (!underWay.empty()) dispatch(TouchPhase::Cancelled, underWay);
    for (const auto& point : underWay) cancelled_.insert(point.first);
    modalRoot_ = root;
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& all) {
    // A finger that was down when the modal root changed ends with nobody listening.
    std::vector<std::pair<int, Vec2>> points;
    for (const auto& point : all) {
        // Began lifts the mute, since the id now stands for a new press. The final phase of a
        // muted finger is dropped and lifts it too.
        if (phase == TouchPhase::Began) cancelled_.erase(point.first);
        if (!cancelled_.count(point.first)) {
            points.push_back(point);
        } else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            cancelled_.erase(point.first);
        }
    }
    if (points.empty()) return;
    TouchSet remaining;
    for (const auto& [id, location] : points) {
        Touch touch;
        // A finger not known here, even in a later phase, starts afresh without claims. A known
        // one going from (10, 10) to (14, 10) gets (10, 10) as previousLocation.
        if (phase == TouchPhase::Began || !touches_.count(id)) {
            claims_.erase(id);
            touch = Touch{id, location, location, location};
        } else {
            touch = touches_[id];
            touch.previousLocation = touch.location;
            touch.location = location;
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            // Forgotten before delivery, so a handler that changes the modal root from its
            // touchEnded does not cancel the same finger again.
            touches_.erase(id);
        } else {
            touches_[id] = touch;
        }
        remaining.push_back(touch);
    }

    // Snapshot of the handlers: any of them may register or remove handlers while we deliver.
    std::vector<uint64_t> targeted, standard;
    for (const Entry& e : handlers_) {
        if (!allowed(e)) continue;
        if (e.kind == Kind::Targeted) targeted.push_back(e.serial);
        if (e.kind == Kind::Standard) standard.push_back(e.serial);
    }

    for (uint64_t serial : targeted) {
        for (auto it = remaining.begin(); it != remaining.end();) {
            // Looked up for each finger, since the previous call may have removed this handler or
            // changed the modal root.
            const Entry* e = find(serial);
            if (!e || !allowed(*e)) break;
            // The call may change handlers_ and leave e dangling, so what is needed afterwards is
            // copied out. The extra reference keeps the owner alive until the call is over.
            Ptr<Ref> owner = e->owner;
            auto* handler = static_cast<TargetedTouchHandler*>(e->handler);
            const bool swallows = e->swallows;
            std::vector<uint64_t>& claimedBy = claims_[it->id];
            bool claimed = std::find(claimedBy.begin(), claimedBy.end(), serial) != claimedBy.end();
            if (phase == TouchPhase::Began) {
                if (handler->touchBegan(*it)) {
                    // Indexed again instead of using claimedBy: touchBegan may have led to a
                    // nested dispatch or a reset that erased the entry.
                    claims_[it->id].push_back(serial);
                    claimed = true;
                }
            } else if (claimed) {
                if (phase == TouchPhase::Moved) handler->touchMoved(*it);
                if (phase == TouchPhase::Ended) handler->touchEnded(*it);
                if (phase == TouchPhase::Cancelled) handler->touchCancelled(*it);
            }
            // A claim without swallowing leaves the finger to later targeted handlers and to the
            // standard ones.
            if (claimed && swallows) {
                it = remaining.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Claims must last until all targeted handlers have had their turn, as each looks for its own
    // serial in them.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const auto& point : points) claims_.erase(point.first);
    }

    if (remaining.empty()) return;
    for (uint64_t serial : standard) {
        const Entry* e = find(serial);
        if (!e || !allowed(*e)) continue;
        Ptr<Ref> owner = e->owner;
        auto* handler = static_cast<StandardTouchHandler*>(e->handler);
        switch (phase) {
            case TouchPhase::Began: handler->touchesBegan(remaining); break;
            case TouchPhase::Moved: handler->touchesMoved(remaining); break;
            case TouchPhase::Ended: handler->touchesEnded(remaining); break;
            case TouchPhase::Cancelled: handler->touchesCancelled(remaining); break;
        }
    }
}

// The key is not consumed: each keypad handler allowed at the start gets it in order of
// registration, unless it has been removed or shut out by its turn.
void TouchDispatcher::dispatchBackKey() {
    std::vector<uint64_t> keypads;
    for (const Entry& e : handlers_) {
        if (e.kind == Kind::Keypad && allowed(e)) keypads.push_back(e.serial);
    }
    for (uint64_t serial : keypads) {
        const Entry* e = find(serial);
        if (!e || !allowed(*e)) continue;
        Ptr<Ref> owner = e->owner;
        static_cast<KeypadHandler*>(e->handler)->keyBackClicked();
    }
}

// Handlers are not told. A finger still down counts as new, without claims, at its next event.
void TouchDispatcher::resetTouches() {
    touches_.clear();
    claims_.clear();
    cancelled_.clear();
}

void TouchDispatcher::clear() {
    // The owners are released at the end of the function, when the dispatcher is already empty, so
    // a destructor that calls back finds nothing to remove.
    auto handlers = std::move(handlers_);
    handlers_.clear();
    resetTouches();
    modalRoot_ = nullptr;
}

}  // namespace engine
