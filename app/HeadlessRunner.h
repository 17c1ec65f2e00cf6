// Headless runs: the app without a window or sound device, in simulated time (1/60 s a frame),
// driven by a script and the monkey, its events written to the event log.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/EventLog.h"
#include "app/Options.h"
#include "app/Script.h"

namespace engine {
class SdlRenderer;
}

struct HeadlessSetup {
    int width = 1024;  // frame pixels
    int height = 768;  // frame pixels
    std::string contentRoot = ".";
    std::string firstScreen;   // "" = the title screen
    std::optional<bool> lock;  // for this run; unset: the stored setting
    std::string language;      // for this run; "" = the stored setting, else the locale
    bool parents = false;      // the first launch opens the parents' gate, then the panel
};

class HeadlessRunner : public ScriptHost {
public:
    /// A runner writing its events to `events`; nothing starts before launch().
    HeadlessRunner(HeadlessSetup setup, std::ostream& events);
    /// Takes the app down and removes every hook it installed.
    ~HeadlessRunner() override;
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    /// Starts the app from launch; false (and a log line) when no offscreen renderer can be made.
    bool launch();
    /// Starts the app again from launch after it ended, as a new process would.
    void relaunch();

    /// Ticks the director by 1/60 s unless the app is in the background; the clock runs on anyway.
    /// Every `drawEvery` frames it also draws the frame offscreen.
    void frame() override;
    /// Draws every `frames` frames offscreen from now on; 0 draws only for screenshots.
    void setDrawEvery(int frames) { drawEvery_ = frames; }
    /// Queues a touch at a design point.
    void touch(engine::TouchPhase phase, int id, engine::Vec2 design) override;
    /// Queues the back key.
    void backKey() override;
    /// Tells the app it left the foreground, once per change.
    void enterBackground() override;
    /// Tells the app it is back in the foreground, once per change.
    void enterForeground() override;
    /// Draws the current frame into the offscreen renderer and writes it as a PNG.
    void screenshot(const std::string& file) override;
    /// Logs the running scene's nodes, then those of the overlay over it, and the engine's live counts.
    void dump() override;
    /// True once the director has ended.
    bool appEnded() const override;

    /// Simulated seconds since the runner was made.
    double seconds() const { return static_cast<double>(frames_) / kFramesPerSecond; }
    /// True between enterBackground() and enterForeground().
    bool inBackground() const { return inBackground_; }
    /// Times the app was started again after ending.
    int relaunches() const { return relaunches_; }
    /// Where the run's events go.
    EventLog& eventLog() { return log_; }

private:
    void start();

    HeadlessSetup setup_;
    EventLog log_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    long long frames_ = 0;
    int drawEvery_ = 0;
    bool inBackground_ = false;
    int relaunches_ = 0;
};

/// The --headless program with its content root chosen; returns the exit status.
int runHeadless(const Options& options, const std::string& contentRoot, std::ostream& out, std::ostream& err);
