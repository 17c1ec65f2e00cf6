// Screens register themselves by class name; the door tables, the command line's --scene and
// the tests build screens through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"

class ScreenRegistry {
public:
    using Factory = std::function<engine::Ptr<engine::Scene>()>;

    /// Adds a screen under its class name; returns true so it can initialise a static.
    static bool add(const std::string& className, Factory factory);
    /// A new scene of the named screen, or null when no such screen is built.
    static engine::Ptr<engine::Scene> create(const std::string& className);
    static bool has(const std::string& className);
    /// Puts `factory` in place of the named screen's (an empty one takes the screen out) and
    /// returns the one it replaced, empty when there was none; tests stand screens in with it.
    static Factory replace(const std::string& className, Factory factory);
    /// Every registered class name, sorted.
    static std::vector<std::string> names();
};

/// Registers `Class` (which has a static scene()) under its own name.
#define REGISTER_SCREEN(Class) \
    static const bool Class##_registered = ScreenRegistry::add(#Class, [] { return Class::scene(); })
