// Runs every node's actions once per frame, in the order they were started. Stopping actions
// (or removing their target) from inside an action is safe; removal is deferred.
#pragma once

#include <deque>

#include "engine/core/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// Steps every running action by dt seconds; with `onlyUnder`, only the actions of that node
    /// and the nodes under it.
    void update(float dt, const Node* onlyUnder = nullptr);
    void clear();

private:
    struct Entry {
        Ptr<Node> target;
        Ptr<Action> action;
        bool paused = false;
        bool dead = false;
    };
    void retire(Entry& e);
    void compact();

    std::deque<Entry> entries_;
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
