// A fresh director for every test, and a running scene to put nodes in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // Lets go of the fixture's own reference first, so that it no longer holds the scene when
        // the director starts over.
        scene = nullptr;
        engine::Director::instance().reset();
    }
    /// Steps `frames` frames of 1/60 s.
    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Director::instance().tick(dt, false);
    }
    // Rounds to whole frames of 1/60 s: 0.25 s is 15 frames, 0.01 s is 0.6 and becomes one, 0.005
    // s is 0.3 and steps none.
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    engine::Ptr<engine::Scene> scene;
};

/// EngineTest with a temporary content root; missing files and log lines are recorded.
class ContentDirTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards. A
        // failure ends SetUp here and the test body is not run.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::FileUtils& files = engine::FileUtils::instance();
        files.setContentRoot(dir.string());
        files.setSearchPaths({});
        // This handler and the log sink below capture `this`, so TearDown has to replace both
        // before the fixture is destroyed.
        files.setMissingFileHandler([this](const std::string& name) { missing.push_back(name); });
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The recorders stay in place while the base class resets the director, so whatever that
        // reports still lands in living members.
        EngineTest::TearDown();
        engine::setLogSink({});
        engine::FileUtils& files = engine::FileUtils::instance();
        files.setMissingFileHandler(nullptr);
        files.setSearchPaths({});
        files.setFallbackPictures("", 1);
        files.setContentRoot(".");
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::vector<std::string> missing;
    std::vector<std::string> logLines;
};
