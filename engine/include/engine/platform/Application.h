// The application delegate the platform drives: launch once, then background and foreground
// any number of times. One instance per process; the platform calls it through instance().
#pragma once

namespace engine {

class Application {
public:
    /// The one delegate, or null before one was created.
    static Application* instance();
    virtual ~Application();

    /// Sets up the first scene; false stops the platform.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app lost the foreground.
    virtual void applicationDidEnterBackground() = 0;
    /// The app is back in the foreground.
    virtual void applicationWillEnterForeground() = 0;

    /// Starts the main loop: runs the launch callback; the platform then ticks the director.
    bool run();

protected:
    Application();
};

}  // namespace engine
