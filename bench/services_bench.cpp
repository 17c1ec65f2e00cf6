// Cost of one engine frame with 1,500 live particles (six flower systems) and 150 Box2D sensor
// bodies with a physics sprite on each, stepped and drawn in software at 1024 × 768, against the
// fastest plain SDL and Box2D code doing the same visible work: raw Box2D stepping an identical
// world, and one colour- and alpha-modulated SDL_RenderCopyF per particle and per ball. Frames
// are interleaved with the order alternating; after every block both must have drawn the same
// pixels (else the bench fails). The physics step alone, without particles or drawing, is then
// timed against raw Box2D, and raw Box2D against itself to show what the arrangement is worth.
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

#include "BenchContent.h"
#include "BenchStats.h"
#include "PixelCompare.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SdlRenderer.h"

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
constexpr int kFrames = 600;
constexpr int kBlock = 50;  // frames per ratio sample
// A step alone is some 0.06 ms, and a world's step time wanders with its contacts: ten times the
// frames keep each block's median steady.
constexpr int kStepFrames = 10 * kFrames, kStepBlock = 10 * kBlock;
// Same pixels: the share of pixels allowed to differ by more than kPixelThreshold in a channel.
constexpr int kPixelThreshold = 16;
constexpr double kMaxDifferingShare = 0.001;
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
    const float radius = size / 2.0f;
    writeBenchPicture(path, size, size, eachPixel([=](int x, int y) {
        const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
        return SDL_Color{r, g, b, static_cast<uint8_t>(std::clamp((radius - d) / radius * 255, 0.0f, 255.0f))};
    }));
    return path;
}

Vec2 flowerCentre(int i) {
    // A 3 × 2 grid over the screen.
    return {kWidth * (i % 3 + 0.5f) / 3, kHeight * (i / 3 + 0.5f) / 2};
}

/// kBodies dynamic sensor circles at the same start places every time it is made.
class BallWorld {
public:
    BallWorld() : world_(b2Vec2(0, -10)) {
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
            b2Body* body = world_.CreateBody(&def);
            body->CreateFixture(&fixture);
            bodies_.push_back(body);
        }
    }
    BallWorld(const BallWorld&) = delete;
    BallWorld& operator=(const BallWorld&) = delete;

    /// One physics step; balls that fell below the screen start again from the top at rest, so
    /// that they stay on screen and keep costing drawing time.
    void step() {
        world_.Step(kDt, kVelocityIterations, kPositionIterations);
        for (b2Body* body : bodies_) {
            const b2Vec2 p = body->GetPosition();
            if (p.y < -kBallRadiusMetres) {
                body->SetTransform(b2Vec2(p.x, (kHeight + kBallSize / 2.0f) / kPointsPerMetre), 0);
                body->SetLinearVelocity(b2Vec2(0, 0));
            }
        }
    }
    const std::vector<b2Body*>& bodies() const { return bodies_; }

private:
    b2World world_;
    std::vector<b2Body*> bodies_;
};

/// Steps a world every frame, a physics sprite bound to each of its balls.
class PhysicsLayer : public Node {
public:
    static Ptr<PhysicsLayer> create(BallWorld& world) { return Ptr<PhysicsLayer>(new PhysicsLayer(world)); }

    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float) override { world_->step(); }
    /// Steps `world` from now on, the sprites bound to its balls.
    void follow(BallWorld& world) {
        world_ = &world;
        for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->setBody(world.bodies()[i]);
    }
    const BallWorld& world() const { return *world_; }

private:
    explicit PhysicsLayer(BallWorld& world) {
        for (int i = 0; i < kBodies; ++i) {
            Ptr<PhysicsSprite> sprite = PhysicsSprite::create("ball.png");
            sprite->setPTMRatio(kPointsPerMetre);
            addChild(sprite);
            sprites_.push_back(sprite);
        }
        follow(world);
    }

    BallWorld* world_ = nullptr;
    std::vector<PhysicsSprite*> sprites_;  // owned as children
};

/// Two identical worlds, each stepped once a frame: the engine's layer steps one and raw Box2D
/// the other. Where a world happens to lie in memory moves its step by a few per cent (stepped
/// straight from this loop, the engine's world once took 1.05x the raw one's time), so the worlds
/// trade sides every other frame and neither side keeps the luckier one.
class TwinWorlds {
public:
    /// Binds `layer` to the engine's world.
    void attach(PhysicsLayer& layer) {
        layer_ = &layer;
        layer.follow(engineWorld());
    }
    BallWorld& engineWorld() { return engineHasFirst_ ? first_ : second_; }
    BallWorld& rawWorld() { return engineHasFirst_ ? second_ : first_; }
    /// The raw side: one step of its world.
    void rawFrame() { rawWorld().step(); }
    void trade() {
        engineHasFirst_ = !engineHasFirst_;
        if (layer_) layer_->follow(engineWorld());
    }
    /// Both worlds have taken the same steps: every ball at the same place in each.
    bool inStep() const {
        for (size_t i = 0; i < first_.bodies().size(); ++i) {
            const b2Vec2 a = first_.bodies()[i]->GetPosition(), b = second_.bodies()[i]->GetPosition();
            if (a.x != b.x || a.y != b.y) return false;
        }
        return true;
    }

private:
    BallWorld first_, second_;
    bool engineHasFirst_ = true;
    PhysicsLayer* layer_ = nullptr;
};

/// The plain SDL loop: the particles as they were at the start (turning around their flower),
/// each one modulated copy added to the frame, then a blended copy of the ball on every raw
/// Box2D body.
class BareQuads {
public:
    struct Quad {
        Vec2 centre;  // pixels, y down
        float size = 0;
        SDL_Color color{};
    };
    struct Turning {
        Vec2 pivot;  // design points
        float radius = 0, angle = 0, size = 0;
        SDL_Color color{};
    };

    BareQuads(const std::string& dot, const std::string& ball, std::vector<Turning> particles,
              TwinWorlds& worlds)
        : particles_(std::move(particles)), worlds_(worlds) {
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

    /// Turns the particles on by `dt` seconds and draws them and the raw world's balls.
    void frame(float dt) {
        dots_.clear();
        for (Turning& t : particles_) {
            t.angle += kBareTurnRadiansPerSecond * dt;
            dots_.push_back({{t.pivot.x + t.radius * std::cos(t.angle),
                              kHeight - t.pivot.y - t.radius * std::sin(t.angle)},
                             t.size,
                             t.color});
        }
        balls_.clear();
        for (const b2Body* body : worlds_.rawWorld().bodies()) balls_.push_back(ballAt(body->GetPosition()));
        draw(dots_, balls_);
    }

    /// Draws `dots` added to the frame, then `balls` blended over them.
    void draw(const std::vector<Quad>& dots, const std::vector<Quad>& balls) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Quad& q : dots) copy(dot_, q);
        for (const Quad& q : balls) copy(ball_, q);
        SDL_RenderFlush(renderer_);
    }

    /// A ball on a body at `metres`.
    static Quad ballAt(b2Vec2 metres) {
        return {{metres.x * kPointsPerMetre, kHeight - metres.y * kPointsPerMetre},
                kBallSize,
                {255, 255, 255, 255}};
    }

    const SDL_Surface* pixels() const { return surface_; }

private:
    SDL_Texture* load(const std::string& path, SDL_BlendMode mode) {
        SDL_Surface* pixels = IMG_Load(path.c_str());
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_FreeSurface(pixels);
        return texture;
    }
    void copy(SDL_Texture* texture, const Quad& q) {
        const SDL_FRect dst{q.centre.x - q.size / 2, q.centre.y - q.size / 2, q.size, q.size};
        SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(texture, q.color.a);
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    }

    std::vector<Turning> particles_;
    TwinWorlds& worlds_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* ball_ = nullptr;
    std::vector<Quad> dots_, balls_;
};

uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

SDL_Color colourOf(const ParticleSystem::Particle& p) {
    return {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a)};
}

/// The engine's particles where it draws them, for the baseline to draw the same frame.
std::vector<BareQuads::Quad> dotsOf(const std::vector<ParticleSystem*>& flowers) {
    std::vector<BareQuads::Quad> dots;
    for (const ParticleSystem* flower : flowers) {
        const Vec2 pivot = flower->getPosition();
        for (const ParticleSystem::Particle& p : flower->particles()) {
            dots.push_back({{pivot.x + p.position.x, kHeight - pivot.y - p.position.y}, p.size, colourOf(p)});
        }
    }
    return dots;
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
    TwinWorlds worlds;
    Ptr<PhysicsLayer> physics = PhysicsLayer::create(worlds.engineWorld());
    worlds.attach(*physics);
    scene->addChild(physics);
    director.runWithScene(scene);

    // Fill the flowers (250 at 62.5 a second), stepping the raw world along to stay in step.
    const int fillFrames = static_cast<int>(std::ceil(kParticlesPerFlower / 62.5f * 60)) + 2;
    for (int i = 0; i < fillFrames; ++i) {
        director.tick(kDt, false);
        worlds.rawFrame();
    }
    std::vector<BareQuads::Turning> snapshot;
    for (const ParticleSystem* flower : flowers) {
        if (flower->particleCount() != kParticlesPerFlower) {
            std::printf("services_bench: a flower holds %d particles, not %d\n", flower->particleCount(),
                        kParticlesPerFlower);
            return 1;
        }
        for (const ParticleSystem::Particle& p : flower->particles()) {
            snapshot.push_back({flower->getPosition(), p.position.length(),
                                std::atan2(p.position.y, p.position.x), p.size, colourOf(p)});
        }
    }
    BareQuads bare(dot, ball, std::move(snapshot), worlds);

    // One frame of each side, after kWarmupFrames untimed. The worlds trade sides every other
    // frame and the order turns every other frame, offset, so each side meets each world first
    // and second alike. Whichever runs second finds caches and branch predictors warmed.
    auto timeFrame = [&](int i, auto&& engineSide, auto&& rawSide, std::vector<double>& engineSideMs,
                         std::vector<double>& rawSideMs) {
        if (i % 2 == 1) worlds.trade();
        double e = 0, r = 0;
        if (i % 4 < 2) {
            e = timeMs(engineSide);
            r = timeMs(rawSide);
        } else {
            r = timeMs(rawSide);
            e = timeMs(engineSide);
        }
        if (i < kWarmupFrames) return false;
        engineSideMs.push_back(e);
        rawSideMs.push_back(r);
        return true;
    };
    std::vector<double> engineMs, baselineMs;
    PixelDifference worst{0, 0, 0};
    auto baselineFrame = [&] {
        worlds.rawFrame();
        bare.frame(kDt);
    };
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        if (!timeFrame(
                i, [&] { director.tick(kDt); }, baselineFrame, engineMs, baselineMs))
            continue;
        if ((i - kWarmupFrames) % kBlock == kBlock - 1) {
            // Same pixels: the baseline draws the engine's particles and balls where the engine has them.
            std::vector<BareQuads::Quad> balls;
            for (const b2Body* body : physics->world().bodies())
                balls.push_back(BareQuads::ballAt(body->GetPosition()));
            bare.draw(dotsOf(flowers), balls);
            const PixelDifference d =
                comparePixels(renderer->offscreenSurface(), bare.pixels(), kPixelThreshold);
            if (d.share >= worst.share) worst = d;
        }
    }

    // Both worlds must have done the same steps, and every particle must still be alive.
    if (!worlds.inStep()) {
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

    // The physics step alone: the flowers go, and a tick without drawing is the scheduler and the
    // world's step (the sprites read their bodies only when drawn). Raw Box2D steps the twin world.
    for (ParticleSystem* flower : flowers) flower->removeFromParent();
    std::vector<double> stepMs, rawStepMs, sameStepMs, rawAgainMs;
    for (int i = 0; i < kWarmupFrames + kStepFrames; ++i)
        timeFrame(
            i, [&] { director.tick(kDt, false); }, [&] { worlds.rawFrame(); }, stepMs, rawStepMs);
    // The same timing with raw Box2D on both sides shows what the arrangement itself is worth.
    for (int i = 0; i < kWarmupFrames + kStepFrames; ++i)
        timeFrame(
            i, [&] { worlds.engineWorld().step(); }, [&] { worlds.rawFrame(); }, sameStepMs, rawAgainMs);
    if (!worlds.inStep()) {
        std::printf("services_bench: the engine's world and the raw world went apart while stepping alone\n");
        return 1;
    }

    const Stats engine = summarise(engineMs), baseline = summarise(baselineMs);
    const Stats step = summarise(stepMs), rawStep = summarise(rawStepMs);
    const RatioSpread frameRatio = ratioSpread(engineMs, baselineMs, kBlock);
    const RatioSpread stepRatio = ratioSpread(stepMs, rawStepMs, kStepBlock);
    const RatioSpread sameRatio = ratioSpread(sameStepMs, rawAgainMs, kStepBlock);
    std::printf(
        "services_bench: %d particles + %d sensor bodies, %dx%d software, %d frames in blocks of %d, order "
        "alternating\n",
        live, kBodies, kWidth, kHeight, kFrames, kBlock);
    std::printf(
        "  baseline: raw Box2D step, then plain SDL: one colour- and alpha-modulated SDL_RenderCopyF per\n"
        "  particle (added) and per ball (blended)\n");
    std::printf("  engine frame    median %.3f ms  mean %.3f ms\n", engine.median, engine.mean);
    std::printf("  baseline frame  median %.3f ms  mean %.3f ms\n", baseline.median, baseline.mean);
    std::printf("  ratio engine / baseline  %.3fx (blocks %.3fx to %.3fx; goal <= 1.1x)\n", frameRatio.median,
                frameRatio.low, frameRatio.high);
    std::printf("  pixels differing by more than %d: at most %.3f %% (largest difference %d)\n",
                kPixelThreshold, worst.share * 100, worst.largest);
    std::printf(
        "  physics alone, %d frames in blocks of %d: engine tick median %.4f ms, raw Box2D step median %.4f "
        "ms\n",
        kStepFrames, kStepBlock, step.median, rawStep.median);
    std::printf("  ratio engine / raw Box2D  %.3fx (blocks %.3fx to %.3fx; goal <= 1.05x)\n",
                stepRatio.median, stepRatio.low, stepRatio.high);
    std::printf("  raw Box2D on both sides, timed the same way: %.3fx (blocks %.3fx to %.3fx)\n",
                sameRatio.median, sameRatio.low, sameRatio.high);
    const bool samePixels = worst.share <= kMaxDifferingShare;
    if (!samePixels) {
        std::printf("services_bench: the engine and the baseline drew different pictures (over %.3f %%)\n",
                    kMaxDifferingShare * 100);
    }

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    unlink(dot.c_str());
    unlink(ball.c_str());
    rmdir(dir.c_str());
    return samePixels ? 0 : 1;
}
