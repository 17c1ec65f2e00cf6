// Cost of one engine frame (actions + drawing 500 moving, turning sprites in software at
// 1024 × 768) against a bare SDL loop drawing the same 500 quads with the same texture on an
// equal renderer, measured in the same run, frames interleaved.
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

#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "BenchStats.h"

using namespace engine;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 500;
constexpr int kPictureSize = 48;
constexpr int kWarmupFrames = 30;
constexpr int kFrames = 400;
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
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_RGBA32);
    const float r = kPictureSize / 2.0f;
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(255 * x / kPictureSize);
            p[1] = static_cast<uint8_t>(255 * y / kPictureSize);
            p[2] = 200;
            p[3] = static_cast<uint8_t>(std::clamp((r - d) * 64, 0.0f, 255.0f));
        }
    }
    const std::string path = dir + "/ball.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

class BareLoop {
public:
    BareLoop(const std::string& picture, std::vector<Mover> movers) : movers_(std::move(movers)) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_Surface* pixels = IMG_Load(picture.c_str());
        texture_ = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(pixels);
    }
    ~BareLoop() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    void frame(float dt) {
        elapsed_ += dt;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const float half = kPictureSize / 2.0f;
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        for (Mover& m : movers_) {
            m.rotation += kTurnDegreesPerSecond * dt;
            const Vec2 centre{m.start.x + travelOffset(elapsed_), m.start.y};
            const float rad = degreesToRadians(m.rotation);
            const float c = std::cos(rad), s = std::sin(rad);
            const Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
            const SDL_FPoint uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                // Clockwise in y-up design space, then flipped to y-down pixels.
                const float x = centre.x + c * corners[i].x + s * corners[i].y;
                const float y = centre.y - s * corners[i].x + c * corners[i].y;
                v[i].position = {x, kHeight - y};
                v[i].color = {255, 255, 255, 255};
                v[i].tex_coord = uvs[i];
            }
            SDL_RenderGeometry(renderer_, texture_, v, 4, indices, 6);
        }
        SDL_RenderFlush(renderer_);
    }

private:
    std::vector<Mover> movers_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    float elapsed_ = 0;
};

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

    using Clock = std::chrono::steady_clock;
    auto timeMs = [](auto&& fn) {
        const auto start = Clock::now();
        fn();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> engineMs, bareMs;
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        const double e = timeMs([&] { director.tick(kDt); });
        const double b = timeMs([&] { bare.frame(kDt); });
        if (i < kWarmupFrames) continue;
        engineMs.push_back(e);
        bareMs.push_back(b);
    }

    // Both loops must have done the same work: the engine's sprites turned as the bare quads did.
    const Node* first = director.getRunningScene()->getChildren().front();
    const float expectedTurn = movers.front().rotation + kTurnDegreesPerSecond * kDt * (kWarmupFrames + kFrames);
    if (std::fabs(first->getRotation() - expectedTurn) > 1) {
        std::printf("frame_bench: the engine's sprites did not turn (%.1f, expected %.1f)\n", first->getRotation(),
                    expectedTurn);
        return 1;
    }

    const Stats engine = summarise(engineMs), baseline = summarise(bareMs);
    std::printf("frame_bench: %d sprites, %dx%d software, %d frames\n", kSprites, kWidth, kHeight, kFrames);
    std::printf("  engine frame   median %.3f ms  mean %.3f ms\n", engine.median, engine.mean);
    std::printf("  bare SDL loop  median %.3f ms  mean %.3f ms\n", baseline.median, baseline.mean);
    std::printf("  ratio (median) %.3fx  (goal <= 1.3x)\n", engine.median / baseline.median);

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    unlink(picture.c_str());
    rmdir(dir.c_str());
    return 0;
}
