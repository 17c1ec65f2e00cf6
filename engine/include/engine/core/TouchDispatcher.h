// Touch and back-key delivery. Targeted handlers (menus, the scroll view) see each touch alone
// and may claim it when it begins; a claiming handler that swallows keeps it from everyone
// after it. Standard handlers (layers) then get the remaining touches of each event as a set.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;          // design points
    Vec2 previousLocation;  // at the previous event of this touch
    Vec2 startLocation;     // where it began
};

using TouchSet = std::vector<Touch>;

class TargetedTouchHandler {
public:
    virtual ~TargetedTouchHandler() = default;
    /// Returns true to claim the touch: its later phases then come here too.
    virtual bool touchBegan(const Touch& touch) = 0;
    virtual void touchMoved(const Touch& touch) {}
    virtual void touchEnded(const Touch& touch) {}
    virtual void touchCancelled(const Touch& touch) {}
};

class StandardTouchHandler {
public:
    virtual ~StandardTouchHandler() = default;
    virtual void touchesBegan(const TouchSet& touches) {}
    virtual void touchesMoved(const TouchSet& touches) {}
    virtual void touchesEnded(const TouchSet& touches) {}
    virtual void touchesCancelled(const TouchSet& touches) {}
};

class KeypadHandler {
public:
    virtual ~KeypadHandler() = default;
    /// The hardware back key.
    virtual void keyBackClicked() {}
};

class TouchDispatcher {
public:
    /// Lower priority values are asked first (menus use -128).
    void addTargetedHandler(TargetedTouchHandler* handler, Ref* owner, int priority, bool swallows);
    void addStandardHandler(StandardTouchHandler* handler, Ref* owner);
    void addKeypadHandler(KeypadHandler* handler, Ref* owner);
    /// Removes `handler` from every list (safe during delivery).
    void removeHandler(const void* handler);
    bool hasHandler(const void* handler) const;

    /// Delivers one event of `phase` for the touches (design points).
    void dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches);
    void dispatchBackKey();
    /// Lets only the handlers owned by `root` or by nodes under it have touches and the back key;
    /// null lets every handler have them. Touches under way are cancelled for the handlers that
    /// had them, and their later moves and ends reach no one.
    void setModalRoot(const Node* root);
    /// Forgets touches under way (the next event of an id starts afresh).
    void resetTouches();
    void clear();

private:
    enum class Kind { Targeted, Standard, Keypad };
    struct Entry {
        Kind kind;
        void* handler;
        Ptr<Ref> owner;
        int priority = 0;
        bool swallows = false;
        uint64_t serial = 0;
    };
    const Entry* find(uint64_t serial) const;
    /// True when the entry may be told of input under the modal root.
    bool allowed(const Entry& e) const;

    std::vector<Entry> handlers_;  // targeted by priority then serial, then standard, keypad
    std::map<int, Touch> touches_;
    std::map<int, std::vector<uint64_t>> claims_;  // touch id -> claiming handler serials
    std::set<int> cancelled_;                       // ids cancelled under way, ignored until they begin again
    const Node* modalRoot_ = nullptr;
    uint64_t nextSerial_ = 1;
};

}  // namespace engine
