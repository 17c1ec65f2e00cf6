/*
 * Connects the platform's calls to the app and keeps the launch options in globals. The first
 * screen and the lock are handed to PlayroomApp when playroom_nativeInit creates it, so they have
 * to be set before that call. Once an application exists, the same call means a new drawing
 * surface and reloads textures instead of launching.
 */
#include "shell/NativeEntry.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "shell/PlayroomApp.h"

using namespace engine;

namespace {
void* g_platformHandle = nullptr;
std::string g_firstScreen = "IntroScene";
std::optional<bool> g_lockForThisRun;
bool g_canEnd = true;
std::function<void()> g_endRefused;
std::unique_ptr<PlayroomApp> g_app;  // the application singleton's instance, for the whole process
}  // namespace

int32_t playroom_onLoad(void* vm, void*) {
    g_platformHandle = vm;
    return kPlayroomNativeInterfaceVersion;
}

void playroom_nativeInit(int32_t width, int32_t height) {
    Director& director = Director::instance();
    if (!Application::instance()) {
        // Set before the app runs, because IntroScene::init picks its background by the frame
        // size.
        director.getOpenGLView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        g_app = std::make_unique<PlayroomApp>(g_firstScreen, g_lockForThisRun);
        g_app->run();
        return;
    }
    // The surface was re-created: rebuild device resources; the scene carries on unchanged.
    director.textureCache().reloadAll();
    NotificationCenter::instance().postNotification("event_come_to_foreground", nullptr);
}

void playroom_setFirstScreen(const char* className) { g_firstScreen = className ? className : "IntroScene"; }

void playroom_setLockForThisRun(int lock) {
    // Three states: negative means no wish for this run, 0 unlocked, above 0 locked.
    g_lockForThisRun = lock < 0 ? std::nullopt : std::optional<bool>(lock > 0);
}

void playroom_setCanEnd(bool canEnd) { g_canEnd = canEnd; }

bool playroom_canEnd() { return g_canEnd; }

void playroom_setEndRefusedHandler(std::function<void()> handler) { g_endRefused = std::move(handler); }

void playroom_refuseEnd() {
    // Calling an empty std::function throws, so without a handler the refusal does nothing.
    if (g_endRefused) g_endRefused();
}

void* playroom_platformHandle() { return g_platformHandle; }

void playroom_resetForRelaunch() {
    // The Director is reset while the app object still exists. The options and handler above are
    // kept for the next launch.
    Director::instance().reset();
    g_app.reset();
}
