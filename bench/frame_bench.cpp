// Cost of one engine frame (actions + drawing 500 moving, turning sprites in software at
// 1024 × 768) against the fastest plain SDL loop drawing the same sprites on an equal renderer:
// measured in the same run, frames interleaved with the order alternating, and after every
// block of frames both must have drawn the same pixels (else the bench fails).
#include <SDL.h>
#include <SDL_image.h>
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
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 500;
constexpr int kPictureSize = 48;
constexpr int kWarmupFrames = 30;
constexpr int kFrames = 600;
constexpr int kBlock = 50;  // frames per ratio sample
// Same pixels: the share of pixels allowed to differ by more than kPixelThreshold in a channel.
constexpr int kPixelThreshold = 16;
constexpr double kMaxDifferingShare = 0.001;
constexpr float kDt = 1.0f / 60;
constexpr float kTurnDegreesPerSecond = 180;
constexpr float kTravel = 120;          // points there and back
constexpr float kTravelSeconds = 1.5f;  // one way

/// Where a sprite starts and how it moves; the same for both loops.
struct Mover {
    Vec2 start;
    float rotation = 0;
};

std::vector<Mover> makeMovers() {
    std::vector<Mover> movers(kSprites);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / static_cast<float>(1u << 24);
    };
    for (Mover& m : movers) {
        m.start = {40 + next() * (kWidth - 200), 40 + next() * (kHeight - 80)};
        m.rotation = next() * 360;
    }
    return movers;
}

/// Offset along x of a back-and-forth of kTravel points taking kTravelSeconds each way.
float travelOffset(float seconds) {
    const float t = std::fmod(seconds, 2 * kTravelSeconds);
    return kTravel * (t < kTravelSeconds ? t / kTravelSeconds : 2 - t / kTravelSeconds);
}

/// A round picture with soft edges, so blending does real work.
std::string writePicture(const std::string& dir) {
    const float r = kPictureSize / 2.0f;
    const std::string path = dir + "/ball.png";
    writeBenchPicture(path, kPictureSize, kPictureSize, eachPixel([r](int x, int y) {
        const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        return SDL_Color{static_cast<uint8_t>(255 * x / kPictureSize), static_cast<uint8_t>(255 * y / kPictureSize),
                         200, static_cast<uint8_t>(std::clamp((r - d) * 64, 0.0f, 255.0f))};
    }));
    return path;
}

/// Where a sprite is drawn: centre in design points (y up) and rotation in degrees, clockwise.
struct Placement {
    Vec2 centre;
    float rotation = 0;
};

/// The fastest plain SDL way to draw the same frame: one SDL_RenderCopyExF per sprite, its
/// whole 48-pixel picture turned about its centre, blended.
class BareLoop {
public:
    BareLoop(const std::string& picture, std::vector<Mover> movers) : movers_(std::move(movers)) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_Surface* pixels = IMG_Load(picture.c_str());
        texture_ = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(pixels);
        placements_.resize(movers_.size());
    }
    ~BareLoop() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    /// Moves every sprite on by `dt` seconds and draws them.
    void frame(float dt) {
        elapsed_ += dt;
        const float offset = travelOffset(elapsed_);
        for (size_t i = 0; i < movers_.size(); ++i) {
            movers_[i].rotation += kTurnDegreesPerSecond * dt;
            placements_[i] = {{movers_[i].start.x + offset, movers_[i].start.y}, movers_[i].rotation};
        }
        draw(placements_);
    }

    /// Draws sprites at `placements`.
    void draw(const std::vector<Placement>& placements) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const float half = kPictureSize / 2.0f;
        for (const Placement& p : placements) {
            const SDL_FRect dst{p.centre.x - half, kHeight - p.centre.y - half, kPictureSize, kPictureSize};
            SDL_RenderCopyExF(renderer_, texture_, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer_);
    }

    const SDL_Surface* pixels() const { return surface_; }

private:
    std::vector<Mover> movers_;
    std::vector<Placement> placements_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    float elapsed_ = 0;
};

/// Where the engine's sprites are now.
std::vector<Placement> placementsOf(const Scene& scene) {
    std::vector<Placement> placements;
    for (const Node* child : scene.getChildren())
        placements.push_back({child->getPosition(), child->getRotation()});
    return placements;
}

void buildScene(const std::vector<Mover>& movers) {
    Ptr<Scene> scene = Scene::create();
    for (const Mover& m : movers) {
        Ptr<Sprite> sprite = Sprite::create("ball.png");
        sprite->setPosition(m.start);
        sprite->setRotation(m.rotation);
        scene->addChild(sprite);
        sprite->runAction(RepeatForever::create(RotateBy::create(1, kTurnDegreesPerSecond)));
        Ptr<MoveBy> there = MoveBy::create(kTravelSeconds, {kTravel, 0});
        Ptr<MoveBy> back = MoveBy::create(kTravelSeconds, {-kTravel, 0});
        sprite->runAction(RepeatForever::create(Sequence::create({there, back})));
    }
    Director::instance().runWithScene(scene);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/frame-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    const std::string picture = writePicture(dir);
    const std::vector<Mover> movers = makeMovers();

    FileUtils::instance().setContentRoot(dir);
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!renderer) return 1;
    Director& director = Director::instance();
    director.getOpenGLView()->setFrameSize(kWidth, kHeight);
    director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    director.setRenderer(renderer.get());
    buildScene(movers);
    BareLoop bare(picture, movers);

    const Scene& scene = *director.getRunningScene();
    std::vector<double> engineMs, bareMs;
    PixelDifference worst{0, 0, 0};
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        // Whichever runs second finds the caches and branch predictors warmed by the first.
        double e = 0, b = 0;
        if (i % 2 == 0) {
            e = timeMs([&] { director.tick(kDt); });
            b = timeMs([&] { bare.frame(kDt); });
        } else {
            b = timeMs([&] { bare.frame(kDt); });
            e = timeMs([&] { director.tick(kDt); });
        }
        if (i < kWarmupFrames) continue;
        engineMs.push_back(e);
        bareMs.push_back(b);
        if ((i - kWarmupFrames) % kBlock == kBlock - 1) {
            // Same pixels: the baseline draws the engine's sprites where the engine has them.
            bare.draw(placementsOf(scene));
            const PixelDifference d =
                comparePixels(renderer->offscreenSurface(), bare.pixels(), kPixelThreshold);
            if (d.share >= worst.share) worst = d;
        }
    }

    // Both loops must have done the same work: the engine's sprites turned as the bare quads did.
    const Node* first = scene.getChildren().front();
    const float expectedTurn =
        movers.front().rotation + kTurnDegreesPerSecond * kDt * (kWarmupFrames + kFrames);
    if (std::fabs(first->getRotation() - expectedTurn) > 1) {
        std::printf("frame_bench: the engine's sprites did not turn (%.1f, expected %.1f)\n",
                    first->getRotation(), expectedTurn);
        return 1;
    }

    const Stats engine = summarise(engineMs), baseline = summarise(bareMs);
    const RatioSpread ratio = ratioSpread(engineMs, bareMs, kBlock);
    std::printf(
        "frame_bench: %d moving, turning sprites, %dx%d software, %d frames in blocks of %d, order "
        "alternating\n",
        kSprites, kWidth, kHeight, kFrames, kBlock);
    std::printf("  baseline: plain SDL, one SDL_RenderCopyExF per sprite (whole %d-px picture, blended)\n",
                kPictureSize);
    std::printf("  engine frame  median %.3f ms  mean %.3f ms\n", engine.median, engine.mean);
    std::printf("  baseline      median %.3f ms  mean %.3f ms\n", baseline.median, baseline.mean);
    std::printf("  ratio engine / baseline  %.3fx (blocks %.3fx to %.3fx; goal <= 0.85x)\n", ratio.median,
                ratio.low, ratio.high);
    std::printf("  pixels differing by more than %d: at most %.3f %% (largest difference %d)\n",
                kPixelThreshold, worst.share * 100, worst.largest);
    const bool samePixels = worst.share <= kMaxDifferingShare;
    if (!samePixels) {
        std::printf("frame_bench: the engine and the baseline drew different pictures (over %.3f %%)\n",
                    kMaxDifferingShare * 100);
    }

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    unlink(picture.c_str());
    rmdir(dir.c_str());
    return samePixels ? 0 : 1;
}
