// Frame cost of the Fruit Trees room with the full tree and its seven fruits, rain falling from
// the cloud and small clouds crossing the sky, drawn in software at 1024 × 768, against a
// hand-written SDL loop that draws the same pictures where the room shows them and moves the
// drops and small clouds on by the same amounts each frame. Frames are timed in windows of 30
// with the order of the two alternating; after each window both frames must hold the same
// pixels. The room's step alone (no drawing) is reported as a share of the 16.7 ms budget
// (goal: below 2 % on one core).
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchContent.h"
#include "BenchPixman.h"
#include "BenchRoom.h"
#include "BenchStats.h"
#include "PixelCompare.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene02/Scene02.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kWindows = 40;
constexpr int kFramesPerWindow = 30;  // shorter than the quickest drop's fall, 0.8 s
constexpr int kRainsPerWindow = 2;
constexpr double kMeanDiffTolerance = 1.0;    // per channel, 0..255
constexpr double kBadPixelTolerance = 0.002;  // share of pixels off by more than 48
constexpr int kBadPixelDiff = 48;

struct Picture {
    std::string path;
    int width, height;
    bool opaque;
};

/// The room's pictures at the sizes of the content pack; all but the sky are round shapes with
/// soft edges, so that blending does real work.
std::vector<Picture> orchardPictures() {
    std::vector<Picture> pictures = {
        {"scene02/bg.png", 1024, 768, true},        {"scene02/cloud.png", 300, 170, false},
        {"scene02/bg_cloud.png", 160, 90, false},   {"scene02/rotate.png", 1000, 500, false},
        {"scene02/wood1.png", 90, 130, false},      {"scene02/wood2.png", 200, 260, false},
        {"scene02/wood3.png", 300, 360, false},     {"scene02/wood4.png", 380, 440, false},
        {"common/back_to_home.png", 96, 96, false}, {"common/go_previous.png", 90, 120, false},
        {"common/go_next.png", 90, 120, false},
    };
    for (int i = 1; i <= 6; ++i)
        pictures.push_back({"scene02/rain" + std::to_string(i) + ".png", 14, 26, false});
    for (const char* fruit : {"apple", "cherry", "lemon", "orange", "peach", "pear"}) {
        for (int bite = 1; bite <= 4; ++bite)
            pictures.push_back(
                {"scene02/" + std::string(fruit) + std::to_string(bite) + ".png", 300, 300, false});
    }
    return pictures;
}

void writePicture(const std::string& root, const Picture& p) {
    const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(p.path));
    const float rx = p.width / 2.0f, ry = p.height / 2.0f;
    writeBenchPicture(fs::path(root) / p.path, p.width, p.height, eachPixel([&](int x, int y) {
        const float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
        const float edge = (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
        return SDL_Color{static_cast<uint8_t>(seed + 3 * x), static_cast<uint8_t>((seed >> 8) + 2 * y),
                         static_cast<uint8_t>(seed >> 16),
                         p.opaque ? uint8_t{255} : static_cast<uint8_t>(std::clamp(edge * 255, 0.0f, 255.0f))};
    }));
}

/// One picture as the room shows it this frame: where (pixels, y down) and how opaque.
struct Drawn {
    const Node* node;
    std::string file;
    SDL_FRect rect;
    uint8_t opacity;
};

/// The room's pictures in drawing order (by z, then order of adding; negative z before the
/// parent), each where the engine puts it.
void collect(const Node* node, std::vector<Drawn>* out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collect(children[i], out);
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    if (sprite && sprite->getTexture() && sprite->getOpacity() > 0) {
        const Size size = sprite->getContentSize();
        const Vec2 a = sprite->convertToWorldSpace({0, 0});
        const Vec2 b = sprite->convertToWorldSpace({size.width, size.height});
        out->push_back(
            {node,
             sprite->fileName(),
             {std::min(a.x, b.x), kHeight - std::max(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)},
             sprite->getOpacity()});
    }
    for (; i < children.size(); ++i) collect(children[i], out);
}

/// The hand-written loop: the same pictures drawn by SDL texture copies, each moved on by its
/// own per-frame step, opaque pictures copied without blending.
class HandWritten {
public:
    /// Draws with SDL's software renderer, or with `pixman` composited by pixman.
    HandWritten(const std::string& root, bool pixman)
        : root_(root),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(renderer_, pixman, kWidth, kHeight) {}
    ~HandWritten() {
        for (auto& [file, texture] : textures_) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    HandWritten(const HandWritten&) = delete;
    HandWritten& operator=(const HandWritten&) = delete;

    /// Takes over the pictures of `now`, each moving by its step from `before`.
    void start(const std::vector<Drawn>& before, const std::vector<Drawn>& now) {
        std::map<const Node*, SDL_FRect> previous;
        for (const Drawn& d : before) previous[d.node] = d.rect;
        items_.clear();
        for (const Drawn& d : now) {
            Item item{texture(d.file), d.rect, 0, 0, d.opacity};
            if (auto it = previous.find(d.node); it != previous.end()) {
                item.dx = d.rect.x - it->second.x;
                item.dy = d.rect.y - it->second.y;
            }
            items_.push_back(item);
        }
    }
    void frame() {
        target_.clear(0, 0, 0, 255);
        for (Item& item : items_) {
            item.rect.x += item.dx;
            item.rect.y += item.dy;
            SDL_SetTextureAlphaMod(item.texture, item.opacity);
            target_.copy(item.texture, nullptr, &item.rect);
        }
        target_.flush();
    }
    SDL_Surface* surface() const { return target_.pixman() ? target_.frame() : surface_; }

private:
    struct Item {
        SDL_Texture* texture;
        SDL_FRect rect;
        float dx, dy;
        uint8_t opacity;
    };
    SDL_Texture* texture(const std::string& file) {
        SDL_Texture*& texture = textures_[file];
        if (texture) return texture;
        SDL_Surface* pixels = IMG_Load((fs::path(root_) / file).string().c_str());
        bool opaque = true;
        for (int y = 0; y < pixels->h && opaque; ++y) {
            const auto* row = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch;
            for (int x = 0; x < pixels->w && opaque; ++x) opaque = row[4 * x + 3] == 255;
        }
        texture = target_.texture(pixels);
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(pixels);
        return texture;
    }

    std::string root_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BaselineTarget target_;
    std::map<std::string, SDL_Texture*> textures_;
    std::vector<Item> items_;
};

size_t countTagged(const Node* room, int tag) {
    return static_cast<size_t>(std::count_if(room->getChildren().begin(), room->getChildren().end(),
                                             [tag](const Ptr<Node>& n) { return n->getTag() == tag; }));
}

}  // namespace

int main() {
    char pattern[] = "/tmp/scene02-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    const std::string pictures = root + "/images-ipad";
    for (const Picture& p : orchardPictures()) writePicture(pictures, p);
    Scene02* room = nullptr;
    std::unique_ptr<SdlRenderer> renderer = startBenchRoom(root, "Scene02", 7, kWidth, kHeight, &room);
    if (!renderer || !room) {
        std::printf("scene02_bench: no software renderer, or the Fruit Trees room is not built\n");
        return 1;
    }
    Director& director = Director::instance();
    auto tick = [&director](bool draw) { director.tick(kDt, draw); };

    // One rain grows the full tree; the small clouds fill the sky over the first 40 s.
    tick(false);
    director.queueTouchInDesign(TouchPhase::Began, 0, {512, 660});
    tick(false);
    director.queueTouchInDesign(TouchPhase::Ended, 0, {512, 660});
    for (int i = 0; i < 40 * 60; ++i) tick(false);
    const Node* cloud = room->getChildByTag(776);
    if (!cloud || cloud->getScale() != 0.8f || countTagged(room, 777) < 3) {
        std::printf("scene02_bench: the tree did not grow full or no small clouds cross\n");
        return 1;
    }

    HandWritten handWritten(pictures, false), pix(pictures, kPixmanBaseline);
    std::vector<double> roomMs, handMs, stepMs, pixMs;
    PixelDifference worstPix{0, 0, 0};
    size_t drops = 0, smallClouds = 0, windows = 0;
    PixelDifference worst{0, 0, 0};
    for (int window = 0; window < 2 * kWindows; ++window) {
        const bool drawn = window < kWindows;
        for (int i = 0; i < 150; ++i) tick(false);  // the drops of the window before have gone
        for (int rain = 0; rain < kRainsPerWindow; ++rain) room->showRainAnimation();
        const size_t cloudsBefore = countTagged(room, 777);
        tick(false);
        std::vector<Drawn> before, now;
        collect(director.getRunningScene(), &before);
        tick(false);
        collect(director.getRunningScene(), &now);
        handWritten.start(before, now);
        pix.start(before, now);

        std::vector<double> roomWindow, handWindow, pixWindow;
        for (int frame = 0; frame < kFramesPerWindow; ++frame) {
            if (!drawn) {
                roomWindow.push_back(timeMs([&] { tick(false); }));
            } else {
                timeInTurn(static_cast<size_t>(window + frame),
                           {{[&] { tick(true); }, &roomWindow},
                            {[&] { handWritten.frame(); }, &handWindow},
                            {ifPixman([&] { pix.frame(); }), &pixWindow}});
            }
        }
        // A small cloud that set off or went during the window moved differently in the two.
        if (countTagged(room, 777) != cloudsBefore) continue;
        if (drawn) {
            const PixelDifference d =
                comparePixels(renderer->offscreenSurface(), handWritten.surface(), kBadPixelDiff);
            worst = {std::max(worst.share, d.share), std::max(worst.largest, d.largest),
                     std::max(worst.mean, d.mean)};
            if (d.mean > kMeanDiffTolerance || d.share > kBadPixelTolerance) {
                std::printf(
                    "scene02_bench: the room and the hand-written loop drew different frames "
                    "(mean difference %.2f per channel, %.3f %% of pixels off)\n",
                    d.mean, 100 * d.share);
                return 1;
            }
            const PixelDifference p =
                comparePixelsNear(renderer->offscreenSurface(), pix.surface(), kBadPixelDiff);
            if (kPixmanBaseline && p.share > worstPix.share) worstPix = p;
            roomMs.insert(roomMs.end(), roomWindow.begin(), roomWindow.end());
            handMs.insert(handMs.end(), handWindow.begin(), handWindow.end());
            pixMs.insert(pixMs.end(), pixWindow.begin(), pixWindow.end());
            drops += cloud->getChildrenCount();
            smallClouds += cloudsBefore;
            ++windows;
        } else {
            stepMs.insert(stepMs.end(), roomWindow.begin(), roomWindow.end());
        }
    }
    if (windows < kWindows / 2) {
        std::printf("scene02_bench: too few windows without a small cloud setting off (%zu)\n", windows);
        return 1;
    }

    const Stats roomStats = summarise(roomMs), hand = summarise(handMs), step = summarise(stepMs);
    std::printf(
        "scene02_bench: full tree with 7 fruits, %.1f drops falling, %.1f small clouds crossing, %zu windows "
        "of %d "
        "frames\n",
        static_cast<double>(drops) / static_cast<double>(windows),
        static_cast<double>(smallClouds) / static_cast<double>(windows), windows, kFramesPerWindow);
    std::printf(
        "  baseline: hand-written SDL software loop, the same pictures as texture copies (opaque ones\n"
        "  without blending), each moved by its per-frame step; same pixels (worst mean difference\n"
        "  %.3f per channel, %.3f %% of pixels off by more than %d)\n",
        worst.mean, 100 * worst.share, kBadPixelDiff);
    std::printf("  room frame, drawn    median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms\n",
                roomStats.median, roomStats.mean, percentile(roomMs, 0.1), percentile(roomMs, 0.9));
    std::printf("  hand-written, drawn  median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms\n", hand.median,
                hand.mean, percentile(handMs, 0.1), percentile(handMs, 0.9));
    std::printf("  ratio (median) %.3fx, (mean) %.3fx\n", roomStats.median / hand.median,
                roomStats.mean / hand.mean);
    printPixmanRatio(roomMs, pixMs, kFramesPerWindow, worstPix, kBadPixelDiff, kBadPixelTolerance,
                     "the same pictures, each one pixman_image_composite32 (SRC for opaque ones, else OVER), "
                     "opacity as a solid mask");
    const double share = 100 * step.median / kBudgetMs;
    std::printf(
        "  room step alone      median %.4f ms  mean %.4f ms  p10-p90 %.4f-%.4f ms = %.3f %% of the "
        "16.7 ms budget (goal < 2 %%: %s)\n",
        step.median, step.mean, percentile(stepMs, 0.1), percentile(stepMs, 0.9), share,
        share < 2 ? "met" : "missed");

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return 0;
}
