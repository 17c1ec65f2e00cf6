#include "app/DesktopRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ContentRoot.h"
#include "app/DesktopInput.h"
#include "app/FrameArea.h"
#include "app/Launch.h"
#include "app/WindowLock.h"
#include "app/WindowState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/SdlRenderer.h"
#include "shell/NativeEntry.h"
#include "shell/ParentalControls.h"

using engine::Director;
using engine::Size;

namespace {

constexpr double kLongestFrameSeconds = 0.1;
constexpr Uint32 kBackgroundWaitMs = 250;

// SIGINT and SIGTERM come from the system, not a child: they quit at once, lock or no lock.
volatile std::sig_atomic_t g_stopSignal = 0;
void onStopSignal(int) { g_stopSignal = 1; }

Size windowSize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

/// Gives the window the program's icon, drawn for the desktop and found beside the program.
void setWindowIcon(SDL_Window* window) {
    for (const std::string& file : iconCandidatesFor(programPath(), PLAYROOM_APP_ID)) {
        if (SDL_Surface* icon = IMG_Load(file.c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
            return;
        }
    }
    engine::log("window icon: no %s.png beside the program; the window keeps the desktop's default",
                PLAYROOM_APP_ID);
}

class DesktopRunner {
public:
    explicit DesktopRunner(const Options& options) : options_(options) {}
    ~DesktopRunner();
    int run(const std::string& contentRoot);

private:
    bool open();
    Size drawableSize() const;
    /// Puts the frame in its area of the window: all of it, or 4:3 between bars in fullscreen.
    FrameArea applyFrameArea();
    void followWindowSize();
    void toggleFullscreen();
    /// F11: leaving fullscreen asks for the parents' gate when locked.
    void askToToggleFullscreen();
    /// The window's close or the desktop's quit: asks for the parents' gate when locked.
    void askToQuit();
    void resetDevice();
    void handle(const SDL_Event& event);
    /// What the first frame need not wait for, done once it is shown: the sound device (loading
    /// the mixer takes about 15 ms; the music already started moves onto it) and the icon (5 ms).
    void afterFirstFrame();
    void frameLoop();

    const Options& options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    bool vsync_ = false;
    bool quit_ = false;
    std::unique_ptr<WindowLock> windowLock_;  // made with the window
    FrameArea frameArea_;                     // where the frame is drawn, between any bars
    bool firstFrameShown_ = false;
    WindowState windowState_;                 // as the user leaves it, kept for the next start
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    DesktopInput input_{{
        .enterBackground = [] { engine::Application::instance()->applicationDidEnterBackground(); },
        .enterForeground = [] { engine::Application::instance()->applicationWillEnterForeground(); },
        .toggleFullscreen = [this] { askToToggleFullscreen(); },
        .resized = [this] { followWindowSize(); },
        .deviceReset = [this] { resetDevice(); },
        .quit = [this] { askToQuit(); },
    }};
};

DesktopRunner::~DesktopRunner() {
    Director::instance().setRenderer(nullptr);
    renderer_.reset();
    // The mixer backend must go while SDL's audio is still up.
    engine::AudioEngine::instance().setBackend(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool DesktopRunner::open() {
    // SDL would turn the signals into the same quit event as the window's close, which the
    // lock must be able to hold back.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &previousInt_);
    sigaction(SIGTERM, &stop, &previousTerm_);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        engine::log("cannot open a display: %s", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drivers that draw nowhere: the app would run unseen.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver.empty() || driver == "offscreen" || driver == "dummy") {
        engine::log("cannot open a display (SDL chose the '%s' video driver); --headless runs without one",
                    driver.c_str());
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    windowState_ = windowStateToOpen(options_);
    if (windowState_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Playroom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowState_.width,
                               windowState_.height, flags);
    if (!window_) {
        engine::log("cannot open a window: %s", SDL_GetError());
        return false;
    }
    engine::logDebug("video: %s", SDL_GetCurrentVideoDriver());
    windowLock_ = std::make_unique<WindowLock>(window_, [this] { followWindowSize(); });
    const auto [request, askedBy] = rendererAsked(options_, std::getenv("PLAYROOM_RENDERER"));
    renderer_ = engine::createChosenRenderer(window_, true, request, askedBy);
    if (!renderer_) return false;
    SDL_RendererInfo info{};
    vsync_ =
        SDL_GetRendererInfo(renderer_->sdlRenderer(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    return true;
}

Size DesktopRunner::drawableSize() const {
    const Size size = renderer_->outputSize();
    // A window that is being minimised can report nothing; keep a frame the view can divide by.
    return {std::max(size.width, 1.0f), std::max(size.height, 1.0f)};
}

FrameArea DesktopRunner::applyFrameArea() {
    const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    const FrameArea area = frameAreaFor(drawableSize(), !fullscreen || options_.stretch);
    frameArea_ = area;
    input_.setFrameArea(area);
    return area;
}

void DesktopRunner::followWindowSize() {
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_GetWindowSize(window_, &windowState_.width, &windowState_.height);
    }
    const FrameArea area = applyFrameArea();
    Director::instance().getOpenGLView()->setFrameSize(static_cast<float>(area.width),
                                                       static_cast<float>(area.height));
}

void DesktopRunner::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Leaving fullscreen while locked has been through the gate.
    if (full) windowLock_->allowWindowed();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::log("cannot switch fullscreen: %s", SDL_GetError());
    }
    // The lock's own fullscreen is not how the user left the window.
    if (!windowLock_->applied())
        windowState_.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    followWindowSize();
}

void DesktopRunner::askToToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full) {
        ParentalControls::whenAllowed(GateFor::Fullscreen, [this] { toggleFullscreen(); });
    } else {
        toggleFullscreen();
    }
}

void DesktopRunner::askToQuit() {
    ParentalControls::whenAllowed(GateFor::Quit, [this] { quit_ = true; });
}

void DesktopRunner::resetDevice() {
    renderer_->handleDeviceReset();
    const FrameArea area = applyFrameArea();
    playroom_nativeInit(area.width, area.height);
}

void DesktopRunner::handle(const SDL_Event& event) {
    // The window keeps an unchanged frame without redrawing it, unless it lost its pixels or size.
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        renderer_->requestRedraw();
    }
    input_.handle(event, windowSize(window_), drawableSize());
}

int DesktopRunner::run(const std::string& contentRoot) {
    if (!open()) return 1;
    engine::setUrlOpener(std::make_unique<engine::XdgUrlOpener>());
    engine::setCalendar(std::make_unique<engine::LocalCalendar>());

    // The picture set is chosen by the size the frame is shown at, bars left out.
    const FrameArea area = applyFrameArea();
    LaunchParams params;
    params.contentRoot = contentRoot;
    params.firstScreen = options_.scene;
    params.lock = options_.lock;
    params.language = options_.language;
    params.parents = options_.parents;
    params.width = area.width;
    params.height = area.height;
    params.renderer = renderer_.get();
    params.onEnd = [this] { quit_ = true; };
    launchApp(params);
    frameLoop();
    saveWindowState(windowState_);
    if (ParentalControls* controls = ParentalControls::current()) controls->keepPlayTime();
    return 0;
}

void DesktopRunner::afterFirstFrame() {
    firstFrameShown_ = true;
    engine::AudioEngine::instance().handOverTo(std::make_unique<engine::SdlMixerBackend>());
    setWindowIcon(window_);
}

void DesktopRunner::frameLoop() {
    Director& director = Director::instance();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (!quit_) {
        if (g_stopSignal) break;
        windowLock_->follow(ParentalControls::isLocked(), SDL_GetTicks());
        if (!director.isAnimating()) {
            // In the background nothing moves: sleep until the window wants something.
            if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) handle(event);
            while (!quit_ && SDL_PollEvent(&event)) handle(event);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        while (!quit_ && SDL_PollEvent(&event)) handle(event);
        if (quit_ || !director.isAnimating()) continue;

        const Uint64 start = SDL_GetPerformanceCounter();
        const double dt = std::min(static_cast<double>(start - last) / ticksPerSecond, kLongestFrameSeconds);
        last = start;
        drawInFrameArea(renderer_->sdlRenderer(), frameArea_, [&] { director.tick(static_cast<float>(dt), true); });
        if (!firstFrameShown_ && renderer_->presentedFrames() > 0) afterFirstFrame();

        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond;
        const double left = director.getAnimationInterval() - spent;
        // A vsync present already waited for the display; sleep only when the frame ran short.
        if (left > 0.001 && (!vsync_ || left > director.getAnimationInterval() * 0.5)) {
            SDL_Delay(static_cast<Uint32>(left * 1000));
        }
    }
}

}  // namespace

int runDesktop(const Options& options, const std::string& contentRoot) {
    DesktopRunner runner(options);
    return runner.run(contentRoot);
}
