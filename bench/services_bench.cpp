// Cost of one engine frame with 1,500 live particles (six flower systems) and 150 Box2D sensor
// bodies whose sprites follow them, stepped and drawn in software at 1024 × 768, against raw
// Box2D stepping the same bodies alone and a bare SDL loop drawing the same 1,650 quads with the
// same pictures, measured in the same run, frames interleaved.
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "BenchStats.h"

using namespace engine;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFlowers = 6;
constexpr int kParticlesPerFlower = 250;
constexpr int kBodies = 150;
constexpr int kDotSize = 32;
constexpr int kBallSize = 32;
constexpr float kPointsPerMetre = 32;
constexpr float kBallRadiusMetres = kBallSize / 2.0f / kPointsPerMetre;
constexpr int kWarmupFrames = 30;
constexpr int kFrames = 400;
constexpr float kDt = 1.0f / 60;
constexpr int kVelocityIterations = 8, kPositionIterations = 1;
// How fast the bare loop turns its particle snapshot around each flower, so its quads keep moving.
constexpr float kBareTurnRadiansPerSecond = 1.5f;

float nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / static_cast<float>(1u << 24);
}

/// A round picture with soft edges in `rgb`, so blending does real work.
std::string writeRoundPicture(const std::string& path, int size, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    const float radius = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<uint8_t>(std::clamp((radius - d) / radius * 255, 0.0f, 255.0f));
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

Vec2 flowerCentre(int i) {
    // A 3 × 2 grid over the screen.
    return {kWidth * (i % 3 + 0.5f) / 3, kHeight * (i / 3 + 0.5f) / 2};
}

/// A world of kBodies dynamic sensor circles at the same start places every time.
std::unique_ptr<b2World> makeWorld(std::vector<b2Body*>& bodies) {
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    uint32_t seed = 777;
    b2CircleShape circle;
    circle.m_radius = kBallRadiusMetres;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.isSensor = true;
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(nextRandom(seed) * kWidth / kPointsPerMetre,
                         nextRandom(seed) * kHeight / kPointsPerMetre);
        b2Body* body = world->CreateBody(&def);
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    return world;
}

/// One physics step; bodies that fell below the screen start again from the top at rest, so
/// that they stay on screen and keep costing drawing time.
void stepWorld(b2World& world, const std::vector<b2Body*>& bodies) {
    world.Step(kDt, kVelocityIterations, kPositionIterations);
    for (b2Body* body : bodies) {
        const b2Vec2 p = body->GetPosition();
        if (p.y < -kBallRadiusMetres) {
            body->SetTransform(b2Vec2(p.x, (kHeight + kBallSize / 2.0f) / kPointsPerMetre), 0);
            body->SetLinearVelocity(b2Vec2(0, 0));
        }
    }
}

/// Steps its own world every frame and puts one plain sprite on each body.
class PhysicsLayer : public Node {
public:
    static Ptr<PhysicsLayer> create() { return Ptr<PhysicsLayer>(new PhysicsLayer); }

    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float dt) override {
        stepWorld(*world_, bodies_);
        for (size_t i = 0; i < bodies_.size(); ++i) {
            const b2Vec2 p = bodies_[i]->GetPosition();
            sprites_[i]->setPosition(p.x * kPointsPerMetre, p.y * kPointsPerMetre);
        }
    }
    const b2Body* firstBody() const { return bodies_.front(); }

private:
    PhysicsLayer() {
        world_ = makeWorld(bodies_);
        for (size_t i = 0; i < bodies_.size(); ++i) {
            Ptr<Sprite> sprite = Sprite::create("ball.png");
            addChild(sprite);
            sprites_.push_back(sprite);
        }
    }

    std::unique_ptr<b2World> world_;
    std::vector<b2Body*> bodies_;
    std::vector<Sprite*> sprites_;  // owned as children
};

/// Raw Box2D: the same bodies stepped the same way, nothing drawn.
class RawPhysics {
public:
    RawPhysics() { world_ = makeWorld(bodies_); }
    void frame() { stepWorld(*world_, bodies_); }
    const std::vector<b2Body*>& bodies() const { return bodies_; }

private:
    std::unique_ptr<b2World> world_;
    std::vector<b2Body*> bodies_;
};

/// A bare SDL loop: the particle quads as they were at the start (turning around their flower)
/// in one additive batch, then a ball quad on every raw Box2D body in one normal batch.
class BareQuads {
public:
    struct Quad {
        Vec2 pivot;
        float radius = 0, angle = 0, size = 0;
        SDL_Color color{};
    };

    BareQuads(const std::string& dot, const std::string& ball, std::vector<Quad> quads,
              const RawPhysics& physics)
        : quads_(std::move(quads)), physics_(physics) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        dot_ = load(dot, SDL_BLENDMODE_ADD);
        ball_ = load(ball, SDL_BLENDMODE_BLEND);
    }
    ~BareQuads() {
        SDL_DestroyTexture(dot_);
        SDL_DestroyTexture(ball_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    void frame(float dt) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        vertices_.clear();
        for (Quad& q : quads_) {
            q.angle += kBareTurnRadiansPerSecond * dt;
            const Vec2 centre{q.pivot.x + q.radius * std::cos(q.angle),
                              q.pivot.y + q.radius * std::sin(q.angle)};
            addQuad(centre, q.size, q.color);
        }
        draw(dot_);
        vertices_.clear();
        for (const b2Body* body : physics_.bodies()) {
            const b2Vec2 p = body->GetPosition();
            addQuad({p.x * kPointsPerMetre, p.y * kPointsPerMetre}, kBallSize, SDL_Color{255, 255, 255, 255});
        }
        draw(ball_);
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Texture* load(const std::string& path, SDL_BlendMode mode) {
        SDL_Surface* pixels = IMG_Load(path.c_str());
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_FreeSurface(pixels);
        return texture;
    }
    void addQuad(Vec2 centre, float size, SDL_Color color) {
        const float h = size / 2;
        const float x0 = centre.x - h, x1 = centre.x + h;
        const float top = kHeight - (centre.y + h), bottom = kHeight - (centre.y - h);
        vertices_.push_back({{x0, bottom}, color, {0, 1}});
        vertices_.push_back({{x1, bottom}, color, {1, 1}});
        vertices_.push_back({{x1, top}, color, {1, 0}});
        vertices_.push_back({{x0, top}, color, {0, 0}});
    }
    void draw(SDL_Texture* texture) {
        const int quads = static_cast<int>(vertices_.size() / 4);
        while (indices_.size() < static_cast<size_t>(quads) * 6) {
            const int base = static_cast<int>(indices_.size() / 6 * 4);
            for (int offset : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + offset);
        }
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), quads * 4, indices_.data(), quads * 6);
    }

    std::vector<Quad> quads_;
    const RawPhysics& physics_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* ball_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

}  // namespace

int main() {
    char pattern[] = "/tmp/services-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    const std::string dot = writeRoundPicture(dir + "/dot.png", kDotSize, 255, 255, 255);
    const std::string ball = writeRoundPicture(dir + "/ball.png", kBallSize, 90, 160, 255);

    FileUtils::instance().setContentRoot(dir);
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!renderer) return 1;
    Director& director = Director::instance();
    director.getOpenGLView()->setFrameSize(kWidth, kHeight);
    director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    director.setRenderer(renderer.get());

    Ptr<Scene> scene = Scene::create();
    std::vector<ParticleSystem*> flowers;
    for (int i = 0; i < kFlowers; ++i) {
        Ptr<ParticleSystem> flower = ParticleSystem::createFlower();
        // Long lives keep every particle alive once the system is full.
        flower->setLife(1000);
        flower->setLifeVar(0);
        flower->setTexture("dot.png");
        flower->setPosition(flowerCentre(i));
        scene->addChild(flower);
        flowers.push_back(flower);
    }
    Ptr<PhysicsLayer> physics = PhysicsLayer::create();
    scene->addChild(physics);
    director.runWithScene(scene);
    RawPhysics raw;

    // Fill the flowers (250 at 62.5 a second), stepping the raw world along to stay in step.
    const int fillFrames = static_cast<int>(std::ceil(kParticlesPerFlower / 62.5f * 60)) + 2;
    for (int i = 0; i < fillFrames; ++i) {
        director.tick(kDt, false);
        raw.frame();
    }
    std::vector<BareQuads::Quad> snapshot;
    for (const ParticleSystem* flower : flowers) {
        if (flower->particleCount() != kParticlesPerFlower) {
            std::printf("services_bench: a flower holds %d particles, not %d\n", flower->particleCount(),
                        kParticlesPerFlower);
            return 1;
        }
        for (const ParticleSystem::Particle& p : flower->particles()) {
            BareQuads::Quad q;
            q.pivot = flower->getPosition();
            q.radius = p.position.length();
            q.angle = std::atan2(p.position.y, p.position.x);
            q.size = p.size;
            q.color = {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a)};
            snapshot.push_back(q);
        }
    }
    BareQuads bare(dot, ball, std::move(snapshot), raw);

    using Clock = std::chrono::steady_clock;
    auto timeMs = [](auto&& fn) {
        const auto start = Clock::now();
        fn();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> engineMs, rawMs, bareMs;
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        const double e = timeMs([&] { director.tick(kDt); });
        const double r = timeMs([&] { raw.frame(); });
        const double b = timeMs([&] { bare.frame(kDt); });
        if (i < kWarmupFrames) continue;
        engineMs.push_back(e);
        rawMs.push_back(r);
        bareMs.push_back(b);
    }

    // Both worlds must have done the same steps, and every particle must still be alive.
    const b2Vec2 enginePos = physics->firstBody()->GetPosition();
    const b2Vec2 rawPos = raw.bodies().front()->GetPosition();
    if (enginePos.x != rawPos.x || enginePos.y != rawPos.y) {
        std::printf("services_bench: the engine's world and the raw world went apart\n");
        return 1;
    }
    int live = 0;
    for (const ParticleSystem* flower : flowers) live += flower->particleCount();
    if (live != kFlowers * kParticlesPerFlower) {
        std::printf("services_bench: %d particles alive, expected %d\n", live,
                    kFlowers * kParticlesPerFlower);
        return 1;
    }

    // Where the engine's time goes: its step alone (particles, physics, sprites), not drawn.
    // Raw Box2D is timed beside it again: after a software frame its caches are cold.
    std::vector<double> stepMs, rawAloneMs;
    for (int i = 0; i < kFrames; ++i) {
        stepMs.push_back(timeMs([&] { director.tick(kDt, false); }));
        rawAloneMs.push_back(timeMs([&] { raw.frame(); }));
    }

    const Stats engine = summarise(engineMs), box2d = summarise(rawMs), quads = summarise(bareMs);
    const Stats step = summarise(stepMs), rawAlone = summarise(rawAloneMs);
    std::printf("services_bench: %d particles + %d sensor bodies, %dx%d software, %d frames\n", live, kBodies,
                kWidth, kHeight, kFrames);
    std::printf("  engine frame     median %.3f ms  mean %.3f ms\n", engine.median, engine.mean);
    std::printf("  raw box2d step   median %.3f ms  mean %.3f ms\n", box2d.median, box2d.mean);
    std::printf("  bare SDL quads   median %.3f ms  mean %.3f ms\n", quads.median, quads.mean);
    std::printf("  engine / (raw box2d + bare quads) (median) %.3fx\n",
                engine.median / (box2d.median + quads.median));
    std::printf("  engine / bare quads (median)               %.3fx\n", engine.median / quads.median);
    std::printf("  without drawing: engine step median %.3f ms, raw box2d step median %.3f ms (%.3fx)\n",
                step.median, rawAlone.median, step.median / rawAlone.median);

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    unlink(dot.c_str());
    unlink(ball.c_str());
    rmdir(dir.c_str());
    return 0;
}
