// Cost of one Counting Birds frame during the morning celebration: the room is played from 1 to
// 10 through touches, and in the second after the tenth bird is counted (120 pieces of coloured
// paper falling and pushed every frame, the ten star bursts of the last round alive) each engine
// step is timed (actions, timers, the room's per-frame step with the physics world; no drawing)
// against raw Box2D stepping and pushing a copy of the same 120 bodies, frames interleaved, each
// side going first every other frame.
// The morning is played several times over for enough samples.
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BenchContent.h"
#include "BenchRoom.h"
#include "BenchStats.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Scene.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr int kCelebrations = 8;
constexpr int kFramesPerCelebration = 50;  // within the second the last star burst lives
constexpr int kPaperPieces = 120;
constexpr int kVelocityIterations = 8, kPositionIterations = 1;
constexpr Vec2 kPerches[10] = {{420, 245}, {553, 242}, {692, 210}, {823, 208}, {182, 33},
                               {322, 33},  {462, 50},  {594, 74},  {728, 68},  {862, 59}};

struct Picture {
    const char* path;
    int width, height;
};
// The sizes the room's tests use, close to the content pack's.
constexpr Picture kPictures[] = {
    {"scene01/1_bg.png", 1024, 768},       {"scene01/sun.png", 120, 120},
    {"scene01/sun_rotate.png", 200, 200},  {"scene01/tree.png", 420, 560},
    {"scene01/bird.png", 100, 90},         {"scene01/bird_up1.png", 110, 96},
    {"scene01/bird_up2.png", 112, 98},     {"scene01/bird_eyeon.png", 14, 14},
    {"scene01/bird_eyeoff.png", 14, 8},    {"scene01/cloud.png", 220, 110},
    {"scene01/color_paper.png", 20, 12},   {"scene01/num_1.png", 110, 140},
    {"common/particle_stars.png", 32, 32},
};

void writePicture(const std::string& root, const Picture& picture) {
    writeBenchPicture(std::filesystem::path(root) / "images-ipad" / picture.path, picture.width, picture.height,
                      [](SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255)); });
}

Layer* room() {
    return static_cast<Layer*>(Director::instance().getRunningScene()->getChildren().front().get());
}

void tick() { Director::instance().tick(kDt, false); }

void tap(Vec2 p) {
    Director::instance().queueTouchInDesign(TouchPhase::Began, 0, p);
    tick();
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 0, p);
    tick();
}

/// Steps until the round's new bird has landed (touch goes off, then on again).
bool waitForLanding() {
    for (int i = 0; i < 60 * 20 && room()->isTouchEnabled(); ++i) tick();
    for (int i = 0; i < 60 * 20 && !room()->isTouchEnabled(); ++i) tick();
    return room()->isTouchEnabled();
}

std::vector<PhysicsSprite*> paperPieces() {
    std::vector<PhysicsSprite*> out;
    for (const auto& child : room()->getChildren()) {
        auto* piece = dynamic_cast<PhysicsSprite*>(child.get());
        if (piece && piece->fileName() == "scene01/color_paper.png") out.push_back(piece);
    }
    return out;
}

int starBursts() {
    return static_cast<int>(
        std::count_if(room()->getChildren().begin(), room()->getChildren().end(),
                      [](const Ptr<Node>& n) { return std::string(n->typeName()) == "Particles"; }));
}

/// Raw Box2D: a copy of the paper's bodies, stepped and pushed as the room does, with a
/// generator of its own so the room's draws stay untouched.
class RawPaper {
public:
    explicit RawPaper(const std::vector<PhysicsSprite*>& pieces) : world_(b2Vec2(0, -10)) {
        for (PhysicsSprite* piece : pieces) bodies_.push_back(rawTwinOf(world_, *piece->getBody()));
    }
    void frame() {
        world_.Step(kDt, kVelocityIterations, kPositionIterations);
        for (b2Body* body : bodies_) {
            body->SetAwake(true);
            body->ApplyForceToCenter({6 * unit_(random_) - 3, 2 * unit_(random_) - 1}, true);
            body->ApplyTorque(2 * unit_(random_) - 1, true);
        }
    }

private:
    b2World world_;
    std::vector<b2Body*> bodies_;
    std::minstd_rand random_{12345};
    std::uniform_real_distribution<float> unit_{0, 1};
};

}  // namespace

int main() {
    char pattern[] = "/tmp/scene01-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    for (const Picture& picture : kPictures) writePicture(root, picture);
    setLogSink([](const std::string&) {});
    FileUtils::instance().setContentRoot(root);
    FileUtils::instance().setSearchPaths({"images-ipad", "sounds"});

    Director& director = Director::instance();
    director.getOpenGLView()->setFrameSize(kWidth, kHeight);
    director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    setFixedRandomSeed(42);
    ParticleSystem::setDefaultSeed(42);
    Ptr<Scene> scene = ScreenRegistry::create("Scene01");
    if (!scene) {
        std::printf("scene01_bench: the Counting Birds room is not built\n");
        return 1;
    }
    director.runWithScene(scene);

    std::vector<double> roomMs, rawMs;
    size_t leastBursts = 100, leastPaper = kPaperPieces, burstFrames = 0;
    for (int celebration = 0; celebration < kCelebrations; ++celebration) {
        for (int round = 1; round <= 10; ++round) {
            if (!waitForLanding()) {
                std::printf("scene01_bench: the birds of round %d did not land\n", round);
                return 1;
            }
            for (int perch = 0; perch < round; ++perch) tap(kPerches[perch] + Vec2(0, 40));
        }
        const std::vector<PhysicsSprite*> paper = paperPieces();
        if (paper.size() != kPaperPieces) {
            std::printf("scene01_bench: %zu pieces of paper after counting to 10\n", paper.size());
            return 1;
        }
        RawPaper raw(paper);
        for (int frame = 0; frame < kFramesPerCelebration; ++frame) {
            leastBursts = std::min(leastBursts, static_cast<size_t>(starBursts()));
            burstFrames += static_cast<size_t>(starBursts());
            leastPaper = std::min(leastPaper, paperPieces().size());
            // Whichever goes second finds the caches warmer: each goes first every other frame.
            double roomFrameMs = 0, rawFrameMs = 0;
            if (frame % 2 == 0) {
                roomFrameMs = timeMs(tick);
                rawFrameMs = timeMs([&] { raw.frame(); });
            } else {
                rawFrameMs = timeMs([&] { raw.frame(); });
                roomFrameMs = timeMs(tick);
            }
            roomMs.push_back(roomFrameMs);
            rawMs.push_back(rawFrameMs);
        }
    }
    if (leastBursts == 0 || leastPaper < kPaperPieces) {
        std::printf("scene01_bench: the celebration was not in full swing (%zu bursts, %zu pieces)\n",
                    leastBursts, leastPaper);
        return 1;
    }

    const Stats room = summarise(roomMs), raw = summarise(rawMs);
    std::printf(
        "scene01_bench: morning celebration, %d pieces of paper, %.1f star bursts alive on average, %zu "
        "frames\n",
        kPaperPieces, static_cast<double>(burstFrames) / static_cast<double>(roomMs.size()), roomMs.size());
    std::printf(
        "  room frame (engine step, no drawing): median %.3f ms, mean %.3f ms = %.2f%% of the %.1f ms "
        "budget\n",
        room.median, room.mean, 100 * room.median / kFrameBudgetMs, kFrameBudgetMs);
    std::printf("  raw Box2D, same bodies stepped and pushed: median %.3f ms, mean %.3f ms\n", raw.median,
                raw.mean);
    const RatioSpread ratio = ratioSpread(roomMs, rawMs, kFramesPerCelebration);
    std::printf("  room / raw Box2D: %.2fx (median), %.2fx (mean); one celebration each: %.2fx to %.2fx\n",
                room.median / raw.median, room.mean / raw.mean, ratio.low, ratio.high);
    std::printf("  (the raw copy does not run the room's star bursts and actions; its world lies elsewhere in\n"
                "  memory, which alone moves a step this short by a few per cent)\n");
    std::printf("  room / pixman: not measured, this bench times the step alone and draws nothing\n");
    std::filesystem::remove_all(root);
    return 0;
}
