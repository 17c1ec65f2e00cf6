/*
 * Runs the app without a window, on a simulated clock that moves only when frame() is called.
 * runHeadless checks its input files, launches the app through a HeadlessRunner, then lets a
 * script and after it the monkey drive that runner. Touches and the back key are queued in the
 * Director, while each frame ticks it by a fixed step. The runner owns the offscreen renderer and
 * the event log, and both stay the same across relaunches.
 */
#include "app/HeadlessRunner.h"

#include <fstream>

#include "app/Launch.h"
#include "app/Monkey.h"
#include "app/SceneDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/SdlRenderer.h"
#include "shell/NativeEntry.h"

using engine::Director;

namespace {
/// How often the monkey draws, in frames.
constexpr int kMonkeyDrawEvery = 10;
}  // namespace

HeadlessRunner::HeadlessRunner(HeadlessSetup setup, std::ostream& events)
    : setup_(std::move(setup)), log_(events, [this] { return seconds(); }) {}

// The Director must let go of the renderer here, because the members are destroyed right after
// this body. The hooks come off before the audio reset, so nothing it may report reaches the log.
HeadlessRunner::~HeadlessRunner() {
    playroom_resetForRelaunch();
    Director::instance().setRenderer(nullptr);
    log_.removeServiceHooks();
    engine::AudioEngine::instance().reset();
}

bool HeadlessRunner::launch() {
    // Made before start(), which hands the bare pointer to the app; relaunches use the same
    // renderer again.
    renderer_ = engine::SdlRenderer::createOffscreen(setup_.width, setup_.height);
    if (!renderer_) return false;
    // A previous run in this process may have left its app behind.
    playroom_resetForRelaunch();
    start();
    return true;
}

void HeadlessRunner::relaunch() {
    playroom_resetForRelaunch();
    // A new process starts with silence and the default volume.
    engine::AudioEngine::instance().reset();
    // Raised before start(), which opens the parents' panel only while this is still 0.
    ++relaunches_;
    start();
}

void HeadlessRunner::start() {
    // A new app begins in the foreground; a leftover true would make the next enterBackground() do
    // nothing.
    inBackground_ = false;
    log_.installServiceHooks();
    LaunchParams params;
    params.contentRoot = setup_.contentRoot;
    params.firstScreen = setup_.firstScreen;
    params.lock = setup_.lock;
    params.language = setup_.language;
    // Relaunches stand for the app started again from its icon.
    params.parents = setup_.parents && relaunches_ == 0;
    params.width = setup_.width;
    params.height = setup_.height;
    params.renderer = renderer_.get();
    params.onSceneStart = [this](engine::Scene* scene, float fade) { log_.sceneStarted(scene, fade); };
    params.onEnd = [this] { log_.appEnded(); };
    launchApp(params);
}

void HeadlessRunner::frame() {
    ++frames_;
    // As on a device, a stopped frame loop (the app in the background) lets time pass unticked.
    Director& director = Director::instance();
    if (!director.isAnimating()) return;
    director.tick(1.0f / kFramesPerSecond, false);
    // Testing drawEvery_ first avoids a division by zero when drawing is off. With 10, frames 10,
    // 20 and 30 are drawn, unless the tick just before ended the app.
    if (drawEvery_ > 0 && frames_ % drawEvery_ == 0 && !director.hasEnded()) director.drawFrame();
}

void HeadlessRunner::touch(engine::TouchPhase phase, int id, engine::Vec2 design) {
    Director::instance().queueTouchInDesign(phase, id, design);
}

void HeadlessRunner::backKey() { Director::instance().queueBackKey(); }

void HeadlessRunner::enterBackground() {
    // The flag keeps the two notices in pairs: a repeated call, or one made before there is an
    // application, is ignored.
    if (inBackground_ || !engine::Application::instance()) return;
    inBackground_ = true;
    engine::Application::instance()->applicationDidEnterBackground();
}

void HeadlessRunner::enterForeground() {
    if (!inBackground_ || !engine::Application::instance()) return;
    inBackground_ = false;
    engine::Application::instance()->applicationWillEnterForeground();
}

void HeadlessRunner::screenshot(const std::string& file) {
    // Frames are mostly ticked without drawing, so the picture is brought up to date before it is
    // saved.
    Director::instance().drawFrame();
    if (!renderer_->saveScreenshot(file)) engine::log("screenshot %s not written", file.c_str());
}

void HeadlessRunner::dump() {
    const Director& director = Director::instance();
    log_.dump(dumpNodes({director.getRunningScene(), director.getOverlay()}), dumpLiveCounts());
}

bool HeadlessRunner::appEnded() const { return Director::instance().hasEnded(); }

int runHeadless(const Options& options, const std::string& contentRoot, std::ostream& out,
                std::ostream& err) {
    // Stays empty when no script is named, and running it then issues no commands. Script and
    // events file are both checked before anything launches; trouble with either returns 2, while
    // a failed launch or a monkey fault returns 1.
    ScriptParse script;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            err << "playroom: cannot read the script " << options.script << "\n";
            return 2;
        }
        script = parseScript(in);
        if (!script.error.empty()) {
            err << "playroom: " << options.script << ": " << script.error << "\n";
            return 2;
        }
    }
    std::ofstream eventsFile;
    if (!options.events.empty()) {
        eventsFile.open(options.events, std::ios::trunc);
        if (!eventsFile) {
            err << "playroom: cannot write the events to " << options.events << "\n";
            return 2;
        }
    }

    // One seed serves both applyFixedSeed and the monkey; without an option it is 1, so plain runs
    // use the same seed each time.
    const long seed = options.seed.value_or(1);
    applyFixedSeed(seed);
    // Named, so that it lives until the function returns; declared before the runner, it is also
    // destroyed after it.
    const HeadlessSettings settings;
    engine::setUrlOpener(std::make_unique<engine::RecordingUrlOpener>());
    engine::AudioEngine::instance().setBackend(nullptr);

    HeadlessSetup setup;
    setup.width = options.width;
    setup.height = options.height;
    setup.contentRoot = contentRoot;
    setup.firstScreen = options.scene;
    setup.lock = options.lock;
    setup.language = options.language;
    setup.parents = options.parents;
    // The log keeps a reference to the chosen stream, so eventsFile has to be declared before the
    // runner and outlive it.
    HeadlessRunner runner(setup, options.events.empty() ? out : eventsFile);
    if (!runner.launch()) {
        err << "playroom: cannot create an offscreen frame of " << options.width << "x" << options.height
            << "\n";
        return 1;
    }
    // The script runs first whatever the monkey count is. Its end command skips the monkey even
    // when events were asked for.
    if (runScript(script.commands, runner) == ScriptOutcome::EndCommand || options.monkeyEvents == 0)
        return 0;

    // Drawing now and then puts the renderer under the sanitizers too.
    runner.setDrawEvery(options.monkeyDraws ? kMonkeyDrawEvery : 0);
    Monkey monkey(static_cast<uint64_t>(seed));
    const MonkeyReport report = monkey.run(runner, options.monkeyEvents);
    out << monkeySummary(report) << "\n" << std::flush;
    if (!report.fault.empty()) {
        err << "playroom: monkey fault: " << report.fault << "\n";
        return 1;
    }
    return 0;
}
