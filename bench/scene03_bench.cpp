// Frame cost of the ABC Bubbles room with four letter bubbles pressed against the top wall and
// 40 background bubbles rising, as a share of the 16.7 ms frame budget (goal: below 5 % on one
// core). The room's step (input, actions, physics, bubbles) is timed alone and with the frame
// drawn in software at 1024 × 768 for comparison.
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BenchRoom.h"
#include "BenchStats.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene03/Scene03.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr size_t kBackgroundBubbles = 40;
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;

struct Picture {
    std::string path;
    int width, height;
};

/// The room's pictures at the sizes of the content pack, as plain rectangles.
std::vector<Picture> bathPictures() {
    std::vector<Picture> pictures = {
        {"scene03/bg.png", 1024, 768},          {"scene03/duck.png", 200, 170},
        {"scene03/dolphin.png", 150, 110},      {"scene03/bg_bubbleb1.png", 1200, 330},
        {"scene03/bg_bubbleb2.png", 1200, 330}, {"common/back_to_home.png", 96, 96},
        {"scene03/bg_bubble.png", 90, 90},      {"common/go_next.png", 90, 120},
    };
    for (int i = 1; i <= 4; ++i)
        pictures.push_back({"scene03/bg_bubble_pop" + std::to_string(i) + ".png", 90, 90});
    for (int i = 1; i <= 3; ++i)
        pictures.push_back({"scene03/bubble_face" + std::to_string(i) + ".png", 90, 90});
    for (char c = 'a'; c <= 'z'; ++c)
        pictures.push_back({std::string("scene03/bubble_") + c + ".png", 130, 130});
    return pictures;
}

void writePictures(const std::string& root) {
    for (const Picture& p : bathPictures()) {
        const fs::path file = fs::path(root) / p.path;
        fs::create_directories(file.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 160, 220, 200));
        IMG_SavePNG(s, file.string().c_str());
        SDL_FreeSurface(s);
    }
}

/// Letter bubbles ("scene03/bubble_a.png") within a bubble's height of the top wall.
size_t letterBubblesAtTheTop(const Node* room) {
    size_t n = 0;
    for (const auto& child : room->getChildren()) {
        const auto* sprite = dynamic_cast<const PhysicsSprite*>(child.get());
        const std::string file = sprite ? sprite->fileName() : "";
        if (file.starts_with("scene03/bubble_") && file.size() == 20 &&
            sprite->getPositionY() > kHeight - 130)
            ++n;
    }
    return n;
}

size_t backgroundBubbleCount(const Node* room) {
    size_t n = 0;
    for (const auto& child : room->getChildren()) {
        const auto* sprite = dynamic_cast<const PhysicsSprite*>(child.get());
        const std::string file = sprite ? sprite->fileName() : "";
        if (file == "scene03/bg_bubble.png" || file.starts_with("scene03/bubble_face")) ++n;
    }
    return n;
}

/// Times `kFrames` ticks after a warm-up, topping the rising bubbles up to 40 (untimed) before each.
Stats timeFrames(Scene03* room, bool draw, std::mt19937& random) {
    std::uniform_real_distribution<float> x(100, 924), y(0, 300);
    std::vector<double> ms;
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        while (backgroundBubbleCount(room) < kBackgroundBubbles) room->createBGBubble({x(random), y(random)});
        const auto start = std::chrono::steady_clock::now();
        Director::instance().tick(kDt, draw);
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i >= kWarmupFrames) ms.push_back(elapsed);
    }
    return summarise(ms);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/scene03-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    writePictures(root + "/images-ipad");
    Scene03* room = nullptr;
    std::unique_ptr<SdlRenderer> renderer = startBenchRoom(root, "Scene03", 7, kWidth, kHeight, &room);
    if (!renderer || !room) {
        std::printf("scene03_bench: no software renderer, or the ABC Bubbles room is not built\n");
        return 1;
    }
    Director& director = Director::instance();

    // The duck blows its four bubbles; they rise and settle against the top wall.
    director.tick(kDt, false);
    director.queueTouchInDesign(TouchPhase::Began, 0, {740, 200});
    director.tick(kDt, false);
    director.queueTouchInDesign(TouchPhase::Ended, 0, {740, 200});
    for (int i = 0; i < 6 * 60; ++i) director.tick(kDt, false);
    if (letterBubblesAtTheTop(room) != 4) {
        std::printf("scene03_bench: %zu letter bubbles at the top wall, expected 4\n",
                    letterBubblesAtTheTop(room));
        return 1;
    }

    std::mt19937 random(12345);
    const Stats step = timeFrames(room, false, random);
    const Stats drawn = timeFrames(room, true, random);
    if (letterBubblesAtTheTop(room) != 4 || backgroundBubbleCount(room) < kBackgroundBubbles - 2) {
        std::printf("scene03_bench: the scene fell apart while measuring\n");
        return 1;
    }

    std::printf("scene03_bench: 4 letter bubbles at the top wall, %zu background bubbles rising, %d frames\n",
                kBackgroundBubbles, kFrames);
    const double share = 100 * step.median / kBudgetMs;
    std::printf(
        "  room step      median %.3f ms  mean %.3f ms  = %.2f %% of the 16.7 ms budget (goal < 5 %%: %s)\n",
        step.median, step.mean, share, share < 5 ? "met" : "missed");
    std::printf("  step + drawing median %.3f ms  mean %.3f ms  = %.2f %% (software, %dx%d)\n", drawn.median,
                drawn.mean, 100 * drawn.median / kBudgetMs, kWidth, kHeight);

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return 0;
}
