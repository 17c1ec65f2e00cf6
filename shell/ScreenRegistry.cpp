#include "shell/ScreenRegistry.h"

#include <map>

namespace {
std::map<std::string, ScreenRegistry::Factory>& registry() {
    static std::map<std::string, ScreenRegistry::Factory> screens;
    return screens;
}
}  // namespace

bool ScreenRegistry::add(const std::string& className, Factory factory) {
    registry()[className] = std::move(factory);
    return true;
}

engine::Ptr<engine::Scene> ScreenRegistry::create(const std::string& className) {
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second();
}

ScreenRegistry::Factory ScreenRegistry::replace(const std::string& className, Factory factory) {
    Factory previous;
    if (auto it = registry().find(className); it != registry().end()) {
        previous = std::move(it->second);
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
