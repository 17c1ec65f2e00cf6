// Frame cost of the Nutcracker Band room while the violin plays with the top lights in mode 3
// (the beams flashing one after the other) and the band animating: the playing toy, the
// blinking faces, the ornament, the notes and the light box display. The room's frame (input,
// actions, timers, the per-frame step and the drawing in software at 1024 × 768) is timed
// against a hand-written SDL loop that draws the same frame: the same pictures at the same
// places with the same opacities, animated from the same clock, the off-screen toys skipped.
// Both must draw the same pixels; the two are timed in alternating order, frame by frame.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchContent.h"
#include "BenchPixman.h"
#include "BenchRoom.h"
#include "BenchStats.h"
#include "BenchText.h"
#include "PixelCompare.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene06/Scene06.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kFrames = 900;
// The light box pulses for 4.1 s after each display tap; the frames are timed after that.
constexpr int kSettleFrames = 300;
constexpr int kLightsStartFrame = 7;  // the show's frame in which the third display tap lands
constexpr Vec2 kToyPoint{512, 370}, kDisplayPoint{708, 395};

struct Picture {
    std::string path;
    int width, height;
};

std::vector<Picture> bandPictures() {
    std::vector<Picture> p = {
        {"scene06/bg.png", 1024, 768},          {"scene06/light_shadow.png", 1024, 768},
        {"scene06/step_rotate.png", 110, 110},  {"scene06/step_cover.png", 110, 110},
        {"scene06/deco_1.png", 420, 80},        {"scene06/deco_2.png", 420, 80},
        {"scene06/lightbox.png", 200, 150},     {"scene06/lightbox_line.png", 220, 30},
        {"scene06/backlight_off.png", 56, 56},  {"scene06/backlight_on.png", 56, 56},
        {"scene06/toy_face_off.png", 100, 100}, {"scene06/toy_face_on.png", 100, 100},
        {"scene06/toy_face_up.png", 100, 100},  {"scene06/toy_0_body.png", 170, 172},
        {"scene06/gear_l.png", 130, 130},       {"scene06/gear_r.png", 130, 130},
        {"scene06/gear_shadow.png", 1024, 40},  {"scene06/top_light0.png", 70, 80},
        {"common/back_to_home.png", 96, 96},
    };
    for (int n = 0; n <= 4; ++n)
        for (int f = 1; f <= 2; ++f)
            p.push_back(
                {"scene06/lightbox_" + std::to_string(n) + "_" + std::to_string(f) + ".png", 110, 80});
    for (int k = 1; k <= 8; ++k) {
        p.push_back({"scene06/note" + std::to_string(k) + ".png", 110, 130});
        p.push_back({"scene06/playing_note" + std::to_string(k) + ".png", 130, 110});
    }
    for (int k = 1; k <= 9; ++k) p.push_back({"scene06/bell" + std::to_string(k) + ".png", 110, 130});
    for (int k = 1; k <= 7; ++k) {
        const std::string toy = "scene06/toy_" + std::to_string(k);
        p.push_back({toy + "_body.png", 170, 172});
        p.push_back({toy + "_top.png", 120, 40});
        p.push_back({toy + "_expand.png", 30, 1});
        p.push_back({toy + "_lower.png", 110, 70});
        if (k < 7)
            for (int f = 1; f <= 4; ++f) p.push_back({toy + "_" + std::to_string(f) + ".png", 170, 272});
    }
    for (int k = 1; k <= 4; ++k) {
        p.push_back({"scene06/top_light" + std::to_string(k) + ".png", 40, 30});
        p.push_back({"scene06/top_light" + std::to_string(k) + "_beam.png", 260, 520});
    }
    return p;
}

/// Each picture a see-through gradient of a colour of its own, so a wrong frame shows.
void writePicture(const std::string& root, const Picture& picture) {
    const size_t hash = std::hash<std::string>{}(picture.path);
    writeBenchPicture(fs::path(root) / "images-ipad" / picture.path, picture.width, picture.height,
                      eachPixel([&](int x, int y) {
                          return SDL_Color{static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8),
                                           static_cast<uint8_t>(128 + 127 * x / std::max(1, picture.width)),
                                           static_cast<uint8_t>(120 + 120 * y / std::max(1, picture.height))};
                      }));
}

/// The hand-written loop: one software renderer, the room's pictures as textures, and the
/// frame as a list of copies in drawing order, animated from the show's clock.
class BandBaseline {
public:
    /// Draws with SDL's software renderer, or with `pixman` composited by pixman.
    BandBaseline(const std::string& root, bool pixman)
        : root_(root),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(renderer_, pixman, kWidth, kHeight) {
        for (const Picture& p : bandPictures()) load(p.path);
        makeLabel("violin", 50);
    }
    ~BandBaseline() {
        for (auto& [path, texture] : textures_) SDL_DestroyTexture(texture);
        if (label_) SDL_DestroyTexture(label_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Surface* pixels() const { return target_.pixman() ? target_.frame() : surface_; }

    /// Draws the frame `showFrame` frames into the tune (its first frame is 1).
    void frame(int showFrame) {
        const double show = showFrame / 60.0;
        const double lights = (showFrame - kLightsStartFrame + 1) / 60.0;
        const int tick = static_cast<int>(std::floor(show / 0.2 + 1e-3));
        const int lightTick = static_cast<int>(std::floor(lights / 0.2 + 1e-3));
        const char* faceNow = tick % 2 == 0 ? "scene06/toy_face_on.png" : "scene06/toy_face_up.png";

        target_.clear(0, 0, 0, 255);
        copy("scene06/bg.png", 512, 384, 0.5f, 0.5f);
        copy("scene06/light_shadow.png", 512, 768, 0.5f, 1);
        copy(tick % 2 == 0 ? "scene06/deco_1.png" : "scene06/deco_2.png", 512, 346, 0.5f, 0);
        copy("scene06/lightbox.png", 628, 310, 0, 0);
        copy(lightTick % 2 == 0 ? "scene06/lightbox_3_1.png" : "scene06/lightbox_3_2.png", 628 + 80, 310 + 85,
             0.5f, 0.5f);
        copy("scene06/lightbox_line.png", 780, 334, 0, 0);
        copy("scene06/note" + std::to_string(tick % 8 + 1) + ".png", 406, 310, 1, 0);
        for (float x : {188.0f, 350.0f, 512.0f, 660.0f, 830.0f}) {
            copy("scene06/backlight_off.png", x, 703, 0.5f, 0.5f);
            copy("scene06/backlight_on.png", x, 703, 0.5f, 0.5f);
        }
        copy("scene06/bell1.png", 276, 768, 0.5f, 1);

        // The rail, with the violin raised in the middle: the left end figure, the violin and
        // the guitar are on the screen; each figure's pieces behind it, the name in front.
        figure("scene06/toy_0_body.png", 7, 100, 163, 40, faceNow);
        figure("scene06/toy_1_" + std::to_string(tick % 4 + 1) + ".png", 1, 512, 163 + 118, 158, nullptr);
        copy(label_, labelWidth_, labelHeight_, 512, 163 + 118 - 96, 0.5f, 0.5f, 255);
        figure("scene06/toy_2_body.png", 2, 924, 163, 40, faceNow);

        copy("scene06/playing_note" + std::to_string(tick % 8 + 1) + ".png", 583, 448, 0, 0);
        for (int j = 0; j < 9; ++j) {
            copy(j % 2 == 0 ? "scene06/gear_l.png" : "scene06/gear_r.png", 60 + 120.0f * j,
                 j % 2 == 0 ? -33 : -17, 0.5f, 0.5f);
        }
        copy("scene06/gear_shadow.png", 0, 56, 0, 1);
        const float lightX[4] = {190, 380, 644, 834};
        const double pass = std::fmod(lights, 2.8);
        for (int j = 0; j < 4; ++j) {
            copy("scene06/top_light0.png", lightX[j], 768, 0.5f, 1);
            copy("scene06/top_light" + std::to_string(j + 1) + ".png", lightX[j], 768 - 40, 0.5f, 0.5f);
            const uint8_t beam = flashOpacity(pass - 0.7 * j);
            if (beam > 0)
                copy("scene06/top_light" + std::to_string(j + 1) + "_beam.png", lightX[j], 768, 0.5f, 1,
                     beam);
        }
        copy("common/back_to_home.png", 60, 708, 0.5f, 0.5f);
        copy("scene06/step_rotate.png", 964, 708, 0.5f, 0.5f);
        copy("scene06/step_cover.png", 964, 708, 0.5f, 0.5f);
        target_.flush();
    }

private:
    struct Loaded {
        SDL_Texture* texture;
        int width, height;
    };

    void load(const std::string& path) {
        SDL_Surface* s = IMG_Load((root_ + "/images-ipad/" + path).c_str());
        SDL_Texture* t = target_.texture(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_[path] = t;
        sizes_[path] = {s->w, s->h};
        SDL_FreeSurface(s);
    }
    /// The name as a light label draws it.
    void makeLabel(const char* text, int size) {
        SDL_Surface* canvas = rimmedText(text, size);
        if (!canvas) return;
        label_ = target_.texture(canvas);
        SDL_SetTextureBlendMode(label_, SDL_BLENDMODE_BLEND);
        labelWidth_ = canvas->w;
        labelHeight_ = canvas->h;
        SDL_FreeSurface(canvas);
    }
    /// A beam's light `t` s after its flash began: 0.56 s up, 0.14 s down, dark otherwise.
    static uint8_t flashOpacity(double t) {
        if (t < 0 || t >= 0.7) return 0;
        const double level = t < 0.56 ? t / 0.56 : 1 - (t - 0.56) / 0.14;
        return static_cast<uint8_t>(255 * level);
    }
    /// Copies a picture whose anchor (fractions of its size) sits at (x, y) design points.
    void copy(const std::string& path, float x, float y, float ax, float ay, uint8_t alpha = 255) {
        const auto [w, h] = sizes_[path];
        copy(textures_[path], w, h, x, y, ax, ay, alpha);
    }
    void copy(SDL_Texture* texture, int w, int h, float x, float y, float ax, float ay, uint8_t alpha) {
        if (!texture) return;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        if (x - ax * fw >= kWidth || x + (1 - ax) * fw <= 0) return;
        const SDL_FRect dst{x - ax * fw, kHeight - (y - ay * fh + fh), fw, fh};
        SDL_SetTextureAlphaMod(texture, alpha);
        target_.copy(texture, nullptr, &dst);
    }
    /// A toy whose feet are at (x, y): neck `neck` points high, belt, legs and face behind it.
    void figure(const std::string& body, int pieces, float x, float y, float neck, const char* face) {
        const std::string k = "scene06/toy_" + std::to_string(pieces);
        const SDL_FRect neckRect{x - 15, kHeight - y, 30, neck};
        target_.copy(textures_[k + "_expand.png"], nullptr, &neckRect);
        copy(k + "_top.png", x, y, 0.5f, 0.5f);
        copy(k + "_lower.png", x, y - neck, 0.5f, 1);
        if (face) copy(face, x, y + 172, 0.5f, 0);
        copy(body, x, y, 0.5f, 0);
    }

    std::string root_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BaselineTarget target_;
    std::map<std::string, SDL_Texture*> textures_;
    std::map<std::string, std::pair<int, int>> sizes_;
    SDL_Texture* label_ = nullptr;
    int labelWidth_ = 0, labelHeight_ = 0;
};

void tap(Vec2 p) {
    Director::instance().queueTouchInDesign(TouchPhase::Began, 0, p);
    Director::instance().tick(kDt, false);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 0, p);
    Director::instance().tick(kDt, false);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/scene06-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    for (const Picture& p : bandPictures()) writePicture(root, p);
    writeSilentWav(fs::path(root) / "sounds/scene06/violin_2.mp3", 120, 100);
    Scene06* room = nullptr;
    std::unique_ptr<SdlRenderer> renderer = startBenchRoom(root, "Scene06", 6, kWidth, kHeight, &room);
    if (!renderer || !room) {
        std::printf("scene06_bench: no software renderer, or the Nutcracker Band room is not built\n");
        return 1;
    }
    Director& director = Director::instance();

    // The opening brings the violin in; it plays, and three display taps bring mode 3.
    for (int i = 0; i < 5 * 60; ++i) director.tick(kDt, false);
    tap(kToyPoint);
    int showFrame = 1;
    for (int i = 0; i < 3; ++i) {
        tap(kDisplayPoint);
        showFrame += 2;
    }
    for (int i = 0; i < kSettleFrames; ++i, ++showFrame) director.tick(kDt, false);
    if (room->getPlayStatus() != Scene06::kPlaying || room->getTopLightMode() != 3) {
        std::printf("scene06_bench: the tune is not playing in mode 3 (status %d, mode %d)\n",
                    room->getPlayStatus(), room->getTopLightMode());
        return 1;
    }

    BandBaseline baseline(root, false), pix(root, kPixmanBaseline);
    std::vector<double> roomMs, baselineMs, stepMs, pixMs;
    PixelDifference worstPix{0, 0, 0};
    long worstDiffering = 0;
    int worstLargest = 0, checks = 0;
    for (int i = 0; i < kFrames; ++i) {
        ++showFrame;
        const int frame = showFrame;
        timeInTurn(static_cast<size_t>(i), {{[&] { director.tick(kDt, true); }, &roomMs},
                                            {[&] { baseline.frame(frame); }, &baselineMs},
                                            {ifPixman([&] { pix.frame(frame); }), &pixMs}});
        // Now and then, both frames side by side.
        if (i % 97 == 0) {
            const PixelDifference difference =
                comparePixels(renderer->offscreenSurface(), baseline.pixels(), 24);
            const long differing = std::lround(difference.share * kWidth * kHeight);
            const int largest = difference.largest;
            worstDiffering = std::max(worstDiffering, differing);
            worstLargest = std::max(worstLargest, largest);
            ++checks;
            const PixelDifference d = comparePixelsNear(renderer->offscreenSurface(), pix.pixels(), 24);
            if (kPixmanBaseline && d.share > worstPix.share) worstPix = d;
        }
    }
    // The room's own work without the drawing, for the share of the frame budget it takes.
    for (int i = 0; i < kFrames; ++i) stepMs.push_back(timeMs([&] { director.tick(kDt, false); }));
    if (room->getPlayStatus() != Scene06::kPlaying || room->getTopLightMode() != 3) {
        std::printf("scene06_bench: the show stopped while measuring\n");
        return 1;
    }

    const long allowed = kWidth * kHeight / 500;  // 0.2 % of the frame
    const bool samePixels = worstDiffering <= allowed;
    const Stats roomStats = summarise(roomMs), baseStats = summarise(baselineMs),
                stepStats = summarise(stepMs);
    std::printf("scene06_bench: the violin playing, top lights in mode 3, the band animating, %d frames\n",
                kFrames);
    std::printf(
        "  baseline: a hand-written SDL software loop copying the same %dx%d frame (same pictures,\n"
        "            places and opacities from the same clock, off-screen toys skipped)\n",
        kWidth, kHeight);
    std::printf("  room frame (step + drawing)  median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms\n",
                roomStats.median, roomStats.mean, percentile(roomMs, 0.1), percentile(roomMs, 0.9));
    std::printf("  baseline frame               median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms\n",
                baseStats.median, baseStats.mean, percentile(baselineMs, 0.1), percentile(baselineMs, 0.9));
    std::printf("  ratio room / baseline        %.2fx (median), %.2fx (mean)\n",
                roomStats.median / baseStats.median, roomStats.mean / baseStats.mean);
    const double stepShare = 100 * stepStats.median / kBudgetMs;
    std::printf(
        "  room step alone              median %.1f us  p10-p90 %.1f-%.1f us = %.3f %% of the 16.7 ms budget "
        "(goal < 2 %%: %s)\n",
        1000 * stepStats.median, 1000 * percentile(stepMs, 0.1), 1000 * percentile(stepMs, 0.9), stepShare,
        stepShare < 2 ? "met" : "missed");
    std::printf("  frame with drawing           %.2f %% of the budget; baseline %.2f %%\n",
                100 * roomStats.median / kBudgetMs, 100 * baseStats.median / kBudgetMs);
    std::printf(
        "  same pixels: %s (%d checks, at most %ld pixels differ by more than 24, largest difference %d)\n",
        samePixels ? "yes" : "NO", checks, worstDiffering, worstLargest);
    printPixmanRatio(roomMs, pixMs, 97, worstPix, 24, 0.002,
                     "the same copies, each one pixman_image_composite32 OVER, opacity as a solid mask, the "
                     "stretched necks as a scaling transform");

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    if (!samePixels) {
        std::printf("scene06_bench: the room and the baseline drew different frames\n");
        return 1;
    }
    return 0;
}
