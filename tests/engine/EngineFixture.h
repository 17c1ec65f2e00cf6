// A fresh director for every test, and a running scene to put nodes in.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::instance().reset();
    }
    /// Steps `frames` frames of 1/60 s.
    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Director::instance().tick(dt, false);
    }
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    engine::Ptr<engine::Scene> scene;
};
