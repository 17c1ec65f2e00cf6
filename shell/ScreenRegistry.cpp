/*
 * Keeps a map from class name to scene factory and builds screens by looking names up in it.
 */
#include "shell/ScreenRegistry.h"

#include <map>

#include "engine/core/Director.h"

namespace {
// The map is created on first use, because screens register from static initialisers in other
// source files, whose order relative to this one isn't fixed.
std::map<std::string, ScreenRegistry::Factory>& registry() {
    static std::map<std::string, ScreenRegistry::Factory> screens;
    return screens;
}
}  // namespace

bool ScreenRegistry::add(const std::string& className, Factory factory) {
    // A name registered twice keeps the later factory.
    registry()[className] = std::move(factory);
    return true;
}

engine::Ptr<engine::Scene> ScreenRegistry::create(const std::string& className) {
    auto it = registry().find(className);
    if (it == registry().end()) return nullptr;
    // The screen's pictures decode side by side while it is built; all are loaded once it is.
    engine::TextureCache& pictures = engine::Director::instance().textureCache();
    pictures.beginParallelLoads();
    // Runs between the begin and finish calls, so the scene is returned only after its parallel
    // loads are finished.
    engine::Ptr<engine::Scene> scene = it->second();
    pictures.finishParallelLoads();
    return scene;
}

ScreenRegistry::Factory ScreenRegistry::replace(const std::string& className, Factory factory) {
    Factory previous;
    if (auto it = registry().find(className); it != registry().end()) {
        previous = std::move(it->second);
        // Erased even when no new factory follows; that is how an empty one removes the screen.
        registry().erase(it);
    }
    if (factory) registry()[className] = std::move(factory);
    return previous;
}

bool ScreenRegistry::has(const std::string& className) { return registry().count(className) > 0; }

std::vector<std::string> ScreenRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : registry()) out.push_back(name);
    return out;
}
