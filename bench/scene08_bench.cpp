// Frame cost of the Bedtime room while the moon sings: the eight note stars dance, the moon's
// glow pulses and its rays turn, a background star twinkles and the owls and the cat blink.
// The room's step (input, actions, timers, per-frame step; no drawing) is timed as a share of
// the 16.7 ms frame budget (goal: below 2 % on one core). The whole frame, step and drawing in
// software at 1024 × 768, is timed against a hand-written SDL loop that draws the same frame
// from its own closed-form animation (texture copies in the same order, the opaque sky copied
// without blending), frames alternating which runs first; both must draw the same pixels.
// The baseline takes the room's random choices (which star twinkles, which eyes are open) from
// the room before each frame, outside the timing.
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "rooms/Scene08/Scene08.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr double kSongSeconds = 120;          // longer than the whole run
constexpr int kChannelTolerance = 24;         // levels a pixel's channel may differ by
constexpr double kMaxDifferentShare = 0.003;  // of the frame's pixels

struct Picture {
    const char* path;
    int width, height;
    uint8_t alpha;
};
// The content pack's sizes; the sky is opaque, the rest lets what lies beneath show through.
constexpr Picture kPictures[] = {
    {"scene08/bg.png", 1024, 768, 255},
    {"scene08/bg_house.png", 1024, 330, 230},
    {"scene08/cloud2.png", 520, 220, 200},
    {"scene08/cloud1.png", 420, 170, 200},
    {"scene08/bg_star.png", 40, 40, 230},
    {"scene08/owls1.png", 90, 100, 240},
    {"scene08/owls2.png", 80, 90, 240},
    {"scene08/owls3.png", 72, 82, 240},
    {"scene08/owls1_eyeoff.png", 28, 28, 255},
    {"scene08/owls1_eyeon.png", 28, 28, 255},
    {"scene08/cat_eyes_closed.png", 130, 140, 240},
    {"scene08/cat_eyes_on.png", 130, 140, 240},
    {"scene08/cat_shadow.png", 140, 30, 120},
    {"scene08/line.png", 3, 1, 255},
    {"scene08/moon_sleep.png", 170, 170, 250},
    {"scene08/moon.png", 170, 170, 250},
    {"scene08/moon_bg_onoff.png", 240, 240, 110},
    {"scene08/moon_bg_rotate.png", 320, 320, 90},
    {"scene08/lamp.png", 100, 200, 240},
    {"scene08/lamp_on_blending.png", 220, 220, 120},
    {"common/back_to_home.png", 96, 96, 250},
    {"scene08/star_do.png", 96, 96, 235},
    {"scene08/star_re.png", 96, 96, 235},
    {"scene08/star_mi.png", 96, 96, 235},
    {"scene08/star_fa.png", 96, 96, 235},
    {"scene08/star_sol.png", 96, 96, 235},
    {"scene08/star_la.png", 96, 96, 235},
    {"scene08/star_si.png", 96, 96, 235},
};

/// A colour of its own for each picture, with a lighter frame so that misplaced edges show.
void writePicture(const std::string& root, const Picture& p, int index) {
    const uint8_t r = static_cast<uint8_t>(40 + 53 * index % 200),
                  g = static_cast<uint8_t>(60 + 97 * index % 180),
                  b = static_cast<uint8_t>(90 + 31 * index % 160);
    writeBenchPicture(fs::path(root) / "images-ipad" / p.path, p.width, p.height, [&](SDL_Surface* s) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, p.alpha));
        if (p.width > 4 && p.height > 4) {
            const SDL_Rect inner{2, 2, p.width - 4, p.height - 4};
            SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, r, g, b, p.alpha));
        }
    });
}

/// The room's random choices in one frame, as the baseline needs them.
struct Ambient {
    std::array<uint8_t, 4> starOpacity{};
    std::array<bool, 6> owlEyeOpen{};
    bool catEyesOpen = false;
};

Ambient readAmbient(const Node* room) {
    Ambient a;
    size_t star = 0, eye = 0;
    for (const auto& child : room->getChildren()) {
        const auto* sprite = dynamic_cast<const Sprite*>(child.get());
        if (!sprite) continue;
        const std::string& file = sprite->fileName();
        if (file == "scene08/bg_star.png" && star < 4) a.starOpacity[star++] = sprite->getOpacity();
        if (file.starts_with("scene08/cat_eyes")) a.catEyesOpen = sprite->getTag() == 1;
        if (file.starts_with("scene08/owls")) {
            for (const auto& e : sprite->getChildren()) {
                if (eye < 6) a.owlEyeOpen[eye++] = e->getTag() == 1;
            }
        }
    }
    return a;
}

/// Triangle wave 0 → 1 → 0 over `period` seconds.
double triangle(double t, double period) {
    const double phase = std::fmod(t, period) / period;
    return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}

/// The same frame drawn by hand: each picture a texture copy at its place, in the room's order.
class BareBedtime {
public:
    /// Draws with SDL's software renderer, or with `pixman` composited by pixman.
    BareBedtime(const std::string& root, Vec2 moonCentre, bool pixman)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(renderer_, pixman, kWidth, kHeight),
          moon_(moonCentre) {
        for (const Picture& p : kPictures) {
            SDL_Surface* pixels = IMG_Load((fs::path(root) / "images-ipad" / p.path).string().c_str());
            SDL_Texture* texture = target_.texture(pixels);
            SDL_FreeSurface(pixels);
            // The sky is opaque and drawn first: a plain copy needs no blending.
            SDL_SetTextureBlendMode(texture, textures_.empty() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            textures_.push_back({p.path, texture, static_cast<float>(p.width), static_cast<float>(p.height)});
        }
    }
    ~BareBedtime() {
        for (const Texture& t : textures_) SDL_DestroyTexture(t.handle);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    BareBedtime(const BareBedtime&) = delete;
    BareBedtime& operator=(const BareBedtime&) = delete;

    SDL_Surface* surface() const { return target_.pixman() ? target_.frame() : surface_; }

    /// Draws the frame `song` seconds into the song's animations.
    void frame(double song, const Ambient& ambient) {
        target_.clear(0, 0, 0, 255);
        draw(kSky, {512, 384}, {0.5f, 0.5f});
        draw(kHouse, {512, 0}, {0.5f, 0});
        draw(kBackCloud, {0, 768}, {0, 1});
        static constexpr Vec2 kStarPoints[4] = {{56, 512}, {360, 474}, {656, 324}, {961, 355}};
        for (int i = 0; i < 4; ++i)
            draw(kBackgroundStar, kStarPoints[i], {0.5f, 0}, 1, 1, 0, ambient.starOpacity[i]);
        static constexpr float kOwlX[3] = {228, 358, 480};
        static constexpr Vec2 kEyes[3][2] = {
            {{27, 58}, {62, 58}}, {{24, 52}, {56, 52}}, {{22, 46}, {50, 46}}};
        for (int n = 0; n < 3; ++n) {
            const Texture& owl = textures_[static_cast<size_t>(kOwl + n)];
            draw(kOwl + n, {kOwlX[n], 124}, {0.5f, 0});
            const Vec2 corner{kOwlX[n] - owl.width / 2, 124};
            for (int e = 0; e < 2; ++e) {
                draw(ambient.owlEyeOpen[static_cast<size_t>(2 * n + e)] ? kEyeOpen : kEyeClosed,
                     corner + kEyes[n][e], {0.5f, 0.5f});
            }
        }
        draw(ambient.catEyesOpen ? kCatOpen : kCatClosed, {716, 80}, {0.5f, 0});
        draw(kCatShadow, {726, 80}, {0.5f, 0.5f});
        draw(kLamp, {890, 0}, {0.5f, 0});

        static constexpr float kNoteX[8] = {97, 214, 325, 436, 552, 662, 772, 886};
        const double dance = 86 * triangle(song, 1.2);
        for (int k = 0; k < 8; ++k) {
            const float rest = k % 2 == 0 ? 374.0f : 444.0f;
            const Vec2 centre{kNoteX[k], rest + static_cast<float>(k % 2 == 0 ? dance : -dance)};
            draw(kLine, centre, {0.5f, 0}, 1, static_cast<float>(kHeight));
            draw(kNoteStar + (k == 7 ? 0 : k), centre, {0.5f, 0.5f});
        }
        draw(kFrontCloud, {0, 768}, {0, 1});
        const float glow = static_cast<float>(1 + 0.4 * triangle(song, 1.0));
        draw(kGlow, moon_, {0.5f, 0.5f}, glow, glow);
        draw(kRays, moon_, {0.5f, 0.5f}, 1, 1, std::fmod(36 * song, 360.0));
        draw(kMoonAwake, moon_, {0.5f, 0.5f});
        draw(kBackButton, {60, 708}, {0.5f, 0.5f});
        target_.flush();
    }

private:
    // Indices into kPictures.
    enum {
        kSky = 0,
        kHouse = 1,
        kBackCloud = 2,
        kFrontCloud = 3,
        kBackgroundStar = 4,
        kOwl = 5,
        kEyeClosed = 8,
        kEyeOpen = 9,
        kCatClosed = 10,
        kCatOpen = 11,
        kCatShadow = 12,
        kLine = 13,
        kMoonAwake = 15,
        kGlow = 16,
        kRays = 17,
        kLamp = 18,
        kBackButton = 20,
        kNoteStar = 21,
    };
    struct Texture {
        const char* path;
        SDL_Texture* handle;
        float width, height;
    };

    /// One texture copy of picture `index` placed as a node at `position` with `anchor`.
    void draw(int index, Vec2 position, Vec2 anchor, float scaleX = 1, float scaleY = 1, double degrees = 0,
              uint8_t opacity = 255) {
        const Texture& t = textures_[static_cast<size_t>(index)];
        const float w = t.width * scaleX, h = t.height * scaleY;
        // The anchor's point in the scaled picture, turned around it; design y up, pixels y down.
        const SDL_FRect dst{position.x - anchor.x * w, kHeight - (position.y + (1 - anchor.y) * h), w, h};
        SDL_SetTextureAlphaMod(t.handle, opacity);
        target_.copy(t.handle, nullptr, &dst, degrees);
        SDL_SetTextureAlphaMod(t.handle, 255);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BaselineTarget target_;
    std::vector<Texture> textures_;
    Vec2 moon_;
};

void tick(bool draw) { Director::instance().tick(kDt, draw); }

void tap(Vec2 p) {
    Director::instance().queueTouchInDesign(TouchPhase::Began, 0, p);
    tick(false);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 0, p);
    tick(false);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/scene08-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    for (int i = 0; i < static_cast<int>(std::size(kPictures)); ++i) writePicture(root, kPictures[i], i);
    writeSilentWav(fs::path(root) / "sounds/scene08/song_1.mp3", kSongSeconds, 8000);
    Scene08* room = nullptr;
    std::unique_ptr<SdlRenderer> renderer = startBenchRoom(root, "Scene08", 8, kWidth, kHeight, &room);
    if (!renderer || !room) {
        std::printf("scene08_bench: no software renderer, or the Bedtime room is not built\n");
        return 1;
    }
    Director& director = Director::instance();
    Sprite* moon = nullptr;
    for (const auto& child : room->getChildren()) {
        if (child->getZOrder() == 3) moon = dynamic_cast<Sprite*>(child.get());
    }

    // The stars settle, then the moon wakes and sings.
    for (int i = 0; i < 72; ++i) tick(false);
    tap({914, 654});
    if (!moon || moon->getTag() != Scene08::kSinging) {
        std::printf("scene08_bench: the moon did not start singing\n");
        return 1;
    }
    int songFrames = 2;  // the tap's two frames
    // The actions started by the tap took their first step in its frame.
    auto songSeconds = [&songFrames] { return songFrames / 60.0; };

    std::vector<double> stepMs;
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        tick(false);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++songFrames;
        if (i >= kWarmupFrames) stepMs.push_back(ms);
    }

    BareBedtime bare(root, moon->getPosition(), false);
    BareBedtime pix(root, moon->getPosition(), kPixmanBaseline);
    std::vector<double> roomMs, bareMs, pixMs;
    std::vector<double> timesRoom, timesBare, timesPix;
    double worstShare = 0;
    PixelDifference worstPix{0, 0, 0};
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        const Ambient ambient = readAmbient(room);
        ++songFrames;
        timesRoom.clear(), timesBare.clear(), timesPix.clear();
        timeInTurn(static_cast<size_t>(i),
                   {{[] { tick(true); }, &timesRoom},
                    {[&] { bare.frame(songSeconds(), ambient); }, &timesBare},
                    {ifPixman([&] { pix.frame(songSeconds(), ambient); }), &timesPix}});
        // The room's blinks and twinkle moved on in its frame; compare frames drawn alike.
        if (i % 50 == 0 || i == kWarmupFrames + kFrames - 1) {
            bare.frame(songSeconds(), readAmbient(room));
            const double share =
                comparePixels(renderer->offscreenSurface(), bare.surface(), kChannelTolerance).share;
            worstShare = std::max(worstShare, share);
            if (kPixmanBaseline) {
                pix.frame(songSeconds(), readAmbient(room));
                const PixelDifference d =
                    comparePixelsNear(renderer->offscreenSurface(), pix.surface(), kChannelTolerance);
                worstPix = {std::max(worstPix.share, d.share), std::max(worstPix.largest, d.largest),
                            std::max(worstPix.mean, d.mean)};
            }
            if (share > kMaxDifferentShare) {
                IMG_SavePNG(renderer->offscreenSurface(), "scene08_bench_room.png");
                IMG_SavePNG(bare.surface(), "scene08_bench_baseline.png");
                std::printf(
                    "scene08_bench: frame %d differs from the baseline in %.2f %% of its pixels "
                    "(scene08_bench_room.png, scene08_bench_baseline.png)\n",
                    i, 100 * share);
                return 1;
            }
        }
        if (i < kWarmupFrames) continue;
        roomMs.push_back(timesRoom[0]);
        bareMs.push_back(timesBare[0]);
        if (kPixmanBaseline) pixMs.push_back(timesPix[0]);
    }
    if (moon->getTag() != Scene08::kSinging) {
        std::printf("scene08_bench: the song stopped while measuring\n");
        return 1;
    }

    const Stats step = summarise(stepMs), drawn = summarise(roomMs), baseline = summarise(bareMs);
    const double share = 100 * step.median / kBudgetMs;
    std::printf(
        "scene08_bench: the moon sings, 8 note stars dance, glow and rays, a star twinkles, 7 eyes "
        "blink; %d frames each\n",
        kFrames);
    std::printf(
        "  room step (no drawing)  median %.2f us  p10-p90 %.2f-%.2f us  = %.4f %% of the 16.7 ms "
        "budget (goal < 2 %%: %s)\n",
        1000 * step.median, 1000 * percentile(stepMs, 0.1), 1000 * percentile(stepMs, 0.9), share,
        share < 2 ? "met" : "missed");
    std::printf("  room frame, drawn       median %.3f ms  p10-p90 %.3f-%.3f ms  mean %.3f ms\n",
                drawn.median, percentile(roomMs, 0.1), percentile(roomMs, 0.9), drawn.mean);
    std::printf("  baseline                median %.3f ms  p10-p90 %.3f-%.3f ms  mean %.3f ms\n",
                baseline.median, percentile(bareMs, 0.1), percentile(bareMs, 0.9), baseline.mean);
    std::printf("  ratio (median)          %.2fx; pixels differing from the baseline: at most %.3f %%\n",
                drawn.median / baseline.median, 100 * worstShare);
    std::printf(
        "  baseline: the same frame as 40 SDL texture copies on a software renderer of its own, "
        "positions from closed-form dance, pulse and turn, the sky without blending\n");
    printPixmanRatio(
        roomMs, pixMs, 50, worstPix, kChannelTolerance, kMaxDifferentShare,
        "the same 40 quads, each one pixman_image_composite32 (OVER, SRC for the sky), opacity as a "
        "solid mask, the glow's scale and the rays' turn as a transform");

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return 0;
}
