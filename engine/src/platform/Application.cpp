/*
 * Keeps a global pointer to the newest application; run only calls its launch hook.
 */
#include "engine/platform/Application.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}  // namespace

Application* Application::instance() { return g_instance; }

Application::Application() { g_instance = this; }

Application::~Application() {
    // A newer instance may have taken over.
    if (g_instance == this) g_instance = nullptr;
}

bool Application::run() { return applicationDidFinishLaunching(); }

}  // namespace engine
