/*
 * Runs actions on nodes: update() steps each live, unpaused entry and retires those that are done.
 * An entry holds counted references to its action and target, so both live at least as long as it
 * does. Removal happens in two stages, because callbacks may remove actions while the list is
 * being walked: retire() marks the entry dead and compact() erases it once no update is running.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    entries_.push_back(Entry{Ptr<Node>(target), Ptr<Action>(action), paused});
    // The entry is already listed, so code run by the start can find or remove the action.
    action->startWithTarget(target);
}

void ActionManager::retire(Entry& e) {
    // Marked before stop(), so a removal made from inside stop() skips this entry and does not
    // stop it twice.
    e.dead = true;
    needsCompact_ = true;
    e.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_) {
        if (!e.dead && e.action.get() == action) {
            retire(e);
            break;
        }
    }
    if (!updating_) compact();
}

// Removes only the first match, the one added earliest; other actions sharing the tag keep
// running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& e : entries_) {
        if (!e.dead && e.target.get() == target && e.action->getTag() == tag) {
            retire(e);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // The size is read again on each pass, so an action that stop() adds to this target is retired
    // as well.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.dead && e.target.get() == target) retire(e);
    }
    if (!updating_) compact();
}

// The pointer is borrowed: the entry owns the reference, so a caller that keeps the action needs
// its own.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_) {
        if (!e.dead && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return !e.dead && e.target.get() == target; });
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& e : entries_) if (e.target.get() == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& e : entries_) if (e.target.get() == target) e.paused = false;
}

void ActionManager::update(float dt, const Node* onlyUnder) {
    // A counter and not a flag, since a step may call update() again; only the outermost call
    // erases entries and shifts positions.
    ++updating_;
    // Actions started during this frame sit beyond the count and first step next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.paused || (onlyUnder && !e.target->hasAncestor(onlyUnder))) continue;
        Ptr<Action> action = e.action;  // kept alive through its own callbacks
        Ptr<Node> target = e.target;
        action->step(dt);
        if (!e.dead && action->isDone()) retire(e);
    }
    --updating_;
    if (!updating_) compact();
}

void ActionManager::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void ActionManager::clear() {
    // Taken out of the member first, so a stop() that adds or removes actions does not alter the
    // list being walked.
    auto entries = std::move(entries_);
    entries_.clear();
    for (Entry& e : entries) {
        if (!e.dead) e.action->stop();
    }
}

}  // namespace engine
