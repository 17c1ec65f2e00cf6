// A playroom set up for a benchmark: its content read from a scratch folder, the log silent,
// the random seed fixed and the director drawing into an offscreen software frame.
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SdlRenderer.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

/// Runs the room `className` with its content from `root` in an offscreen frame of `width` ×
/// `height` pixels, seeded with `seed`; returns the frame's renderer (null when none can be made)
/// and sets `*room` to the room's layer (null when that room is not built).
template <class Room>
std::unique_ptr<engine::SdlRenderer> startBenchRoom(const std::string& root, const char* className, long seed,
                                                    int width, int height, Room** room) {
    *room = nullptr;
    engine::FileUtils::instance().setContentRoot(root);
    engine::FileUtils::instance().setSearchPaths({"images-ipad", "sounds"});
    engine::setLogSink([](const std::string&) {});
    setFixedRandomSeed(seed);

    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(width, height);
    if (!renderer) return renderer;
    engine::Director& director = engine::Director::instance();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    director.getOpenGLView()->setFrameSize(w, h);
    director.getOpenGLView()->setDesignResolutionSize(w, h, engine::ResolutionPolicy::ExactFit);
    director.setRenderer(renderer.get());
    director.runWithScene(ScreenRegistry::create(className));
    *room = dynamic_cast<Room*>(director.getRunningScene()->getChildren().front().get());
    return renderer;
}

/// A twin in `world` of a room's falling piece (a circle sensor): the same place, turn, speed and
/// spin, for a raw Box2D baseline to step beside the room.
inline b2Body* rawTwinOf(b2World& world, const b2Body& original) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = original.GetPosition();
    def.angle = original.GetAngle();
    def.linearVelocity = original.GetLinearVelocity();
    def.angularVelocity = original.GetAngularVelocity();
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = original.GetFixtureList()->GetShape()->m_radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.friction = 0;
    fixture.isSensor = true;
    body->CreateFixture(&fixture);
    return body;
}
