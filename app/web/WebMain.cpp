// The browser program: the page's canvas as the screen, a frame each time the browser paints,
// the settings kept in the browser's storage. The frame is 4:3 between black bars, as the
// desktop's fullscreen shows it, unless the address asks for stretch=1. The page address may
// also carry a seed, a first screen and a script (index.html?seed=N&scene=CLASS&script=TEXT):
// with a script the app runs as `--headless` does, in simulated time, and writes its events to
// the console, one line each; log=debug prints the debug lines too.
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
#include "app/FrameArea.h"
#include "app/HeadlessRunner.h"
#include "app/Launch.h"
#include "app/Script.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/Language.h"
#include "engine/core/Number.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/SdlRenderer.h"
#include "scenes/DoorTable.h"
#include "shell/PlayroomApp.h"
#include "shell/ScreenRegistry.h"

using engine::Director;
using engine::Size;

namespace {

constexpr const char* kContentRoot = "/content";
constexpr const char* kSettingsDir = "/settings";
constexpr double kLongestFrameSeconds = 0.1;

// clang-format off
EM_JS(char*, pageParameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

// The page's languages, most wanted first, joined by commas ("de-DE,de,en-US").
EM_JS(char*, pageLanguages, (), {
    const value = (navigator.languages && navigator.languages.length ? navigator.languages
                                                                     : [navigator.language || ""]).join(",");
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

/// The page's first language there is content for, or "".
std::string languageOfThePage() {
    char* languages = pageLanguages();
    std::string code = language::firstKnown(languages ? languages : "");
    std::free(languages);
    return code;
}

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
    // One entry of our own over the page's: the browser's back button pops it and the app takes
    // it as its back key; the entry is then put back (armHistory), unless that back key would
    // have ended the app: then the page goes back past itself, as pages do (leaveThroughHistory).
    Module.armHistory = () => {
        if (history.state && history.state.playroom) return;
        history.pushState({playroom: true}, document.title);
    };
    Module.armHistory();
    addEventListener('popstate', (event) => {
        if (event.state && event.state.playroom) return;  // forward onto our entry again
        Module._playroom_webBack();
    });
    // Where there was nothing to go back to, the page stays: the next touch or key puts the
    // entry back.
    for (const type of ['pointerdown', 'keydown']) addEventListener(type, () => Module.armHistory(), true);
});

EM_JS(void, armHistory, (), { Module.armHistory(); });
EM_JS(void, leaveThroughHistory, (), { history.back(); });

EM_JS(void, showStatus, (const char* text), { if (Module.setStatus) Module.setStatus(UTF8ToString(text)); });

// The content in parts (content.js).
EM_JS(void, fetchContent, (const char* set, const char* language), {
    Module.content.start(UTF8ToString(set), UTF8ToString(language));
});
EM_JS(bool, contentReadyIn, (const char* screen, const char* language), {
    return Module.content.readyFor(UTF8ToString(screen), UTF8ToString(language));
});
EM_JS(bool, contentAllReadyIn, (const char* language), { return Module.content.allReady(UTF8ToString(language)); });
EM_JS(void, showContentProgressIn, (const char* screen, const char* language), {
    const share = Module.content.hurry(UTF8ToString(screen), UTF8ToString(language));
    const failure = Module.content.failure();
    Module.setStatus(failure ? 'Still loading… (' + failure + ')' : 'Loading… (' + share.toFixed(3) + '/1)');
});

EM_JS(double, pageSeconds, (), { return performance.now() / 1000; });

EM_JS(int, viewportWidth, (), { return Math.max(1, innerWidth); });
EM_JS(int, viewportHeight, (), { return Math.max(1, innerHeight); });
// clang-format on

/// Whether the files of `screen` are here in `language` (by default the one the next screen starts in).
bool contentReadyFor(const std::string& screen, const std::string& language = language::chosen()) {
    return contentReadyIn(screen.c_str(), language.c_str());
}
/// Shows the loading bar for the files of `screen` in `language`, and fetches them first.
void showContentProgress(const std::string& screen, const std::string& language = language::chosen()) {
    showContentProgressIn(screen.c_str(), language.c_str());
}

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

/// The app on the page: the canvas as a window with the browser's input and sound.
class WebApp {
public:
    /// Opens the canvas at width × height (CSS pixels; it then follows the page's size), the frame
    /// filling it when `stretch`, else 4:3 between bars.
    bool open(int width, int height, bool stretch);
    /// Reads the stored settings and the page's language: what the app will launch in is known.
    void prepare();
    void launch(const std::string& firstScreen, const std::string& language);
    void frame();
    /// The page was hidden (true) or shown again.
    void pageHidden(bool hidden);
    /// The browser's back button: the app's back key, or leaving the page where that would end it.
    void historyBack();
    SDL_Window* window() const { return window_; }
    engine::SdlRenderer* renderer() const { return renderer_.get(); }

private:
    void handle(const SDL_Event& event);
    /// Puts the frame in its area of the canvas (4:3 between bars unless stretched).
    FrameArea applyFrameArea();
    /// Ticks and draws the director with the renderer's viewport on the frame's area.
    void tickInFrameArea(float dt);

    SDL_Window* window_ = nullptr;
    bool stretch_ = false;
    FrameArea area_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    double last_ = 0;
    bool firstFrameShown_ = false;
    bool ended_ = false;
    bool historyBack_ = false;  // the back key queued came from the browser's history
    DesktopInput input_{{
        .enterBackground = [] { engine::Application::instance()->applicationDidEnterBackground(); },
        .enterForeground = [] { engine::Application::instance()->applicationWillEnterForeground(); },
        .resized =
            [this] {
                const FrameArea area = applyFrameArea();
                Director::instance().getOpenGLView()->setFrameSize(static_cast<float>(area.width),
                                                                   static_cast<float>(area.height));
                // A resized canvas has lost its picture: draw the next frame even if nothing moved.
                renderer_->requestRedraw();
            },
        .deviceReset = [this] { renderer_->handleDeviceReset(); },
    }};
};

bool WebApp::open(int width, int height, bool stretch) {
    stretch_ = stretch;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        engine::log("cannot start the page's video: %s", SDL_GetError());
        return false;
    }
    // The canvas has the screen's own pixels, so a tablet's dense screen gets its sharp pictures.
    window_ = SDL_CreateWindow("Playroom", 0, 0, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        engine::log("cannot use the page's canvas: %s", SDL_GetError());
        return false;
    }
    renderer_ = engine::SdlRenderer::createForWindow(window_, true);
    return renderer_ != nullptr;
}

FrameArea WebApp::applyFrameArea() {
    const Size canvas = renderer_->outputSize();
    area_ = frameAreaFor({std::max(canvas.width, 1.0f), std::max(canvas.height, 1.0f)}, stretch_);
    input_.setFrameArea(area_);
    return area_;
}

void WebApp::tickInFrameArea(float dt) {
    drawInFrameArea(renderer_->sdlRenderer(), area_, [dt] { Director::instance().tick(dt, true); });
}

void WebApp::prepare() {
    engine::Settings::instance().setDirectory(kSettingsDir);
    engine::Settings::instance().setListener([](const std::string&, bool) { storeSettings(kSettingsDir); });
    engine::Settings::instance().setIntListener([](const std::string&, int) { storeSettings(kSettingsDir); });
    engine::Settings::instance().setWordListener(
        [](const std::string&, const std::string&) { storeSettings(kSettingsDir); });
    // The page's languages stand for the system locale, so the parents' choice still comes first.
    const std::string pageLanguage = languageOfThePage();
    if (!pageLanguage.empty()) setenv("LC_ALL", pageLanguage.c_str(), 1);
}

void WebApp::launch(const std::string& firstScreen, const std::string& language) {
    // Sound starts suspended; SDL resumes it at the first touch, click or key the page gets.
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerBackend>());
    engine::setUrlOpener(std::make_unique<NewTabUrlOpener>());

    // The picture set is chosen by the size the frame is shown at, bars left out.
    const FrameArea area = applyFrameArea();
    LaunchParams params;
    params.contentRoot = kContentRoot;
    params.firstScreen = firstScreen;
    params.language = language;
    params.canEnd = false;  // a page cannot close itself: the title's back key does nothing there
    params.width = area.width;
    params.height = area.height;
    params.renderer = renderer_.get();
    params.onEnd = [this] { ended_ = true; };
    params.onEndRefused = [this] {
        if (!historyBack_) return;
        historyBack_ = false;
        leaveThroughHistory();
    };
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
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    input_.handle(event, {static_cast<float>(width), static_cast<float>(height)}, renderer_->outputSize());
}

void WebApp::pageHidden(bool hidden) {
    SDL_Event event{};
    event.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    handle(event);
    last_ = pageSeconds();
}

void WebApp::historyBack() {
    historyBack_ = true;
    Director::instance().queueBackKey();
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
    tickInFrameArea(static_cast<float>(dt));
    // The back key went to a screen, or went nowhere (scenes were changing): the entry comes back.
    if (historyBack_) {
        historyBack_ = false;
        armHistory();
    }
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        EM_ASM({
            console.log('playroom: first frame at ' + performance.now().toFixed(1) + ' ms');
            if (Module.firstFrameShown) Module.firstFrameShown();
        });
    }
}

/// Stands in for a screen whose files have not arrived yet: the picture it opens from (its door,
/// or the title) under the page's loading bar, until the screen can be built.
class ContentWait : public engine::Layer {
public:
    ContentWait(std::string screen, ScreenRegistry::Factory factory)
        : screen_(std::move(screen)), factory_(std::move(factory)) {}

    /// The screen itself when its files are here, else a stand-in that becomes it once they are.
    static engine::Ptr<engine::Scene> sceneFor(const std::string& screen, const ScreenRegistry::Factory& factory);
    bool init() override;
    void update(float dt) override;
    void keyBackClicked() override;

private:
    /// The door a room opens from, or "" for the other screens.
    std::string doorPicture() const;

    std::string screen_;
    ScreenRegistry::Factory factory_;
    bool done_ = false;
};

engine::Ptr<engine::Scene> ContentWait::sceneFor(const std::string& screen, const ScreenRegistry::Factory& factory) {
    if (contentReadyFor(screen)) return factory();
    engine::Ptr<ContentWait> wait = engine::make<ContentWait>(screen, factory);
    if (!wait->init()) return nullptr;
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(wait);
    return scene;
}

std::string ContentWait::doorPicture() const {
    for (const Door& door : kDoors) {
        if (screen_ == door.room) return "homescene/door" + std::to_string(door.pictureNumber) + ".png";
    }
    return "";
}

bool ContentWait::init() {
    if (!Layer::init()) return false;
    // Only pictures of parts that are here: the homes' for a room, the title's for the rest.
    const std::string door = doorPicture();
    if (!door.empty()) {
        addChild(engine::Sprite::create("homescene/bg.png"));
        engine::Ptr<engine::Sprite> picture = engine::Sprite::create(door);
        picture->setScale(1.5f);
        addChild(picture);
    } else {
        addChild(engine::Sprite::create("introscene/bg.png"));
    }
    for (const engine::Ptr<engine::Node>& child : getChildren()) child->setPosition({512, 384});
    showContentProgress(screen_);
    scheduleUpdate();
    setKeypadEnabled(true);
    return true;
}

void ContentWait::update(float) {
    if (done_) return;
    if (!contentReadyFor(screen_)) {
        showContentProgress(screen_);
        return;
    }
    done_ = true;
    showStatus("");
    if (engine::Ptr<engine::Scene> scene = factory_()) Director::instance().replaceScene(scene, 0.3f);
}

void ContentWait::keyBackClicked() {
    if (done_) return;
    done_ = true;
    showStatus("");
    const bool room = !doorPicture().empty();
    if (engine::Ptr<engine::Scene> back = ScreenRegistry::create(room ? "HomeScene" : "IntroScene")) {
        Director::instance().replaceScene(back, 0.3f);
    }
}

/// Every screen made through the registry waits for its files first.
void waitForContentOfEveryScreen() {
    for (const std::string& name : ScreenRegistry::names()) {
        ScreenRegistry::Factory factory = ScreenRegistry::replace(name, nullptr);
        ScreenRegistry::replace(name, [name, factory] { return ContentWait::sceneFor(name, factory); });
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
    std::string language;        // asked for in the address, else ""
    std::string launchLanguage;  // what the app launches in, once the settings are read
    std::unique_ptr<WebScriptRun> script;
    std::unique_ptr<HeadlessSettings> scratchSettings;
    bool launched = false;
};

Page* page = nullptr;

int fail(const std::string& message) {
    std::cerr << "playroom: " << message << "\n";
    showStatus(("Playroom cannot start: " + message).c_str());
    return 1;
}

void interactiveFrame() {
    if (!page->launched) {
        // The stored settings are read first: the language they keep decides the files the first
        // screen needs, which are here before it starts.
        const std::string first = page->firstScreen.empty() ? "IntroScene" : page->firstScreen;
        if (page->launchLanguage.empty()) {
            if (!settingsReady()) return;
            page->app.prepare();
            language::setForThisRun(page->language);
            page->launchLanguage = language::atLaunch();
        }
        if (!contentReadyFor(first, page->launchLanguage)) {
            showContentProgress(first, page->launchLanguage);
            return;
        }
        page->launched = true;
        waitForContentOfEveryScreen();
        page->app.launch(page->firstScreen, page->language);
        showStatus("");
    }
    page->app.frame();
}

void scriptFrame() {
    // Scripts play as the native program does, with every file in place.
    if (!page->launched) {
        if (!contentAllReadyIn(page->launchLanguage.c_str())) return;
        page->launched = true;
        showStatus("");
        if (!page->script->launch()) {
            fail("cannot create an offscreen frame");
            emscripten_cancel_main_loop();
        }
        return;
    }
    if (page->script->step()) return;
    std::cout << std::flush;
    EM_ASM(console.log('playroom: script finished'));
    emscripten_cancel_main_loop();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (page && page->launched) page->app.pageHidden(event->hidden);
    return EM_FALSE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void playroom_webBack() {
    // Before the title is up there is nothing to go back to in the app.
    if (page && page->launched) {
        page->app.historyBack();
    } else {
        leaveThroughHistory();
    }
}

int main() {
    // Emscripten starts with a umask of 0777, under which the settings file is saved with no
    // permissions at all and cannot be read back once the browser's storage restores it.
    umask(022);
    page = new Page;  // lives as long as the page
    if (parameter("log").value_or("") == "debug") engine::setPrintedLogLevel(engine::LogLevel::Debug);
    page->firstScreen = parameter("scene").value_or("");
    if (!page->firstScreen.empty() && !ScreenRegistry::has(page->firstScreen)) {
        return fail("no screen named '" + page->firstScreen + "'");
    }
    page->language = parameter("language").value_or("");
    if (!page->language.empty() && !language::isKnown(page->language)) {
        return fail("no language '" + page->language + "': expected en, de, es, fr, it or pt");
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
        const bool stretch = parameter("stretch").value_or("") == "1";
        if (!page->app.open(viewportWidth(), viewportHeight(), stretch)) return fail("no canvas to draw on");
        // The picture set is the one the app will choose for the frame the canvas shows.
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(page->app.renderer()->sdlRenderer(), &width, &height);
        const FrameArea area = frameAreaFor({static_cast<float>(width), static_cast<float>(height)}, stretch);
        // The languages' parts wait for the language the app launches in, once the stored
        // settings are read (interactiveFrame).
        fetchContent(PlayroomApp::pictureSetForHeight(static_cast<float>(area.height)).directory, "");
        mountSettings(kSettingsDir);
        catchHistoryBack();
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
        emscripten_set_main_loop(interactiveFrame, 0, EM_FALSE);
        return 0;
    }

    ScriptParse parsed = parseScript(*scriptText);
    if (!parsed.error.empty()) return fail("script: " + parsed.error);
    const HeadlessSetup setup{
        .contentRoot = kContentRoot, .firstScreen = page->firstScreen, .language = page->language};
    if (!page->app.open(setup.width, setup.height, true)) return fail("no canvas to draw on");
    applyFixedSeed(seed.value_or(1));
    // As headless runs do: a scratch copy of the settings, sound simulated, links only recorded.
    page->scratchSettings = std::make_unique<HeadlessSettings>();
    engine::setUrlOpener(std::make_unique<engine::RecordingUrlOpener>());
    engine::AudioEngine::instance().setBackend(nullptr);
    page->script = std::make_unique<WebScriptRun>(setup, page->app.renderer(), std::move(parsed.commands));
    // Scripts play in the language asked for, else English: they read no stored settings or locale.
    page->launchLanguage = page->language.empty() ? std::string(language::kEnglish) : page->language;
    fetchContent(PlayroomApp::pictureSetForHeight(static_cast<float>(setup.height)).directory,
                 page->launchLanguage.c_str());
    emscripten_set_main_loop(scriptFrame, 0, EM_FALSE);
    return 0;
}
