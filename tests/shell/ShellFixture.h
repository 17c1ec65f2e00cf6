// A fresh director with a running scene, for shell and screen tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/nodes/Scene.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test left in the director.
        engine::Director::instance().reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // The fixture's own reference goes first, so that it does not keep the scene alive through
        // the reset.
        scene = nullptr;
        engine::Director::instance().reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().tick(1.0f / 60, false);
    }
    // Rounding keeps a product just below a whole number from losing a frame; 1.5 s gives 90.
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    engine::Ptr<engine::Scene> scene;
};
