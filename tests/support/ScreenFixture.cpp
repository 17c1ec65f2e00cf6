/*
 * Surrounds each screen test with reset engine singletons and records what they report. SetUp
 * installs listeners that fill logLines and audioEvents, and the query helpers search those
 * vectors. Input helpers queue an event and then run a frame, so its effects can be checked as
 * soon as they return.
 */
#include "ScreenFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "shell/Language.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

using namespace engine;

void ScreenTest::SetUp() {
    Director::instance().reset();
    AudioEngine::instance().reset();
    AudioEngine::instance().setListener([this](const AudioEvent& e) { audioEvents.push_back(e); });
    settingsDir = makeTempDir("playroom-settings");
    Settings::instance().setDirectory(settingsDir);
    Settings::instance().setListener(nullptr);
    // The sink captures this fixture, so TearDown has to clear it before the object goes away.
    setLogSink([this](const std::string& line) { logLines.push_back(line); });
    setFixedRandomSeed(42);
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
}

void ScreenTest::TearDown() {
    // Language is shared between tests, so only a test that changed it pays for dropping the
    // override and applying English again.
    if (languageStarted) {
        language::setForThisRun("");
        language::chooseForNextScreen("en");
        language::applyChosen();
    }
    Director::instance().reset();
    AudioEngine::instance().reset();
    setLogSink(nullptr);
    clearFixedRandomSeed();
    // Files go after the director and audio resets, so the last scene is not still running over
    // deleted content.
    content.reset();
    removeTree(settingsDir);
}

ZelLayer* ScreenTest::start(const std::string& className) {
    Ptr<Scene> scene = ScreenRegistry::create(className);
    // EXPECT lets the function go on to return null; ASSERT would not compile in a function with a
    // return value. Callers must handle null.
    EXPECT_TRUE(scene) << className << " is not registered";
    if (!scene) return nullptr;
    Director::instance().runWithScene(scene);
    return runningLayer();
}

void ScreenTest::startInLanguage(const std::string& code) {
    languageStarted = true;
    language::setForThisRun(code);
    language::startRun();
}

ZelLayer* ScreenTest::runningLayer() const {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    // Gives null when the first child is some other kind of node, which runningClass turns into an
    // empty string.
    return dynamic_cast<ZelLayer*>(scene->getChildren().front().get());
}

std::string ScreenTest::runningClass() const {
    ZelLayer* layer = runningLayer();
    return layer ? layer->className() : "";
}

void ScreenTest::frames(int n) {
    // A fixed step keeps timing repeatable: seconds(0.5) is exactly 30 ticks.
    for (int i = 0; i < n; ++i) Director::instance().tick(1.0f / 60, false);
}

void ScreenTest::touch(TouchPhase phase, Vec2 p, int id) {
    Director::instance().queueTouchInDesign(phase, id, p);
    frames(1);
}

// Began and Ended land in separate frames, so a tap advances time by two ticks.
void ScreenTest::tap(Vec2 p) {
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Ended, p);
}

void ScreenTest::backKey() {
    Director::instance().queueBackKey();
    frames(1);
}

bool ScreenTest::logged(const std::string& text) const {
    for (const std::string& line : logLines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::vector<AudioEvent> ScreenTest::audio(AudioEvent::Kind kind) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : audioEvents) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

std::vector<std::string> ScreenTest::effectFiles() const {
    std::vector<std::string> out;
    for (const AudioEvent& e : audio(AudioEvent::Kind::EffectPlay)) out.push_back(e.file);
    return out;
}
