// Named notifications posted to subscribed observers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    /// Subscribes `observer` (identity only, not retained) to `name`.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    /// Calls every observer of `name`; observers may unsubscribe while it runs.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Entry {
        const void* observer;
        std::string name;
        Handler handler;
        bool dead = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
