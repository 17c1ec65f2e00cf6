// Fixture for screen tests: a fresh director, simulated audio with its events recorded,
// settings in a temporary directory, test pictures, log lines captured, a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestContent.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/nodes/Scene.h"

class ZelLayer;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the registered screen `className` as the first scene and returns its layer.
    ZelLayer* start(const std::string& className);
    /// The layer of the running scene (its first child).
    ZelLayer* runningLayer() const;
    std::string runningClass() const;

    /// Starts the run in the language `code`, as a launch with --language does (English again
    /// after the test).
    void startInLanguage(const std::string& code);

    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
    void tap(engine::Vec2 p);
    void touch(engine::TouchPhase phase, engine::Vec2 p, int id = 0);
    void backKey();

    /// Whether a log line containing `text` was written.
    bool logged(const std::string& text) const;
    /// Recorded audio events of one kind, in order.
    std::vector<engine::AudioEvent> audio(engine::AudioEvent::Kind kind) const;
    std::vector<std::string> effectFiles() const;

    std::unique_ptr<TestContent> content;
    bool languageStarted = false;
    std::string settingsDir;
    std::vector<std::string> logLines;
    std::vector<engine::AudioEvent> audioEvents;
};
