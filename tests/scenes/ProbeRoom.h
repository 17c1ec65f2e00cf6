// A stand-in for a room that is not built yet, registered under the room's real name, for
// tests of the screens that open rooms.
#pragma once

#include <string>

#include "engine/nodes/Scene.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

class ProbeRoom : public ZelLayer {
public:
    static engine::Ptr<engine::Scene> scene(const std::string& name) {
        engine::Ptr<engine::Scene> s = engine::Scene::create();
        engine::Ptr<ProbeRoom> layer(new ProbeRoom(name));
        if (layer->init()) s->addChild(layer, 0);
        return s;
    }
    const char* className() const override { return name_.c_str(); }

private:
    explicit ProbeRoom(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

/// Registers a probe under `name` unless the real room is built.
inline void ensureRoom(const std::string& name) {
    if (!ScreenRegistry::has(name)) ScreenRegistry::add(name, [name] { return ProbeRoom::scene(name); });
}

/// Takes the named room out of the registry for as long as it lives, as if it were not built.
class RoomTakenOut {
public:
    explicit RoomTakenOut(std::string name) : name_(std::move(name)), factory_(ScreenRegistry::replace(name_, {})) {}
    ~RoomTakenOut() { ScreenRegistry::replace(name_, std::move(factory_)); }
    RoomTakenOut(const RoomTakenOut&) = delete;
    RoomTakenOut& operator=(const RoomTakenOut&) = delete;

private:
    std::string name_;
    ScreenRegistry::Factory factory_;
};

/// A scene change as the director announced it.
struct SceneStart {
    std::string className;
    float fade;
};
