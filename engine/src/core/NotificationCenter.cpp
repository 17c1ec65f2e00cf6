/*
 * Delivers named notifications synchronously, in order of registration. Entries are shared
 * pointers, so the snapshot taken by a post keeps a removed entry alive, and the dead flag set on
 * removal stops its handler from being called later in that same post.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    // Never deleted, so it stays usable while other static objects are being destroyed.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    entries_.push_back(std::make_shared<Entry>(Entry{observer, name, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::erase_if(entries_, [&](const auto& e) {
        if (e->observer != observer || e->name != name) return false;
        e->dead = true;
        return true;
    });
}

void NotificationCenter::removeAllObservers(const void* observer) {
    std::erase_if(entries_, [&](const auto& e) {
        if (e->observer != observer) return false;
        e->dead = true;
        return true;
    });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A snapshot, so observers may subscribe or unsubscribe from inside their handler.
    auto snapshot = entries_;
    for (const auto& e : snapshot) {
        if (!e->dead && e->name == name) e->handler(object);
    }
}

}  // namespace engine
