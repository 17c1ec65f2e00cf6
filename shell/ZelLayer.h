// The base layer of every screen: objects kept alive while the layer is on stage, and touch
// input switched on and off (also for a number of seconds).
#pragma once

#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

class ZelLayer : public engine::Layer {
public:
    /// Set-up of the base layer; false when the engine layer cannot be set up.
    bool init() override;
    void onEnter() override;
    /// Releases the kept objects after the engine's own leave-stage behaviour.
    void onExit() override;

    /// The screen's class name ("IntroScene", "Scene01"), for logs and scene dumps.
    virtual const char* className() const = 0;

    /// Logs "enable Touch" and switches touch input on.
    void enableTouch();
    /// Logs "disable Touch" and switches touch input off.
    void disableTouch();
    /// Switches touch input off, and on again after `seconds`.
    void disableTouchForSeconds(float seconds);
    /// Drops the enable that a disableTouchForSeconds still has pending; touch stays as it is.
    void cancelPendingEnableTouch();
    /// A new empty array kept alive until the layer leaves the stage (null after it left).
    template <class T = engine::Ref>
    std::vector<engine::Ptr<T>>* getArray() {
        if (!retained_) {
            logLateUse("getArray");
            return nullptr;
        }
        auto* array = new KeptArray<T>;
        retained_->items.push_back(engine::Ptr<engine::Ref>(array));
        return &array->items;
    }
    /// Keeps `object` alive until the layer leaves the stage.
    void retainHelper(engine::Ref* object);

protected:
    ZelLayer() = default;

private:
    // A Ref wrapper so arrays can sit among the kept objects.
    template <class T>
    struct KeptArray : engine::Ref {
        std::vector<engine::Ptr<T>> items;
    };
    static void logLateUse(const char* what);

    engine::Ptr<KeptArray<engine::Ref>> retained_;  // the retained objects
};

/// The factory pair every screen class has: create() builds and initialises the layer (null
/// when that fails), scene() wraps it in a new scene.
#define ZEL_SCREEN_FACTORY(Class)                                          \
    static engine::Ptr<Class> create() {                                   \
        engine::Ptr<Class> layer(new Class);                               \
        return layer->init() ? layer : nullptr;                            \
    }                                                                      \
    static engine::Ptr<engine::Scene> scene() {                            \
        engine::Ptr<engine::Scene> s = engine::Scene::create();            \
        if (engine::Ptr<Class> layer = create()) s->addChild(layer, 0);    \
        return s;                                                          \
    }                                                                      \
    const char* className() const override { return #Class; }
