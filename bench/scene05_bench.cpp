// Frame cost of the Colorful Garden's flower field with all eight flowers turning, as a share of
// the 16.7 ms frame budget (goal: the room's step below 2 % on one core). The field is played
// through touches: seven questions are answered, and at the eighth the seven answered flowers
// are tapped again and the right one last, so that all eight spin at once. Each frame of those
// spins is timed against a hand-written SDL loop drawing the same pictures at the same angles
// with the same software renderer; the two are checked to show the same pixels, and the order
// of timing alternates frame by frame.
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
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
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene05/Scene05.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kRuns = 4;               // rounds of eight questions, each ending in eight spins
constexpr int kFramesPerRun = 140;     // of the 3 s spins, all eight still turning
constexpr double kSpinDegrees = 2160;  // what the room turns a flower by, in 3 s
constexpr double kSpinSeconds = 3;
constexpr Vec2 kDialPoint{964, 708};
constexpr double kMaxMeanDifference = 0.35;  // mean channel difference, 0..255
constexpr double kMaxShareOff = 0.006;       // share of pixels off by more than 24 in a channel
// Where the stalks stand (design points), in the room's order.
constexpr std::array<Vec2, 8> kStalkPlaces = {
    {{134, 232}, {350, 232}, {566, 232}, {782, 232}, {242, 58}, {458, 58}, {674, 58}, {890, 58}}};
constexpr int kStalkWidth = 40, kStalkHeight = 160, kFlowerSize = 150;
constexpr int kButtonSize = 96, kDialSize = 110;

const std::array<SDL_Color, 8> kFlowerColours = {{{47, 128, 237, 255},
                                                  {39, 174, 96, 255},
                                                  {255, 140, 26, 255},
                                                  {255, 111, 181, 255},
                                                  {155, 81, 224, 255},
                                                  {235, 59, 59, 255},
                                                  {250, 250, 250, 255},
                                                  {255, 210, 31, 255}}};

// --- pictures ---------------------------------------------------------------------------------

using Painter = std::function<SDL_Color(int x, int y)>;

void writePicture(const fs::path& file, int width, int height, Painter paint) {
    writeBenchPicture(file, width, height, eachPixel(std::move(paint)));
}

/// A soft-edged disc whose colour changes round it, so a turn shows in its pixels.
Painter petals(SDL_Color fill, int size) {
    return [fill, size](int x, int y) {
        const float r = size / 2.0f, dx = x + 0.5f - r, dy = y + 0.5f - r;
        const float d = std::hypot(dx, dy), a = std::atan2(dy, dx);
        const float edge = r * (0.8f + 0.18f * std::cos(6 * a));
        const float shade = 0.6f + 0.4f * std::cos(a);  // lighter on one side
        const auto channel = [shade](uint8_t v) {
            return static_cast<uint8_t>(std::clamp(v * shade, 0.0f, 255.0f));
        };
        const uint8_t alpha = static_cast<uint8_t>(std::clamp((edge - d) * 80, 0.0f, 255.0f));
        return SDL_Color{channel(fill.r), channel(fill.g), channel(fill.b), alpha};
    };
}

void writePictures(const fs::path& dir) {
    writePicture(dir / "scene05/bg.png", kWidth, kHeight, [](int, int y) {
        return SDL_Color{static_cast<uint8_t>(120 + y / 8), static_cast<uint8_t>(200 + y / 16), 250, 255};
    });
    writePicture(dir / "scene05/field.png", kWidth, 320, [](int x, int y) {
        return SDL_Color{80, static_cast<uint8_t>(160 + (x + y) % 40), 60,
                         static_cast<uint8_t>(y < 24 ? 10 * y : 255)};
    });
    writePicture(dir / "scene05/flower_level3_stalk.png", kStalkWidth, kStalkHeight, [](int x, int) {
        return SDL_Color{60, 150, 58, static_cast<uint8_t>(x > 14 && x < 26 ? 255 : 90)};
    });
    for (int c = 0; c < 8; ++c) {
        writePicture(dir / ("scene05/flower_level3_" + std::to_string(c + 1) + ".png"), kFlowerSize,
                     kFlowerSize, petals(kFlowerColours[static_cast<size_t>(c)], kFlowerSize));
    }
    writePicture(dir / "scene05/step_rotate.png", kDialSize, kDialSize,
                 petals({240, 180, 60, 255}, kDialSize));
    writePicture(dir / "scene05/step_cover.png", kDialSize, kDialSize, [](int x, int y) {
        const float d = std::hypot(x + 0.5f - kDialSize / 2.0f, y + 0.5f - kDialSize / 2.0f);
        return SDL_Color{220, 170, 40, static_cast<uint8_t>(d > 44 && d < 54 ? 255 : 0)};
    });
    writePicture(dir / "common/back_to_home.png", kButtonSize, kButtonSize,
                 petals({255, 138, 61, 255}, kButtonSize));
}

// --- the hand-written loop --------------------------------------------------------------------

/// The same field drawn straight with SDL: a copy per picture, the flowers turned by their own
/// clocks; nothing is kept that the pictures do not need.
class HandWrittenField {
public:
    /// Draws with SDL's software renderer, or with `pixman` composited by pixman.
    HandWrittenField(const fs::path& dir, bool pixman)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(renderer_, pixman, kWidth, kHeight) {
        background_ = load(dir / "scene05/bg.png", SDL_BLENDMODE_NONE);  // opaque: no blending needed
        field_ = load(dir / "scene05/field.png", SDL_BLENDMODE_BLEND);
        stalk_ = load(dir / "scene05/flower_level3_stalk.png", SDL_BLENDMODE_BLEND);
        button_ = load(dir / "common/back_to_home.png", SDL_BLENDMODE_BLEND);
        dial_ = load(dir / "scene05/step_rotate.png", SDL_BLENDMODE_BLEND);
        cover_ = load(dir / "scene05/step_cover.png", SDL_BLENDMODE_BLEND);
        for (int c = 0; c < 8; ++c) {
            flowerPictures_[static_cast<size_t>(c)] =
                load(dir / ("scene05/flower_level3_" + std::to_string(c + 1) + ".png"), SDL_BLENDMODE_BLEND);
        }
    }
    ~HandWrittenField() {
        for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    HandWrittenField(const HandWrittenField&) = delete;
    HandWrittenField& operator=(const HandWrittenField&) = delete;

    bool ready() const {
        return renderer_ && std::all_of(textures_.begin(), textures_.end(), [](auto* t) { return t; });
    }
    SDL_Surface* pixels() const { return target_.pixman() ? target_.frame() : surface_; }

    /// Gives the stalk at `place` the flower of `colour` (1 to 8).
    void plant(size_t place, int colour) {
        flowers_[place].picture = flowerPictures_[static_cast<size_t>(colour - 1)];
    }
    /// Starts another turn of the flower at `place`, added to any turn under way.
    void spin(size_t place) { flowers_[place].turns.push_back(0); }

    /// Advances every turn by dt seconds.
    void step(float dt) {
        for (Flower& f : flowers_) {
            for (double& elapsed : f.turns) elapsed += dt;
            while (!f.turns.empty() && f.turns.front() >= kSpinSeconds) {
                f.settled += kSpinDegrees;
                f.turns.erase(f.turns.begin());
            }
        }
    }
    /// Draws the frame in the room's order: background, field, button, dial, stalks with flowers.
    void draw() {
        target_.clear(0, 0, 0, 255);
        target_.copy(background_, nullptr, nullptr);
        copy(field_, {kWidth / 2.0f, 320 / 2.0f}, kWidth, 320, 0);
        copy(button_, {60, 708}, kButtonSize, kButtonSize, 0);
        copy(dial_, kDialPoint, kDialSize, kDialSize, 240);
        copy(cover_, kDialPoint, kDialSize, kDialSize, 0);
        for (size_t i = 0; i < flowers_.size(); ++i) {
            const Vec2 base = kStalkPlaces[i];
            copy(stalk_, base + Vec2(0, kStalkHeight / 2.0f), kStalkWidth, kStalkHeight, 0);
            const Flower& f = flowers_[i];
            double angle = f.settled;
            for (double elapsed : f.turns) angle += kSpinDegrees * std::min(elapsed / kSpinSeconds, 1.0);
            copy(f.picture, base + Vec2(0, kStalkHeight), kFlowerSize, kFlowerSize, std::fmod(angle, 360.0));
        }
        target_.flush();
    }

private:
    struct Flower {
        SDL_Texture* picture = nullptr;
        double settled = 0;         // degrees of the turns that have ended
        std::vector<double> turns;  // seconds into each turn under way
    };
    SDL_Texture* load(const fs::path& file, SDL_BlendMode mode) {
        SDL_Surface* s = IMG_Load(file.string().c_str());
        SDL_Texture* t = target_.texture(s);
        if (s) SDL_FreeSurface(s);
        if (t) SDL_SetTextureBlendMode(t, mode);
        textures_.push_back(t);
        return t;
    }
    /// Copies a picture centred on a design point, turned clockwise by `degrees`.
    void copy(SDL_Texture* t, Vec2 centre, float width, float height, double degrees) {
        const SDL_FRect dst{centre.x - width / 2, kHeight - centre.y - height / 2, width, height};
        target_.copy(t, nullptr, &dst, degrees);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BaselineTarget target_;
    std::vector<SDL_Texture*> textures_;
    SDL_Texture *background_ = nullptr, *field_ = nullptr, *stalk_ = nullptr, *button_ = nullptr;
    SDL_Texture *dial_ = nullptr, *cover_ = nullptr;
    std::array<SDL_Texture*, 8> flowerPictures_{};
    std::array<Flower, 8> flowers_{};
};

// --- driving the room -------------------------------------------------------------------------

struct Session {
    Director& director = Director::instance();
    Scene05* room = nullptr;
    HandWrittenField* baseline = nullptr;
    HandWrittenField* pix = nullptr;  // the same drawn by pixman

    /// One untimed frame of all.
    void frame() {
        director.tick(kDt, false);
        baseline->step(kDt);
        pix->step(kDt);
    }
    void wait(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) frame();
    }
    /// A tap at a design point; `onLift` runs as the finger lifts, before that frame.
    void tap(Vec2 point, const std::function<void()>& onLift = {}) {
        director.queueTouchInDesign(TouchPhase::Began, 0, point);
        frame();
        director.queueTouchInDesign(TouchPhase::Ended, 0, point);
        if (onLift) onLift();
        frame();
    }
    std::vector<Sprite*> stalks() const {
        std::vector<Sprite*> out;
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child.get());
            if (s && s->fileName() == "scene05/flower_level3_stalk.png") out.push_back(s);
        }
        return out;
    }
    /// The colour the label asks for, or 0.
    int askedColour() const {
        for (const auto& child : room->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child.get())) {
                for (int c = 1; c <= 8; ++c) {
                    if (label->getString() == Scene05::colourName(c)) return c;
                }
            }
        }
        return 0;
    }
    /// Taps the flower at `place`; the baseline's flower starts turning with it when `spins`.
    void tapFlower(size_t place, bool spins) {
        tap(kStalkPlaces[place] + Vec2(0, kStalkHeight), [&] {
            if (spins) baseline->spin(place), pix->spin(place);
        });
    }
    size_t placeOf(int colour) const {
        const std::vector<Sprite*> all = stalks();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i]->getTag() == colour) return i;
        }
        return 0;
    }
    bool allFlowersTurning() const {
        const std::vector<Sprite*> all = stalks();
        return all.size() == 8 && std::all_of(all.begin(), all.end(), [](Sprite* s) {
                   return s->getChildByTag(Scene05::kFlowerTag)->numberOfRunningActions() > 0;
               });
    }
};

}  // namespace

int main() {
    char pattern[] = "/tmp/scene05-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    writePictures(root / "images-ipad");
    Scene05* room = nullptr;
    std::unique_ptr<SdlRenderer> renderer =
        startBenchRoom(root.string(), "Scene05", 5, kWidth, kHeight, &room);
    HandWrittenField baseline(root / "images-ipad", false), pix(root / "images-ipad", kPixmanBaseline);
    if (!renderer || !room || !baseline.ready()) {
        std::printf(
            "scene05_bench: no software renderer or pictures, or the Colorful Garden room is not built\n");
        return 1;
    }
    Session play;
    play.baseline = &baseline;
    play.pix = &pix;
    play.room = room;
    Director& director = play.director;

    play.wait(1);
    play.tap(kDialPoint);
    play.wait(0.3);
    play.tap(kDialPoint);
    play.wait(1.2);  // the old pieces gone, the dial still, the first question asked
    if (play.room->currentLevel() != 2 || play.stalks().size() != 8) {
        std::printf("scene05_bench: the flower field did not come up\n");
        return 1;
    }
    for (size_t i = 0; i < 8; ++i) {
        baseline.plant(i, play.stalks()[i]->getTag());
        pix.plant(i, play.stalks()[i]->getTag());
    }
    std::vector<double> roomBesidePix, pixFrames;
    PixelDifference worstPix{0, 0, 0};

    std::vector<double> roomStep, roomDraw, handStep, handDraw, runRatios;
    double worstMean = 0, worstFar = 0;
    for (int run = 0; run < kRuns; ++run) {
        for (int question = 1; question <= 7; ++question) {
            const int asked = play.askedColour();
            if (!asked) {
                std::printf("scene05_bench: no question open (run %d, question %d)\n", run + 1, question);
                return 1;
            }
            play.tapFlower(play.placeOf(asked), true);
            play.wait(3.3);
        }
        // The eighth: every other flower is answered and spins again; the right one spins last.
        const size_t right = play.placeOf(play.askedColour());
        for (size_t i = 0; i < 8; ++i) {
            if (i != right) play.tapFlower(i, true);
        }
        play.tapFlower(right, true);
        play.wait(0.25);  // the question's label has faded out
        if (!play.allFlowersTurning()) {
            std::printf("scene05_bench: not all eight flowers turn (run %d)\n", run + 1);
            return 1;
        }

        std::vector<double> engineFrames, handFrames;
        for (int i = 0; i < kFramesPerRun; ++i) {
            double es = 0, ed = 0, hs = 0, hd = 0;
            auto engineFrame = [&] {
                es = timeMs([&] { director.tick(kDt, false); });
                ed = timeMs([&] { director.drawFrame(); });
            };
            auto handFrame = [&] {
                hs = timeMs([&] { baseline.step(kDt); });
                hd = timeMs([&] { baseline.draw(); });
            };
            timeInTurn(static_cast<size_t>(i), {{engineFrame, nullptr},
                                                {handFrame, nullptr},
                                                {ifPixman([&] { pix.step(kDt), pix.draw(); }), &pixFrames}});
            roomStep.push_back(es);
            roomDraw.push_back(ed);
            handStep.push_back(hs);
            handDraw.push_back(hd);
            engineFrames.push_back(es + ed);
            handFrames.push_back(hs + hd);
        }
        if (!play.allFlowersTurning()) {
            std::printf("scene05_bench: the spins ended inside the timed frames (run %d)\n", run + 1);
            return 1;
        }
        const PixelDifference difference = comparePixels(renderer->offscreenSurface(), baseline.pixels(), 24);
        const double meanDiff = difference.mean, farShare = difference.share;
        const PixelDifference p = comparePixelsNear(renderer->offscreenSurface(), pix.pixels(), 24);
        if (kPixmanBaseline && p.share > worstPix.share) worstPix = p;
        roomBesidePix.insert(roomBesidePix.end(), engineFrames.begin(), engineFrames.end());
        worstMean = std::max(worstMean, meanDiff);
        worstFar = std::max(worstFar, farShare);
        // The engine places a turned picture from its turned corners, the baseline from its centre:
        // a rounding either way shifts an edge by a pixel (about 0.25 % of the frame). A flower one
        // degree off, or one missing, is well past these bounds.
        if (meanDiff > kMaxMeanDifference || farShare > kMaxShareOff) {
            IMG_SavePNG(renderer->offscreenSurface(), "scene05_bench_room.png");
            IMG_SavePNG(baseline.pixels(), "scene05_bench_baseline.png");
            std::printf(
                "scene05_bench: the room and the baseline drew different pictures (run %d): mean channel "
                "difference %.2f, %.3f %% of pixels off by more than 24; both saved as PNG\n",
                run + 1, meanDiff, 100 * farShare);
            return 1;
        }
        runRatios.push_back(summarise(engineFrames).median / summarise(handFrames).median);
        play.wait(3.05 - kFramesPerRun / 60.0);  // the next round's first question
    }

    std::vector<double> roomFrame(roomStep.size()), handFrame(handStep.size());
    for (size_t i = 0; i < roomStep.size(); ++i) {
        roomFrame[i] = roomStep[i] + roomDraw[i];
        handFrame[i] = handStep[i] + handDraw[i];
    }
    const Stats step = summarise(roomStep), frame = summarise(roomFrame), hand = summarise(handFrame);
    const Stats draw = summarise(roomDraw), handDrawn = summarise(handDraw);
    std::printf(
        "scene05_bench: flower field, 8 stalks with all 8 flowers turning, %d runs x %d frames, "
        "software %dx%d\n",
        kRuns, kFramesPerRun, kWidth, kHeight);
    std::printf(
        "  baseline: hand-written SDL loop, one texture copy per picture (the background without\n"
        "  blending), each flower turned by its own clock; same pictures, same software renderer\n");
    const double share = 100 * step.median / kBudgetMs;
    std::printf(
        "  room step       median %.1f us  p10-p90 %.1f-%.1f us  = %.3f %% of the 16.7 ms budget (goal < 2 "
        "%%: %s)\n",
        1000 * step.median, 1000 * percentile(roomStep, 0.1), 1000 * percentile(roomStep, 0.9), share,
        share < 2 ? "met" : "missed");
    std::printf("  baseline step   median %.1f us\n", 1000 * summarise(handStep).median);
    std::printf("  room drawing    median %.3f ms  p10-p90 %.3f-%.3f ms  (baseline drawing %.3f ms)\n",
                draw.median, percentile(roomDraw, 0.1), percentile(roomDraw, 0.9), handDrawn.median);
    std::printf(
        "  room frame      median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms  = %.2f %% of the budget\n",
        frame.median, frame.mean, percentile(roomFrame, 0.1), percentile(roomFrame, 0.9),
        100 * frame.median / kBudgetMs);
    std::printf("  baseline frame  median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms\n", hand.median,
                hand.mean, percentile(handFrame, 0.1), percentile(handFrame, 0.9));
    std::printf("  ratio (median frames) %.3fx, per run %.3f-%.3fx\n", frame.median / hand.median,
                *std::min_element(runRatios.begin(), runRatios.end()),
                *std::max_element(runRatios.begin(), runRatios.end()));
    std::printf(
        "  same pixels: mean channel difference at most %.3f, at most %.4f %% of pixels off by > 24\n",
        worstMean, 100 * worstFar);
    printPixmanRatio(
        roomBesidePix, pixFrames, kFramesPerRun, worstPix, 24, kMaxShareOff,
        "the same pictures, each one pixman_image_composite32 (SRC for the background, else OVER), "
        "the flowers' turns as a transform with the nearest filter");

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return 0;
}
