/*
 * Advances particle systems frame by frame on a test scene and checks how many particles live, how
 * they move and look, and what they draw. A typical test configures a system, adds it to the
 * scene, runs some 1/60 s frames and reads the particles back; the expected counts follow from
 * rate, life and number of frames. Drawing tests also give the director a renderer, either one
 * that records draw calls or an SDL offscreen one, and then ask for a frame. The fixture fixes the
 * random seed, captures log lines and detaches the renderer afterwards.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Particle = ParticleSystem::Particle;

/// Keeps every draw call of a frame, in pixels of a 1024 × 768 output.
class RecordingRenderer : public Renderer {
public:
    // One drawTriangles call. The vertices are copied so that they can be examined after the call
    // has returned; the texture is a plain pointer and is not kept alive.
    struct Call {
        Texture2D* texture = nullptr;
        std::vector<Vertex> vertices;
        int indexCount = 0;
        BlendMode blend = BlendMode::Normal;
    };

    Size outputSize() const override { return {1024, 768}; }
    // Clearing here means `calls` holds the latest frame alone, so an empty list after drawFrame
    // says that frame drew nothing. References into the list do not survive the next frame.
    void beginFrame() override { calls.clear(); }
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override {
        calls.push_back({texture, std::vector<Vertex>(vertices, vertices + vertexCount), indexCount, blend});
    }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    std::vector<Call> calls;
};

/// A system of `total` particles all born on the first frame, living `life` s, with no motion
/// unless the caller adds some.
Ptr<ParticleSystem> burstAtOrigin(int total, float life) {
    Ptr<ParticleSystem> p = ParticleSystem::create(total);
    p->setPosition(0, 0);
    // Rate is per second and a frame lasts 1/60 s, so this emits the whole total in one frame: for
    // 20 particles, 1200 a second is 20 a frame. Callers wanting a slower flow set the rate again
    // afterwards.
    p->setEmissionRate(total * 60.0f);
    p->setLife(life);
    p->setStartSize(10);
    // This special value makes a particle end at the size it was born with, so size stays constant
    // unless a test sets another end size.
    p->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    return p;
}

// Tells whether any pixel has a nonzero value in its first three bytes; the fourth is ignored, so
// an opaque black picture counts as unlit.
bool anyLitPixel(SdlRenderer& renderer) {
    // SDL queues draw commands, so without the flush the surface could still lack the latest
    // drawing.
    SDL_RenderFlush(renderer.sdlRenderer());
    const SDL_Surface* s = renderer.offscreenSurface();
    for (int y = 0; y < s->h; ++y) {
        // Rows are `pitch` bytes apart, which may be more than width times 4, so the row start
        // cannot be computed from the width.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4] || row[x * 4 + 1] || row[x * 4 + 2]) return true;
        }
    }
    return false;
}

}  // namespace

// Fixture for all particle tests. Systems must be created after SetUp to draw from the fixed seed,
// and messages logged during a test collect in `logLines`.
class ParticleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ParticleSystem::setDefaultSeed(1);
        // The sink captures this fixture, so TearDown has to replace it before the object goes
        // away.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The renderers are locals of the test bodies and are already destroyed here, so the
        // director must drop its pointer before the base teardown runs.
        Director::instance().setRenderer(nullptr);
        EngineTest::TearDown();
        setLogSink({});
    }

    std::vector<std::string> logLines;
};

// --- presets ----------------------------------------------------------------------------------

TEST_F(ParticleTest, FlowerPresetHasTheClassicValues) {
    Ptr<ParticleSystem> p = ParticleSystem::createFlower();
    struct Value {
        const char* name;
        float actual, expected;
    };
    // The rate is the total divided by the life, 250 / 4 = 62.5 a second, and the position is the
    // middle of a 1024 × 768 stage.
    const Value values[] = {
        {"total", static_cast<float>(p->getTotalParticles()), 250},
        {"duration", p->getDuration(), ParticleSystem::kDurationInfinity},
        {"gravity x", p->getGravity().x, 0},
        {"gravity y", p->getGravity().y, 0},
        {"speed", p->getSpeed(), 80},
        {"speed var", p->getSpeedVar(), 10},
        {"radial", p->getRadialAccel(), -60},
        {"radial var", p->getRadialAccelVar(), 0},
        {"tangential", p->getTangentialAccel(), 15},
        {"tangential var", p->getTangentialAccelVar(), 0},
        {"angle", p->getAngle(), 90},
        {"angle var", p->getAngleVar(), 360},
        {"life", p->getLife(), 4},
        {"life var", p->getLifeVar(), 1},
        {"start size", p->getStartSize(), 30},
        {"start size var", p->getStartSizeVar(), 10},
        {"end size", p->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize},
        {"emission rate", p->getEmissionRate(), 62.5f},
        {"position x", p->getPositionX(), 512},
        {"position y", p->getPositionY(), 384},
        {"source x", p->getSourcePosition().x, 0},
        {"source y", p->getSourcePosition().y, 0},
        {"additive", p->isBlendAdditive() ? 1.0f : 0.0f, 1},
        {"auto remove", p->isAutoRemoveOnFinish() ? 1.0f : 0.0f, 0},
    };
    // Exact comparison works because these values, 62.5 included, have exact float
    // representations.
    for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
    EXPECT_EQ(p->getStartColor(), (Color4F{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(p->getStartColorVar(), (Color4F{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(p->getEndColor(), (Color4F{0, 0, 0, 1}));
    EXPECT_EQ(p->getEndColorVar(), (Color4F{0, 0, 0, 0}));
    EXPECT_STREQ(p->typeName(), "Particles");
}

// --- emission ---------------------------------------------------------------------------------

TEST_F(ParticleTest, EmissionFillsAtItsRateAndNeverExceedsTheTotal) {
    struct Case {
        const char* name;
        float rate;
        int total;
        float life;
        double seconds;
        int expected;
        int tolerance;
    };
    // 62.5 a second for 1 s gives 62 whole particles; 10 a second for 2 s would give 20 but stops
    // at 5; 120 a second living 0.5 s settles at 60; 7 a second for 3 s gives 21, though a single
    // frame earns just 7/60 of a particle. The fraction therefore has to carry over between
    // frames. A life of 100 s keeps deaths out of the count.
    const Case cases[] = {
        {"flower rate for a second", 62.5f, 250, 100, 1, 62, 1},
        {"capped by the total", 10, 5, 100, 2, 5, 0},
        {"steady state is rate times life", 120, 1000, 0.5f, 3, 60, 2},
        {"slower than the frame rate", 7, 100, 100, 3, 21, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ParticleSystem> p = ParticleSystem::create(c.total);
        p->setEmissionRate(c.rate);
        p->setLife(c.life);
        scene->addChild(p);
        const int frameCount = static_cast<int>(std::lround(c.seconds * 60));
        for (int i = 0; i < frameCount; ++i) {
            frames(1);
            // Checked on every frame, because a short overshoot could be gone again by the last
            // one.
            ASSERT_LE(p->particleCount(), c.total) << "frame " << i;
        }
        EXPECT_NEAR(p->particleCount(), c.expected, c.tolerance);
        // Empties the scene so the next case starts without this system.
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, FlowerStaysAtItsTotalOnceFull) {
    Ptr<ParticleSystem> p = ParticleSystem::createFlower();
    scene->addChild(p);
    int most = 0;
    // Twelve seconds is three average lives. At 62.5 a second the system needs about 4 s to reach
    // 250, close to the average life of 4 ± 1 s, so it keeps working right at its limit.
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        most = std::max(most, p->particleCount());
        ASSERT_LE(p->particleCount(), 250);
    }
    // The limit must actually be reached, otherwise the check inside the loop would prove little.
    EXPECT_EQ(most, 250);
    // Places freed by dying particles refill at the emission rate, so a few may be vacant at any
    // moment.
    EXPECT_GT(p->particleCount(), 240);
}

TEST_F(ParticleTest, FullSystemDoesNotBurstWhenItsParticlesDie) {
    // 10 a frame; lives chosen so that both frames' particles die together at frame 30, leaving
    // 20 free places that must fill at the rate, not at once.
    Ptr<ParticleSystem> p = ParticleSystem::create(20);
    p->setEmissionRate(600);
    // Particles born in frame 1 get 30 frames to live.
    p->setLife(30 / 60.0f);
    scene->addChild(p);
    frames(1);
    // Life is fixed at birth, so this affects the second batch alone: born one frame later with
    // one frame less to live, it expires together with the first.
    p->setLife(29 / 60.0f);
    int previous = p->particleCount(), fewest = 20;
    for (int i = 2; i <= 60; ++i) {
        frames(1);
        // Emission time saved up while the system was full would show here as a jump of up to 20
        // in one frame.
        EXPECT_LE(p->particleCount() - previous, 10) << "frame " << i;
        previous = p->particleCount();
        // The filling phase is left out, so `fewest` measures the die-off in the middle of the
        // run.
        if (i > 20) fewest = std::min(fewest, previous);
    }
    // Guards the setup: had the batches died in different frames, there would never be 20 free
    // places and the growth check would pass for the wrong reason.
    EXPECT_EQ(fewest, 0) << "the particles did not die together";
}

TEST_F(ParticleTest, TimedSystemStopsEmittingAndAutoRemoveWaitsForTheLastParticle) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto remove" : "kept");
        // This pointer keeps the system alive after it removes itself from the scene, so the loop
        // can go on reading it.
        Ptr<ParticleSystem> p = ParticleSystem::createExplosion();
        p->setAutoRemoveOnFinish(autoRemove);
        scene->addChild(p);
        int previous = 0;
        int stoppedAtFrame = -1, emptyAtFrame = -1, removedAtFrame = -1;
        for (int i = 1; i <= 60 * 4; ++i) {
            frames(1);
            ASSERT_LE(p->particleCount(), 350);
            if (!p->isActive() && stoppedAtFrame < 0) stoppedAtFrame = i;
            // The frame in which the system stops may still have emitted, so comparison starts one
            // frame later. From then on the count may fall or stay, but not rise.
            if (stoppedAtFrame >= 0 && stoppedAtFrame < i) {
                ASSERT_LE(p->particleCount(), previous) << "emitted after stopping, frame " << i;
            }
            // Recorded on the change from some particles to none, so the empty state before the
            // first birth does not count.
            if (p->particleCount() == 0 && previous > 0) emptyAtFrame = i;
            if (!p->getParent() && removedAtFrame < 0) removedAtFrame = i;
            if (p->getParent() == nullptr) {
                ASSERT_EQ(p->particleCount(), 0) << "removed with particles alive";
            }
            previous = p->particleCount();
        }
        // 0.1 s at 1/60 s a frame.
        EXPECT_GE(stoppedAtFrame, 6);
        // 0.1 s is 6 frames; the seventh allows for the sum of float frame times falling just
        // short of the duration.
        EXPECT_LE(stoppedAtFrame, 7);
        // Life 2 ± 0.5 s.
        EXPECT_GE(emptyAtFrame, 60 * 2);
        // The longest life is 2.5 s, or 150 frames. A particle born in the last emitting frame, at
        // most the seventh, starts that much later, and the eighth is for rounding.
        EXPECT_LE(emptyAtFrame, 60 * 2.5 + 8);
        if (autoRemove) {
            // Removal belongs to the same frame as the last death, neither before it nor a frame
            // later.
            EXPECT_EQ(removedAtFrame, emptyAtFrame);
            EXPECT_EQ(scene->getChildrenCount(), 0u);
        } else {
            EXPECT_EQ(removedAtFrame, -1);
            p->removeFromParent();
        }
    }
}

TEST_F(ParticleTest, ResetStartsAnewAndStopLetsParticlesPlayOut) {
    Ptr<ParticleSystem> p = burstAtOrigin(30, 1);
    // Replaces the burst rate with one particle a frame, so counts equal frames until the total of
    // 30 or the life of 60 frames is reached.
    p->setEmissionRate(60);
    scene->addChild(p);
    frames(20);
    EXPECT_EQ(p->particleCount(), 20);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // At frame 65 those born in frames 1..6 have lived their 60 frames; nothing new came.
    frames(45);
    // 20 were born and the 6 oldest are gone, leaving 14; one either way covers rounding of the
    // life.
    EXPECT_NEAR(p->particleCount(), 14, 1);

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0);
    frames(5);
    // Exactly one a frame again, so neither old particles nor saved-up emission time survive the
    // reset.
    EXPECT_EQ(p->particleCount(), 5);
}

// --- removal and the stage -----------------------------------------------------------------

TEST_F(ParticleTest, RemovingTheEmitterTakesItsParticlesAtOnce) {
    // One way of taking the emitter off the scene. Each must make its particles disappear from the
    // next drawn frame.
    struct Case {
        const char* name;
        std::function<void(ParticleSystem*)> remove;
    };
    const Case cases[] = {
        {"between frames", [](ParticleSystem* p) { p->removeFromParent(); }},
        {"without cleanup", [](ParticleSystem* p) { p->removeFromParent(false); }},
        {"by a timer during a frame",
         [this](ParticleSystem* p) {
             // The timer's lambda outlives this call's argument, so it captures an owning pointer.
             // That extra reference has to be gone once the timer has fired, which the reference
             // count at the end of the case confirms.
             Ptr<ParticleSystem> keep(p);
             // With a delay of 0 the timer fires within the next frame, so the removal happens
             // while the scheduler is running.
             scene->scheduleOnce([keep](float) { keep->removeFromParent(); }, 0, "remove");
             frames(1);
         }},
        {"together with its parent", [this](ParticleSystem* p) { scene->removeAllChildren(); }},
    };
    RecordingRenderer out;
    Director::instance().setRenderer(&out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ParticleSystem> p = ParticleSystem::createFlower();
        scene->addChild(p);
        frames(60);
        Director::instance().drawFrame();
        ASSERT_EQ(out.calls.size(), 1u);
        // Proves the emitter was drawing before removal, with four vertices per particle.
        EXPECT_EQ(out.calls[0].vertices.size(), static_cast<size_t>(p->particleCount()) * 4);

        c.remove(p);
        // Frames after the removal give a leftover update a chance to run, so the checks below
        // would notice it.
        frames(2);
        Director::instance().drawFrame();
        EXPECT_TRUE(out.calls.empty());
        // Nothing else (a scheduler entry) keeps the removed emitter alive.
        EXPECT_EQ(p->referenceCount(), 1);
    }
}

TEST_F(ParticleTest, EmitterOffStageDoesNotSimulate) {
    Ptr<ParticleSystem> p = ParticleSystem::createFlower();
    // Creating a system must not start it; being on the running scene does.
    frames(60);
    EXPECT_EQ(p->particleCount(), 0) << "never added";

    Ptr<Node> offStage = Node::create();
    // Having a parent is not enough either, since this node is outside the scene.
    offStage->addChild(p);
    frames(60);
    EXPECT_EQ(p->particleCount(), 0) << "under a node that is not on stage";

    offStage->removeChild(p);
    scene->addChild(p);
    frames(60);
    const int onStage = p->particleCount();
    // 62, the count of a fresh one-second run, shows that the 120 frames spent off stage were not
    // made up for.
    EXPECT_NEAR(onStage, 62, 1);

    // A copy, because the system's own list changes as it is simulated.
    const std::vector<Particle> before = p->particles();
    p->removeFromParent(false);
    frames(60);
    ASSERT_EQ(p->particleCount(), onStage) << "taken off stage";
    // Exact equality: off stage the particles freeze, rather than age or drift.
    EXPECT_EQ(p->particles()[0].position, before[0].position);

    scene->addChild(p);
    frames(60);
    // Simulation resumes where it stopped: two seconds on stage at 62.5 a second make 125, and
    // with lives of at least 3 s none has died.
    EXPECT_NEAR(p->particleCount(), 125, 1) << "back on stage";
}

// --- randomness ---------------------------------------------------------------------------------

TEST_F(ParticleTest, SameSeedRepeatsTheParticlesAndLeavesTheLibraryGeneratorsAlone) {
    // Resets the default seed, runs two systems side by side for 120 frames and returns the
    // positions of both. The seed must be set before they are created, and both are removed so
    // that the next run starts with an empty scene.
    auto positionsAfterTwoSeconds = [this](uint64_t seed) {
        ParticleSystem::setDefaultSeed(seed);
        Ptr<ParticleSystem> first = ParticleSystem::createFlower();
        Ptr<ParticleSystem> second = ParticleSystem::createFlower();
        scene->addChild(first);
        scene->addChild(second);
        frames(120);
        std::vector<std::vector<Vec2>> positions(2);
        for (const Particle& p : first->particles()) positions[0].push_back(p.position);
        for (const Particle& p : second->particles()) positions[1].push_back(p.position);
        first->removeFromParent();
        second->removeFromParent();
        return positions;
    };
    srand48(5);
    srand(5);
    // Takes the first number of each library generator and then seeds them again. If the particle
    // code drew from or reseeded either one, the draws at the end of the test would differ.
    const long expectedLrand = lrand48();
    const int expectedRand = rand();
    srand48(5);
    srand(5);

    const auto a = positionsAfterTwoSeconds(42);
    const auto b = positionsAfterTwoSeconds(42);
    const auto c = positionsAfterTwoSeconds(43);
    ASSERT_FALSE(a[0].empty());
    // Compares floats exactly, so a repeated seed must reproduce every position bit for bit, apart
    // from the sign of zero.
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0], c[0]);
    // Systems sharing a default seed must still get different sequences, or two flowers side by
    // side would look identical.
    EXPECT_NE(a[0], a[1]) << "two systems of one run draw the same numbers";

    EXPECT_EQ(lrand48(), expectedLrand);
    EXPECT_EQ(rand(), expectedRand);
}

// --- motion, size, colour -----------------------------------------------------------------------

TEST_F(ParticleTest, MotionFollowsAngleGravityAndAccelerations) {
    // A motion setup and a check that receives the same particle before and after ten frames.
    // `posVar` spreads the birth places, which the radial and tangential cases need: at the source
    // itself there is no direction to push along.
    struct Case {
        const char* name;
        float angle, speed;
        Vec2 gravity;
        float radial, tangential;
        Vec2 posVar;
        std::function<void(const Particle& before, const Particle& after)> check;
    };
    // Ten frames are 1/6 s. A speed of 50 covers about 8.3 units and gravity of 600 from rest
    // about ½ · 600 / 36 = 8.3, so both clear the margin of 5.
    const Case cases[] = {
        // clang-format off
        {"angle 90 goes up", 90, 50, {}, 0, 0, {},
         [](const Particle& b, const Particle& a) {
             EXPECT_GT(a.position.y, b.position.y + 5);
             EXPECT_NEAR(a.position.x, b.position.x, 1e-3);
         }},
        {"angle 0 goes right", 0, 50, {}, 0, 0, {},
         [](const Particle& b, const Particle& a) {
             EXPECT_GT(a.position.x, b.position.x + 5);
             EXPECT_NEAR(a.position.y, b.position.y, 1e-3);
         }},
        {"angle 180 goes left", 180, 50, {}, 0, 0, {},
         [](const Particle& b, const Particle& a) { EXPECT_LT(a.position.x, b.position.x - 5); }},
        {"angle -90 goes down", -90, 50, {}, 0, 0, {},
         [](const Particle& b, const Particle& a) { EXPECT_LT(a.position.y, b.position.y - 5); }},
        {"gravity pulls down from rest", 0, 0, {0, -600}, 0, 0, {},
         [](const Particle& b, const Particle& a) {
             EXPECT_LT(a.position.y, b.position.y - 5);
             EXPECT_LT(a.velocity.y, b.velocity.y);
             EXPECT_EQ(a.position.x, b.position.x);
         }},
        {"positive radial pushes away from the source", 0, 0, {}, 100, 0, {10, 0},
         [](const Particle& b, const Particle& a) {
             EXPECT_GT(std::fabs(a.position.x), std::fabs(b.position.x));
             EXPECT_EQ(a.position.y, 0);
         }},
        {"negative radial pulls towards the source", 0, 0, {}, -100, 0, {10, 0},
         [](const Particle& b, const Particle& a) {
             // A pull of 100 moves a resting particle about 1.4 units in 1/6 s, so one born 2 or
             // more away cannot cross the source.
             if (std::fabs(b.position.x) < 2) return;  // might have passed through it
             EXPECT_LT(std::fabs(a.position.x), std::fabs(b.position.x));
         }},
        {"tangential turns counter-clockwise around the source", 0, 0, {}, 0, 100, {10, 0},
         [](const Particle& b, const Particle& a) {
             // Right beside the source the direction changes strongly with the slightest move, so
             // the sign would say little.
             if (std::fabs(b.position.x) < 0.1f) return;
             // Counter-clockwise means up for a particle born on the right and down for one on the
             // left; y and birth x then share a sign and their product is positive in both cases.
             EXPECT_GT(a.position.y * b.position.x, 0) << "born at x " << b.position.x;
         }},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ParticleSystem> p = burstAtOrigin(20, 100);
        p->setAngle(c.angle);
        p->setSpeed(c.speed);
        p->setGravity(c.gravity);
        p->setRadialAccel(c.radial);
        p->setTangentialAccel(c.tangential);
        p->setPosVar(c.posVar);
        scene->addChild(p);
        frames(1);
        const std::vector<Particle> before = p->particles();
        // All 20 must be born in the first frame, or the index comparison below would miss some.
        ASSERT_EQ(before.size(), 20u);
        frames(10);
        ASSERT_EQ(p->particleCount(), 20);
        // Matching by index holds because nothing dies within a life of 100 s and a full system
        // adds nothing.
        for (size_t i = 0; i < before.size(); ++i) c.check(before[i], p->particles()[i]);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, SizeAndColourGoFromStartToEndOverTheLife) {
    struct Case {
        const char* name;
        float startSize, endSize;
        float expectedSizeAtHalfLife;
    };
    const Case cases[] = {
        {"end size equal to start", 20, ParticleSystem::kStartSizeEqualToEndSize, 20},
        {"shrinks to nothing", 20, 0, 10},
        {"grows", 20, 60, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One particle living 2 s, so the 60 frames below take it to half its life.
        Ptr<ParticleSystem> p = burstAtOrigin(1, 2);
        p->setStartSize(c.startSize);
        p->setEndSize(c.endSize);
        p->setStartColor({1, 0, 0, 1});
        p->setEndColor({0, 0, 1, 0});
        scene->addChild(p);
        frames(60);
        ASSERT_EQ(p->particleCount(), 1);
        const Particle& half = p->particles()[0];
        // Halfway is the mean of both ends: 20 to 0 gives 10, 20 to 60 gives 40. Growing by 40
        // over 120 frames is 0.33 a frame, so a tolerance of 0.01 also requires a particle to age
        // in the frame of its birth.
        EXPECT_NEAR(half.size, c.expectedSizeAtHalfLife, 0.01);
        EXPECT_NEAR(half.color.r, 0.5f, 0.01);
        EXPECT_NEAR(half.color.g, 0, 0.01);
        EXPECT_NEAR(half.color.b, 0.5f, 0.01);
        EXPECT_NEAR(half.color.a, 0.5f, 0.01);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, EndSizeEqualToStartKeepsEverySizeWhileVariancesSpreadThem) {
    Ptr<ParticleSystem> p = burstAtOrigin(50, 100);
    p->setStartSize(20);
    p->setStartSizeVar(10);
    scene->addChild(p);
    frames(1);
    const std::vector<Particle> before = p->particles();
    frames(120);
    float smallest = 100, largest = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        // Exact equality, since a size that does not change must not pick up rounding errors over
        // 120 frames.
        EXPECT_EQ(p->particles()[i].size, before[i].size);
        smallest = std::min(smallest, before[i].size);
        largest = std::max(largest, before[i].size);
    }
    // 20 ± 10 bounds the sizes to 10 and 30.
    EXPECT_GE(smallest, 10);
    EXPECT_LE(largest, 30);
    EXPECT_GT(largest - smallest, 10) << "the variance did not spread the sizes";
}

TEST_F(ParticleTest, SizesAndColoursStayInRangeWhateverTheVariances) {
    // These variances exceed what the base values allow: a start size of 2 ± 20 could reach -18,
    // and a red of 0.9 ± 0.5 could reach 1.4. Drawn values therefore have to be limited before
    // they are used.
    Ptr<ParticleSystem> p = burstAtOrigin(200, 1);
    p->setLifeVar(0.5f);
    p->setStartSize(2);
    p->setStartSizeVar(20);
    p->setEndSize(3);
    p->setEndSizeVar(20);
    p->setStartColor({0.9f, 0.1f, 0.5f, 0.9f});
    p->setStartColorVar({0.5f, 0.5f, 0.8f, 0.5f});
    p->setEndColor({0.1f, 0.9f, 0.5f, 0.1f});
    p->setEndColorVar({0.5f, 0.5f, 0.8f, 0.5f});
    // Spreads the births over a second, so the 120 frames see particles at many ages, including
    // their last moments.
    p->setEmissionRate(200);
    scene->addChild(p);
    bool sawZeroSize = false;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        for (const Particle& q : p->particles()) {
            ASSERT_GE(q.size, 0);
            sawZeroSize |= q.size == 0;
            for (float channel : {q.color.r, q.color.g, q.color.b, q.color.a}) {
                // The small margin is for rounding as colours move step by step towards their end
                // value; sizes get none and must not go below zero.
                ASSERT_GE(channel, -1e-4f);
                ASSERT_LE(channel, 1 + 1e-4f);
            }
        }
    }
    // Shows that some size really hit the lower limit, so the range checks were put to the test.
    EXPECT_TRUE(sawZeroSize);
}

// --- drawing ------------------------------------------------------------------------------------

TEST_F(ParticleTest, DrawsOneBatchOfQuadsThroughTheNodeTransform) {
    // A node transform and the square it should produce on screen. Source and node position have y
    // pointing up, the expected centre has y pointing down.
    struct Case {
        const char* name;
        float scale;
        Vec2 nodePosition;
        Vec2 source;
        Vec2 expectedCentre;  // pixels, y down
        float expectedSide;
    };
    // In the last case the source is scaled with the node: x is 100 + 2 · 20 = 140, y is 100 + 2 ·
    // 10 = 120 from the bottom, so 768 - 120 from the top. A size of 10 becomes 20.
    const Case cases[] = {
        {"plain", 1, {512, 384}, {0, 0}, {512, 384}, 10},
        {"scaled by three", 3, {512, 384}, {0, 0}, {512, 384}, 30},
        {"source inside the node, scaled", 2, {100, 100}, {20, 10}, {140, 768 - 120}, 20},
    };
    RecordingRenderer out;
    Director::instance().setRenderer(&out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ParticleSystem> p = burstAtOrigin(1, 100);
        p->setSourcePosition(c.source);
        scene->addChild(p);
        frames(1);
        // Particles belong to the node: moving it afterwards moves them.
        p->setPosition(c.nodePosition);
        p->setScale(c.scale);
        Director::instance().drawFrame();
        ASSERT_EQ(out.calls.size(), 1u);
        const RecordingRenderer::Call& call = out.calls[0];
        ASSERT_EQ(call.vertices.size(), 4u);
        EXPECT_EQ(call.indexCount, 6);
        EXPECT_EQ(call.blend, BlendMode::Normal);
        // The extremes over all four corners give centre and side without relying on vertex order.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vertex& v : call.vertices) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        EXPECT_NEAR((minX + maxX) / 2, c.expectedCentre.x, 1e-3);
        EXPECT_NEAR((minY + maxY) / 2, c.expectedCentre.y, 1e-3);
        EXPECT_NEAR(maxX - minX, c.expectedSide, 1e-3);
        EXPECT_NEAR(maxY - minY, c.expectedSide, 1e-3);
        p->removeFromParent();
    }

    // Many particles must still arrive as a single draw call, with four vertices and six indices
    // for each quad.
    Ptr<ParticleSystem> flower = ParticleSystem::createFlower();
    scene->addChild(flower);
    frames(120);
    Director::instance().drawFrame();
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].vertices.size(), static_cast<size_t>(flower->particleCount()) * 4);
    EXPECT_EQ(out.calls[0].indexCount, flower->particleCount() * 6);
    EXPECT_EQ(out.calls[0].blend, BlendMode::Additive);
}

TEST_F(ParticleTest, TextureFromFileOrMissingOneThatLogsAndStillSimulates) {
    char pattern[] = "/tmp/particle-test-XXXXXX";
    // mkdtemp writes the final name into its argument, which is why `pattern` is a writable array
    // and not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    FileUtils::instance().setContentRoot(dir.string());
    FileUtils::instance().setSearchPaths({});
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(dot, (dir / "dot.png").c_str()), 0);
    SDL_FreeSurface(dot);

    std::unique_ptr<SdlRenderer> out = SdlRenderer::createOffscreen(1024, 768);
    ASSERT_NE(out, nullptr);
    Director::instance().setRenderer(out.get());

    for (const char* file : {"dot.png", "no-such-dot.png"}) {
        SCOPED_TRACE(file);
        // Makes the count below cover the messages of this file alone.
        logLines.clear();
        // Decides which outcome is expected: a texture and a silent log, or no texture and one
        // message naming the file.
        const bool exists = fs::exists(dir / file);
        Ptr<ParticleSystem> p = ParticleSystem::createFlower();
        p->setTexture(file);
        EXPECT_EQ(p->getTexture() != nullptr, exists);
        if (exists) {
            EXPECT_TRUE(logLines.empty());
        } else {
            ASSERT_EQ(logLines.size(), 1u);
            EXPECT_NE(logLines[0].find(file), std::string::npos) << logLines[0];
        }
        scene->addChild(p);
        frames(60);
        EXPECT_NEAR(p->particleCount(), 62, 1);
        Director::instance().drawFrame();
        // Holds for the missing file too: particles without a texture still have to be visible.
        EXPECT_TRUE(anyLitPixel(*out)) << "nothing drawn";
        p->removeFromParent();
    }

    // The director must let go of the renderer before it is destroyed, and the content root is
    // moved away before its directory is deleted.
    Director::instance().setRenderer(nullptr);
    out.reset();
    FileUtils::instance().setContentRoot(".");
    fs::remove_all(dir);
}
