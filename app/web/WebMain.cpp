// The browser program: the page's canvas as the screen, a frame each time the browser paints,
// the settings kept in the browser's storage. The page address may carry a seed, a first screen
// and a script (index.html?seed=N&scene=CLASS&script=TEXT): with a script the app runs as
// `--headless` does, in simulated time, and writes its events to the console, one line each.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/DesktopInput.h"
#include "app/HeadlessRunner.h"
#include "app/Launch.h"
#include "app/Script.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Number.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/SdlRenderer.h"
#include "shell/ScreenRegistry.h"

using engine::Director;
using engine::Size;

namespace {

constexpr const char* kContentRoot = "/content";
constexpr const char* kSettingsDir = "/settings";
constexpr double kLongestFrameSeconds = 0.1;
// The content pack carries the standard picture set only, which a frame up to this high uses.
constexpr double kMostFrameHeight = 768;

// clang-format off
EM_JS(char*, pageParameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(void, mountSettings, (const char* dir), {
    const path = UTF8ToString(dir);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, (error) => {
        if (error) console.warn('playroom: stored settings unreadable: ' + error);
        // Earlier builds stored their files with no permissions, which no one may read; they
        // are ours, so they are made readable again rather than lost.
        for (const name of FS.readdir(path)) {
            const file = path + '/' + name;
            const mode = FS.stat(file).mode;
            if (FS.isFile(mode) && (mode & 0o777) === 0) {
                FS.chmod(file, 0o644);
                console.log('playroom: ' + file + ' was stored with no permissions; made readable');
            }
        }
        // IndexedDB stores a change some time after it is made, and a page reloaded straight
        // away would lose it; the local storage copy of each file, written at once, is newer.
        try {
            const prefix = 'playroom:' + path + '/';
            for (let i = 0; i < localStorage.length; ++i) {
                const key = localStorage.key(i);
                if (key.startsWith(prefix)) FS.writeFile(path + '/' + key.slice(prefix.length), localStorage.getItem(key));
            }
        } catch (e) {
            console.warn('playroom: no local storage copy of the settings: ' + e);
        }
        Module.settingsReady = true;
    });
});

EM_JS(bool, settingsReady, (), { return !!Module.settingsReady; });

EM_JS(void, storeSettings, (const char* dir), {
    const path = UTF8ToString(dir);
    // Each file is kept at once in local storage too: IndexedDB below stores only some time later.
    try {
        for (const name of FS.readdir(path)) {
            const file = path + '/' + name;
            if (FS.isFile(FS.stat(file).mode)) localStorage.setItem('playroom:' + file, FS.readFile(file, {encoding: 'utf8'}));
        }
    } catch (e) {
        console.warn('playroom: settings not kept in local storage: ' + e);
    }
    FS.syncfs(false, (error) => { if (error) console.warn('playroom: settings not stored: ' + error); });
});

EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

EM_JS(void, catchHistoryBack, (), {
    // One entry of our own: the browser's back button pops it, and it is put back each time.
    history.pushState({playroom: true}, document.title);
    addEventListener('popstate', () => {
        history.pushState({playroom: true}, document.title);
        Module._playroom_webBack();
    });
});

EM_JS(void, showStatus, (const char* text), { if (Module.setStatus) Module.setStatus(UTF8ToString(text)); });

EM_JS(double, pageSeconds, (), { return performance.now() / 1000; });

EM_JS(int, viewportWidth, (), { return Math.max(1, Math.round(innerWidth * devicePixelRatio)); });
EM_JS(int, viewportHeight, (), { return Math.max(1, Math.round(innerHeight * devicePixelRatio)); });
// clang-format on

std::optional<std::string> parameter(const char* name) {
    char* value = pageParameter(name);
    if (!value) return std::nullopt;
    std::string text = value;
    std::free(value);
    return text;
}

class NewTabUrlOpener : public engine::UrlOpener {
public:
    bool open(const std::string& url) override {
        openInNewTab(url.c_str());
        return true;
    }
};

/// The frame size for the page: its pixels, scaled down to keep within the standard picture set.
Size frameForViewport() {
    const double w = viewportWidth(), h = viewportHeight();
    const double scale = std::min(1.0, kMostFrameHeight / h);
    return {static_cast<float>(std::max(1.0, std::round(w * scale))),
            static_cast<float>(std::max(1.0, std::round(h * scale)))};
}

/// The app on the page: the canvas as a window with the browser's input and sound.
class WebApp {
public:
    bool open(int width, int height);
    void launch(const std::string& firstScreen);
    void frame();
    /// The page was hidden (true) or shown again.
    void pageHidden(bool hidden);
    SDL_Window* window() const { return window_; }
    engine::SdlRenderer* renderer() const { return renderer_.get(); }

private:
    void handle(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    double last_ = 0;
    bool firstFrameShown_ = false;
    bool ended_ = false;
    DesktopInput input_{{
        .enterBackground = [] { engine::Application::instance()->applicationDidEnterBackground(); },
        .enterForeground = [] { engine::Application::instance()->applicationWillEnterForeground(); },
        .resized =
            [this] {
                const Size size = renderer_->outputSize();
                Director::instance().getOpenGLView()->setFrameSize(std::max(size.width, 1.0f),
                                                                   std::max(size.height, 1.0f));
                // A resized canvas has lost its picture: draw the next frame even if nothing moved.
                renderer_->requestRedraw();
            },
        .deviceReset = [this] { renderer_->handleDeviceReset(); },
    }};
};

bool WebApp::open(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        engine::log("cannot start the page's video: %s", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow("Playroom", 0, 0, width, height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        engine::log("cannot use the page's canvas: %s", SDL_GetError());
        return false;
    }
    renderer_ = engine::SdlRenderer::createForWindow(window_, true);
    return renderer_ != nullptr;
}

void WebApp::launch(const std::string& firstScreen) {
    // Sound starts suspended; SDL resumes it at the first touch, click or key the page gets.
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerBackend>());
    engine::setUrlOpener(std::make_unique<NewTabUrlOpener>());
    engine::Settings::instance().setDirectory(kSettingsDir);
    engine::Settings::instance().setListener([](const std::string&, bool) { storeSettings(kSettingsDir); });
    engine::Settings::instance().setIntListener([](const std::string&, int) { storeSettings(kSettingsDir); });

    const Size frame = renderer_->outputSize();
    LaunchParams params;
    params.contentRoot = kContentRoot;
    params.firstScreen = firstScreen;
    params.width = static_cast<int>(frame.width);
    params.height = static_cast<int>(frame.height);
    params.renderer = renderer_.get();
    params.onEnd = [this] { ended_ = true; };
    launchApp(params);
    last_ = pageSeconds();
}

void WebApp::handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        // On a page, losing the focus is not leaving: only hiding the page is (pageHidden).
        switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                return;
            default:
                break;
        }
    }
    const Size size = renderer_->outputSize();
    input_.handle(event, size, size);
}

void WebApp::pageHidden(bool hidden) {
    SDL_Event event{};
    event.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    handle(event);
    last_ = pageSeconds();
}

void WebApp::frame() {
    SDL_Event event;
    while (!ended_ && SDL_PollEvent(&event)) handle(event);
    Director& director = Director::instance();
    if (ended_) {
        emscripten_cancel_main_loop();
        showStatus("Playroom has ended. Reload the page to play again.");
        return;
    }
    const double now = pageSeconds();
    const double dt = std::min(now - last_, kLongestFrameSeconds);
    last_ = now;
    if (!director.isAnimating()) return;
    director.tick(static_cast<float>(dt), true);
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        EM_ASM(console.log('playroom: first frame at ' + performance.now().toFixed(1) + ' ms'));
    }
}

/// A scripted run: the headless runner in simulated time, its screenshots drawn on the canvas.
class WebScriptRun : public HeadlessRunner {
public:
    WebScriptRun(HeadlessSetup setup, engine::SdlRenderer* canvas, std::vector<ScriptCommand> commands)
        : HeadlessRunner(std::move(setup), std::cout), canvas_(canvas), commands_(std::move(commands)) {}

    /// Plays the next command; false once the script is over.
    bool step();
    void screenshot(const std::string& file) override;

private:
    engine::SdlRenderer* canvas_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
};

bool WebScriptRun::step() {
    if (appEnded() || next_ >= commands_.size()) return false;
    const ScriptCommand& command = commands_[next_++];
    if (command.kind == ScriptCommand::Kind::End) return false;
    runCommand(command, *this);
    return true;
}

void WebScriptRun::screenshot(const std::string& file) {
    Director& director = Director::instance();
    engine::Renderer* offscreen = director.getRenderer();
    director.setRenderer(canvas_);
    director.drawFrame();
    director.setRenderer(offscreen);
    std::cout << std::flush;
    EM_ASM(console.log('playroom: screenshot ' + UTF8ToString($0)), file.c_str());
}

struct Page {
    WebApp app;
    std::string firstScreen;
    std::unique_ptr<WebScriptRun> script;
    std::unique_ptr<HeadlessSettings> scratchSettings;
    bool launched = false;
};

Page* page = nullptr;

void interactiveFrame() {
    if (!page->launched) {
        // The stored settings are read before the first screen asks for them.
        if (!settingsReady()) return;
        page->launched = true;
        page->app.launch(page->firstScreen);
        showStatus("");
    }
    page->app.frame();
}

void scriptFrame() {
    if (page->script->step()) return;
    std::cout << std::flush;
    EM_ASM(console.log('playroom: script finished'));
    emscripten_cancel_main_loop();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (page && page->launched) page->app.pageHidden(event->hidden);
    return EM_FALSE;
}

int fail(const std::string& message) {
    std::cerr << "playroom: " << message << "\n";
    showStatus(("Playroom cannot start: " + message).c_str());
    return 1;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void playroom_webBack() {
    if (page && page->launched) Director::instance().queueBackKey();
}

int main() {
    // Emscripten starts with a umask of 0777, under which the settings file is saved with no
    // permissions at all and cannot be read back once the browser's storage restores it.
    umask(022);
    page = new Page;  // lives as long as the page
    page->firstScreen = parameter("scene").value_or("");
    if (!page->firstScreen.empty() && !ScreenRegistry::has(page->firstScreen)) {
        return fail("no screen named '" + page->firstScreen + "'");
    }
    std::optional<long> seed;
    if (const std::optional<std::string> text = parameter("seed")) {
        const std::optional<double> value = engine::parseNumber(*text);
        if (!value || *value != std::floor(*value)) return fail("the seed must be a whole number");
        seed = static_cast<long>(*value);
    }
    const std::optional<std::string> scriptText = parameter("script");

    if (!scriptText) {
        if (seed) applyFixedSeed(*seed);
        const Size frame = frameForViewport();
        if (!page->app.open(static_cast<int>(frame.width), static_cast<int>(frame.height))) {
            return fail("no canvas to draw on");
        }
        mountSettings(kSettingsDir);
        catchHistoryBack();
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
        emscripten_set_main_loop(interactiveFrame, 0, EM_FALSE);
        return 0;
    }

    ScriptParse parsed = parseScript(*scriptText);
    if (!parsed.error.empty()) return fail("script: " + parsed.error);
    const HeadlessSetup setup{.contentRoot = kContentRoot, .firstScreen = page->firstScreen};
    if (!page->app.open(setup.width, setup.height)) return fail("no canvas to draw on");
    applyFixedSeed(seed.value_or(1));
    // As headless runs do: a scratch copy of the settings, sound simulated, links only recorded.
    page->scratchSettings = std::make_unique<HeadlessSettings>();
    engine::setUrlOpener(std::make_unique<engine::RecordingUrlOpener>());
    engine::AudioEngine::instance().setBackend(nullptr);
    page->script = std::make_unique<WebScriptRun>(setup, page->app.renderer(), std::move(parsed.commands));
    if (!page->script->launch()) return fail("cannot create an offscreen frame");
    page->launched = true;
    emscripten_set_main_loop(scriptFrame, 0, EM_FALSE);
    return 0;
}
