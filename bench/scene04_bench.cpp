// Frame cost of the Circus Animals room during a reveal: the first tap on the animal has thrown
// the bang burst and started its dance, the white flash clears, the arrow fades in, the stage
// lights flicker and both spotlights sweep the stage (the bench sends them across: the room
// itself rests them while the curtain is open). Each frame, the engine's step and its drawing
// in software at 1024 × 768, is timed against a hand-written SDL loop doing the same visible
// work: it keeps the same clocks itself and draws the same pictures, text and particles, each
// picture as one texture copy (unblended where it is opaque) and each particle as one modulated
// copy. Its particles are taken from
// the room's burst once that has stopped emitting and move by the same rules from then on.
// The two run in alternating order, and their frames are compared pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchContent.h"
#include "BenchPixman.h"
#include "BenchStats.h"
#include "BenchText.h"
#include "PixelCompare.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene04/Scene04.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One frame pixel is one design point, so the places written below serve for the engine's touches
// and for the hand-written drawing alike.
constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kReveals = 8;
// At 60 frames a second this is about 1.83 s.
constexpr int kFramesPerReveal = 110;  // within the 2 s dance, while the burst lives
// Seconds a spotlight takes from corner to corner. The engine's MoveTo and the hand-written
// interpolation both use it, so they cannot drift apart.
constexpr float kSpotlightSweep = 2.5f;
constexpr int kPixelTolerance = 24;             // per channel
// The frame has 786432 pixels, so 1572 differing ones still pass and 1573 do not.
constexpr double kDifferingShareLimit = 0.002;  // of the frame's pixels
constexpr const char* kNames[8] = {"elephant", "bear", "lion", "monkey", "parrot", "seal", "pig", "horse"};

// A picture to generate rather than ship: its place under the content root, its size and one flat
// colour, whose alpha counts too.
struct Picture {
    std::string path;
    int width, height;
    SDL_Color colour;
    bool soft = false;  // a round glow fading out to the edge
};

std::vector<Picture> circusPictures() {
    std::vector<Picture> pictures = {
        {"scene04/bg.png", 1024, 768, {230, 200, 120, 255}},
        {"scene04/flag.png", 1024, 120, {60, 160, 230, 220}},
        {"scene04/curtain1.png", 1024, 768, {190, 30, 40, 255}},
        {"scene04/light.png", 320, 320, {255, 250, 220, 200}, true},
        {"scene04/bg_light1.png", 1024, 70, {250, 240, 120, 255}},
        {"scene04/bg_light2.png", 1024, 70, {120, 100, 40, 255}},
        {"scene04/balloon.png", 100, 190, {240, 50, 50, 230}},
        {"scene04/btn_quiz.png", 100, 100, {255, 180, 0, 255}},
        {"common/back_to_home.png", 96, 96, {255, 140, 60, 255}},
        {"common/go_next.png", 90, 120, {60, 190, 240, 255}},
        {"common/pang1.png", 32, 32, {255, 255, 255, 255}, true},
    };
    // These become curtain2 to curtain5, so curtain5, the one drawn during a reveal, is 190 wide.
    const int curtainWidths[4] = {512, 400, 290, 190};
    for (int k = 0; k < 4; ++k) {
        pictures.push_back({"scene04/curtain" + std::to_string(k + 2) + ".png",
                            curtainWidths[k],
                            768,
                            {static_cast<Uint8>(150 + 20 * k), 20, 40, 255}});
    }
    for (int n = 1; n <= 8; ++n) {
        pictures.push_back({"scene04/animal_" + std::to_string(n) + ".png", 300, 300, {90, 90, 200, 255}});
        pictures.push_back(
            {"scene04/animal_shadow_" + std::to_string(n) + ".png", 300, 300, {30, 20, 50, 230}});
        // Nine dance pictures for each animal. The channels stay within a byte: red reaches 20 * 9
        // = 180 and green 25 * 8 = 200.
        for (int k = 1; k <= 9; ++k) {
            pictures.push_back({"scene04/animal" + std::to_string(n) + "_" + std::to_string(k) + ".png",
                                300,
                                300,
                                {static_cast<Uint8>(20 * k), static_cast<Uint8>(25 * n), 160, 255},
                                true});
        }
    }
    return pictures;
}

void writePictures(const std::string& root) {
    for (const Picture& p : circusPictures()) {
        writeBenchPicture(fs::path(root) / p.path, p.width, p.height, eachPixel([&](int x, int y) {
            const float dx = (x + 0.5f) / p.width - 0.5f, dy = (y + 0.5f) / p.height - 0.5f;
            // Distance is measured from the centre in fractions of the picture, so the glow is
            // full in the middle, gone at half a width, and clamped to nothing in the corners. In
            // a 32 x 32 picture, pixel (16, 16) lies 0.022 off centre, which gives a fade of 0.956
            // and turns alpha 255 into 243.
            const float fade = p.soft ? std::clamp(1 - 2 * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) : 1;
            return SDL_Color{p.colour.r, p.colour.g, p.colour.b, static_cast<Uint8>(p.colour.a * fade)};
        }));
    }
}

// Fills in one or two numbers. A pattern with a single %d simply ignores k, and text past 127
// characters would be cut off.
std::string numbered(const char* pattern, int n, int k = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n, k);
    return text;
}

/// Where the spotlights cross the stage during a reveal: from one corner to the other.
struct Sweep {
    Vec2 from[2] = {{0, 700}, {1024, 60}};
    Vec2 to[2] = {{1024, 120}, {0, 640}};
};

/// The reveal drawn by hand: its own clocks, textures and particles, the same pictures.
class HandWrittenReveal {
public:
    /// Draws with SDL's software renderer, or with `pixman` composited by pixman.
    HandWrittenReveal(const std::string& root, bool pixman)
        : root_(root),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(renderer_, pixman, kWidth, kHeight) {}
    // The order matters: SDL's renderer takes its textures with it when destroyed, so they go
    // first, and the surface it draws into goes last.
    ~HandWrittenReveal() {
        for (auto& [path, texture] : textures_) SDL_DestroyTexture(texture);
        if (text_) SDL_DestroyTexture(text_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // The image the frames end up in, whichever way this instance draws. It still belongs to the
    // instance, so callers must not free it.
    SDL_Surface* surface() const { return target_.pixman() ? target_.frame() : surface_; }

    /// Takes up the reveal of `animal`: `sinceBang` s after the bang, the stage lights `sinceBuild`
    /// s after the room was built, with the burst's particles as they are now.
    void start(int animal, double sinceBang, double sinceBuild, const ParticleSystem& burst,
               const Sweep& sweep) {
        animal_ = animal;
        sinceBang_ = sinceBang;
        sinceBuild_ = sinceBuild;
        sweep_ = sweep;
        // A copy, not a view: from here on the two bursts live separately, and the engine's may
        // change without touching this one. The centre is read once as well, so the burst must
        // stay where it is.
        particles_ = burst.particles();
        burstCentre_ = burst.getPosition();
        if (text_) SDL_DestroyTexture(text_);
        // Cleared so that a name that cannot be rendered leaves no dangling pointer; frame() then
        // draws no text.
        text_ = nullptr;
        // The names count from 0 and the animals from 1, so `animal` must lie between 1 and 8.
        if (SDL_Surface* s = rimmedText(kNames[animal - 1], 110)) {
            text_ = target_.texture(s);
            SDL_SetTextureBlendMode(text_, SDL_BLENDMODE_BLEND);
            textWidth_ = s->w;
            textHeight_ = s->h;
            SDL_FreeSurface(s);
        }
        // Loads this animal's dance pictures now, so that reading and decoding them does not fall
        // into a timed frame.
        for (int k = 1; k <= 9; ++k) texture(numbered("scene04/animal%d_%d.png", animal, k));
    }

    void frame(float dt) {
        // The clocks and particles move before anything is drawn, so the first frame after start()
        // shows the state one step later, as the engine's next tick does. The copies that follow
        // are in painting order, back to front; moving one changes what covers what.
        sinceBang_ += dt;
        sinceBuild_ += dt;
        moveParticles(dt);

        copy("scene04/bg.png", {512, 384}, {0.5f, 0.5f});
        // The two light pictures take turns every 0.2 s: at 0.5 s the remainder is 0.1 and the
        // first shows, at 0.7 s it is 0.3 and the second does. The small addition lets a clock
        // that rounding left a hair short of 0.2 count as there.
        const bool firstLights = std::fmod(sinceBuild_, 0.4) / 0.2 + 1e-3 < 1;
        copy(firstLights ? "scene04/bg_light1.png" : "scene04/bg_light2.png", {512, 768}, {0.5f, 1});
        copy("scene04/flag.png", {512, 768}, {0.5f, 1});
        copy("scene04/balloon.png", {174, 290}, {0.5f, 0});
        // Ten steps of 0.2 s each, with the same nudge against rounding. At 1.1 s the step is 5
        // and picture 6 shows; step 9, from 1.8 s on, returns to picture 1. Once the 2 s are over
        // the value is 10, which the cap brings back to 9.
        const double dance = std::floor(std::clamp(sinceBang_ / 2.0, 0.0, 1.0) * 10 + 1e-3);
        const int danceFrame = std::min(static_cast<int>(dance), 9);
        copy(numbered("scene04/animal%d_%d.png", animal_, danceFrame == 9 ? 1 : danceFrame + 1), {512, 384},
             {0.5f, 0.5f});
        // White falls from full to nothing within half a second, standing at 128 after 0.25 s. At
        // zero the whole fill is skipped. It comes before the name, so it whitens the stage and
        // the animal but not the text.
        if (const Uint8 flash = fade(255, 0, sinceBang_ / 0.5)) {
            target_.blendFill(255, 255, 255, flash);
        }
        if (text_) {
            // Sets the name 20 pixels in from the right and bottom edges, whatever its size: the
            // right edge falls at 1004 and the bottom at 748.
            const SDL_FRect dst{1004.0f - textWidth_, kHeight - 20.0f - textHeight_,
                                static_cast<float>(textWidth_), static_cast<float>(textHeight_)};
            target_.copy(text_, nullptr, &dst);
        }
        // One picture serves both sides: mirrored over x 0 to 190 on the left, as it is over 834
        // to 1024 on the right.
        copy("scene04/curtain5.png", {0, 768}, {0, 1}, 255, SDL_FLIP_HORIZONTAL);
        copy("scene04/curtain5.png", {1024, 768}, {1, 1});
        // The share of the path covered, held at 1 after the end. At 1.25 s it is 0.5, which puts
        // the first light at (512, 410).
        const float sweep = static_cast<float>(std::min(1.0, sinceBang_ / kSpotlightSweep));
        for (int i = 0; i < 2; ++i) {
            copy("scene04/light.png", sweep_.from[i] + (sweep_.to[i] - sweep_.from[i]) * sweep, {0.5f, 0.5f});
        }
        drawParticles();
        copy("common/back_to_home.png", {60, 708}, {0.5f, 0.5f});
        // Nothing until 1 s after the bang, half there at 1.25 s, full from 1.5 s on. Before 1 s
        // the argument is negative, which fade() answers with its start value.
        if (const Uint8 arrow = fade(0, 255, (sinceBang_ - 1) / 0.5)) {
            copy("common/go_next.png", {1024, 384}, {1, 0.5f}, arrow);
        }
        copy("scene04/btn_quiz.png", {964, 708}, {0.5f, 0.5f});
        // SDL can hold draw calls back in a queue, so the frame ends with a flush: their cost
        // belongs in the timed span, and surface() is read afterwards.
        target_.flush();
    }

private:
    // Linear between the two ends and rounded to the nearest step; t may lie outside 0 to 1, where
    // the nearer end is returned.
    static Uint8 fade(Uint8 from, Uint8 to, double t) {
        if (t <= 0) return from;
        if (t >= 1) return to;
        return static_cast<Uint8>(
            std::clamp(std::lround(from + (static_cast<float>(to) - from) * t), 0L, 255L));
    }

    // Loads a picture on first use and keeps it until destruction. A failed load is remembered as
    // null too, so a missing file is tried once and its copies are then skipped.
    SDL_Texture* texture(const std::string& path) {
        auto found = textures_.find(path);
        if (found != textures_.end()) return found->second;
        SDL_Surface* pixels = IMG_Load((root_ + "/" + path).c_str());
        SDL_Texture* t = target_.texture(pixels);
        // Has to look at the surface before it is freed below; afterwards only this set tells
        // which textures may be copied unblended.
        if (t && everyPixelOpaque(pixels)) opaque_.insert(t);
        if (pixels) SDL_FreeSurface(pixels);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_[path] = t;
        return t;
    }


    void copy(const std::string& path, Vec2 position, Vec2 anchor, Uint8 alpha = 255,
              SDL_RendererFlip flip = SDL_FLIP_NONE) {
        SDL_Texture* t = texture(path);
        if (!t) return;
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        // Design points count upwards from the bottom, SDL's rows downwards from the top, and the
        // anchor is the part of the picture that sits on the point. The balloon, 100 x 190 at
        // (174, 290) with anchor (0.5, 0), gets its top left corner at x = 174 - 50 = 124 and y =
        // 768 - 290 - 190 = 288.
        const SDL_FRect dst{position.x - anchor.x * w, kHeight - position.y - (1 - anchor.y) * h,
                            static_cast<float>(w), static_cast<float>(h)};
        SDL_SetTextureAlphaMod(t, alpha);
        if (flip == SDL_FLIP_NONE) {
            // An opaque picture copied unblended: the same pixels, a row copy. (SDL flips an
            // unblended copy through a mask, far slower than blending it.)
            const bool opaque = alpha == 255 && opaque_.count(t) != 0;
            // Full opacity is required as well: the arrow has to blend while it fades in, even if
            // its own pixels are solid.
            SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            target_.copy(t, nullptr, &dst);
            // Put back because the texture is shared by later copies, and the flipped branch
            // relies on finding it set to blend.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        } else {
            target_.copy(t, nullptr, &dst, 0, nullptr, flip);
        }
        SDL_SetTextureAlphaMod(t, 255);
    }

    void moveParticles(float dt) {
        // A dead particle is overwritten by the last one and the list shortened. The index then
        // stays put, so the particle moved in still gets its step this frame. Stepping on
        // regardless would leave it a frame behind.
        for (size_t i = 0; i < particles_.size();) {
            ParticleSystem::Particle& p = particles_[i];
            p.lifeLeft -= dt;
            if (p.lifeLeft <= 0) {
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
            // The explosion has no gravity and no radial or tangential pull: straight lines.
            p.position += p.velocity * dt;
            // Colours may run past 0 or 1 here; they are clamped only when byte() turns them into
            // a channel.
            p.color.r += p.colorPerSecond.r * dt;
            p.color.g += p.colorPerSecond.g * dt;
            p.color.b += p.colorPerSecond.b * dt;
            p.color.a += p.colorPerSecond.a * dt;
            // Shrinking stops at zero, and drawParticles() passes over particles of that size.
            p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
            ++i;
        }
    }

    static Uint8 byte(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

    // One modulated copy per particle: in software that is several times faster than one geometry
    // call for the whole burst.
    void drawParticles() {
        SDL_Texture* t = texture("common/pang1.png");
        if (!t) return;
        for (const ParticleSystem::Particle& p : particles_) {
            if (p.size <= 0) continue;
            const float half = p.size / 2;
            // Particle positions are offsets from the burst's centre with y upwards, so the sum is
            // taken first and then turned over into SDL's rows.
            const float x = burstCentre_.x + p.position.x, y = kHeight - (burstCentre_.y + p.position.y);
            const SDL_FRect dst{x - half, y - half, p.size, p.size};
            SDL_SetTextureColorMod(t, byte(p.color.r), byte(p.color.g), byte(p.color.b));
            SDL_SetTextureAlphaMod(t, byte(p.color.a));
            target_.copy(t, nullptr, &dst);
        }
        // The tint and opacity are properties of the cached texture, not of one copy, so they are
        // reset for whoever draws it next.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }

    std::string root_;
    // Members are built in the order they are declared: the renderer needs the surface and the
    // target needs the renderer, so these three must keep their order.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BaselineTarget target_;
    // Owns the textures; opaque_ below only points at some of them.
    std::map<std::string, SDL_Texture*> textures_;
    SDL_Texture* text_ = nullptr;
    int textWidth_ = 0, textHeight_ = 0;
    int animal_ = 1;
    double sinceBang_ = 0, sinceBuild_ = 0;
    Sweep sweep_;
    Vec2 burstCentre_;
    std::vector<ParticleSystem::Particle> particles_;
    std::set<SDL_Texture*> opaque_;  // pictures without a see-through pixel
};

// Looks the room up afresh at every call. It needs a running scene whose first child is the room,
// as the cast is not checked.
Scene04* room() {
    return static_cast<Scene04*>(Director::instance().getRunningScene()->getChildren().front().get());
}

// Finds the first direct child of type T, without descending further. When a file is named, the
// child must also be a sprite showing that file. Returns null if nothing fits.
template <class T>
T* childOf(const Node* parent, const std::string& file = "") {
    for (const auto& child : parent->getChildren()) {
        auto* node = dynamic_cast<T*>(child.get());
        if (!node) continue;
        if (file.empty()) return node;
        if (auto* sprite = dynamic_cast<Sprite*>(child.get()); sprite && sprite->fileName() == file)
            return node;
    }
    return nullptr;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/scene04-bench-XXXXXX";
    // mkdtemp writes the final name into the array itself, so it must be writable, and the root is
    // copied only afterwards.
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    writePictures(root + "/images-ipad");
    FileUtils::instance().setContentRoot(root);
    FileUtils::instance().setSearchPaths({"images-ipad", "sounds"});
    setLogSink([](const std::string&) {});
    // Fixed seeds for the room's choices and for the particles make runs repeatable.
    setFixedRandomSeed(7);
    ParticleSystem::setDefaultSeed(7);
    if (TTF_WasInit() == 0) TTF_Init();

    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!renderer) return 1;
    Director& director = Director::instance();
    director.getOpenGLView()->setFrameSize(kWidth, kHeight);
    director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    director.setRenderer(renderer.get());
    Ptr<Scene> scene = ScreenRegistry::create("Scene04");
    if (!scene) {
        std::printf("scene04_bench: the Circus Animals room is not built\n");
        return 1;
    }
    director.runWithScene(scene);

    // Every step of the room goes through tick(), or this count, and with it the hand-written
    // stage lights, would fall out of time.
    long ticks = 0;  // since the room was built: the stage lights' clock
    auto tick = [&](bool draw) {
        director.tick(kDt, draw);
        ++ticks;
    };
    // Press and lift go into separate steps, so each tap moves the room on by two frames, both
    // undrawn.
    auto tap = [&](Vec2 p) {
        director.queueTouchInDesign(TouchPhase::Began, 0, p);
        tick(false);
        director.queueTouchInDesign(TouchPhase::Ended, 0, p);
        tick(false);
    };
    // Adds step by step instead of multiplying, because HandWrittenReveal::frame() goes on adding
    // the same float to a double. Its clocks thus carry the same rounding as if they had run from
    // the start.
    auto clock = [](long n) {
        double t = 0;
        for (long i = 0; i < n; ++i) t += kDt;
        return t;
    };

    HandWrittenReveal hand(root + "/images-ipad", false), pix(root + "/images-ipad", kPixmanBaseline);
    std::vector<double> pixMs, roomBesidePix;
    PixelDifference worstPix{0, 0, 0};
    std::vector<double> roomMs, handMs, ratios;
    double worstShare = 0;
    int compared = 0;
    // Starts above any count expected, so the first frame replaces it.
    size_t fewestParticles = 100000;
    const Sweep sweep;
    for (int reveal = 0; reveal < kReveals; ++reveal) {
        // Gives the curtain at most 720 steps, 12 s of room time, before giving up.
        for (int i = 0; i < 60 * 12 && room()->curtainState() != Scene04::kReadyToOpen; ++i) tick(false);
        if (room()->curtainState() != Scene04::kReadyToOpen) {
            std::printf("scene04_bench: the curtain of show %d never became ready\n", reveal + 1);
            return 1;
        }
        tap({300, 300});
        for (int i = 0; i < 90; ++i) tick(false);  // touch is back, the jumps are over, the name is in

        // Not a tap(): the spotlights have to be redirected between the press and the lift.
        director.queueTouchInDesign(TouchPhase::Began, 0, {512, 384});
        tick(false);
        // Sent off now, they take their first step in the frame of the bang, as its actions do.
        std::vector<Sprite*> spotlights;
        for (const auto& child : room()->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child.get());
            if (s && s->fileName() == "scene04/light.png") spotlights.push_back(s);
        }
        // The sweep holds two paths, so there may be no more than two spotlights. They are matched
        // in child order, the order in which the hand-written loop draws them.
        for (size_t i = 0; i < spotlights.size(); ++i) {
            // Whatever was already moving or fading them would otherwise go on working against the
            // new sweep.
            spotlights[i]->stopAllActions();
            spotlights[i]->setOpacity(255);
            spotlights[i]->setPosition(sweep.from[i]);
            spotlights[i]->runAction(MoveTo::create(kSpotlightSweep, sweep.to[i]));
        }
        director.queueTouchInDesign(TouchPhase::Ended, 0, {512, 384});
        tick(false);  // the bang
        // The step that handled the lift has already moved the new actions on by one frame.
        long sinceBang = 1;
        ParticleSystem* burst = childOf<ParticleSystem>(room());
        if (!burst) {
            std::printf("scene04_bench: the first tap threw no burst\n");
            return 1;
        }
        // The hand-written particles only age and move; none are born. The handover therefore
        // waits until the burst has stopped emitting.
        while (burst->isActive()) {
            tick(false);
            ++sinceBang;
        }
        hand.start(room()->currentAnimalNumber(), clock(sinceBang), clock(ticks), *burst, sweep);
        pix.start(room()->currentAnimalNumber(), clock(sinceBang), clock(ticks), *burst, sweep);
        for (int frame = 0; frame < kFramesPerReveal; ++frame) {
            fewestParticles = std::min(fewestParticles, static_cast<size_t>(burst->particleCount()));
            std::vector<double> rs, hs;
            // The frame number decides who goes first. The vectors rs and hs are new for each
            // frame, so their first entry is this frame's time, while pixMs gathers over all
            // reveals.
            timeInTurn(static_cast<size_t>(frame), {{[&] { tick(true); }, &rs},
                                                    {[&] { hand.frame(kDt); }, &hs},
                                                    {ifPixman([&] { pix.frame(kDt); }), &pixMs}});
            const double r = rs[0], h = hs[0];
            roomMs.push_back(r);
            handMs.push_back(h);
            // Divided frame by frame, so that a slow spell of the machine weighs on both sides of
            // a ratio.
            ratios.push_back(r / h);
            // Frames 5, 15 and so on to 105 are compared, 11 in each reveal and 88 in all, outside
            // the timed spans.
            if (frame % 10 == 5) {
                worstShare = std::max(
                    worstShare,
                    comparePixels(renderer->offscreenSurface(), hand.surface(), kPixelTolerance).share);
                ++compared;
                const PixelDifference d =
                    comparePixelsNear(renderer->offscreenSurface(), pix.surface(), kPixelTolerance);
                // Ties are taken too, so even when no pixel is off the entry holds a real
                // comparison and not the initial zeros.
                if (kPixmanBaseline && d.share >= worstPix.share) worstPix = d;
            }
        }
        // The saved pictures show the last frame of this reveal, which need not be the one that
        // differed most.
        if (worstShare > kDifferingShareLimit) {
            IMG_SavePNG(renderer->offscreenSurface(), "scene04-bench-room.png");
            IMG_SavePNG(hand.surface(), "scene04-bench-hand.png");
            std::printf(
                "scene04_bench: the two frames differ in %.2f %% of their pixels (limit %.1f %%); see "
                "scene04-bench-room.png and scene04-bench-hand.png\n",
                100 * worstShare, 100 * kDifferingShareLimit);
            return 1;
        }
        // The arrow covers x 934 to 1024 and y 324 to 444, and by now it has long faded in.
        tap({1000, 384});  // the arrow: the next show
    }

    // The room's step alone, without drawing, over a fresh reveal.
    std::vector<double> stepMs;
    for (int i = 0; i < 60 * 12 && room()->curtainState() != Scene04::kReadyToOpen; ++i) tick(false);
    tap({300, 300});
    for (int i = 0; i < 90; ++i) tick(false);
    tap({512, 384});
    const ParticleSystem* stepBurst = childOf<ParticleSystem>(room());
    if (!stepBurst) {
        std::printf("scene04_bench: the last reveal threw no burst\n");
        return 1;
    }
    for (int frame = 0; frame < kFramesPerReveal; ++frame) stepMs.push_back(timeMs([&] { tick(false); }));
    // Particles must be left at the end, or part of the timed steps would have had no burst to
    // move.
    if (stepBurst->particleCount() == 0) {
        std::printf("scene04_bench: the burst died while the step was timed\n");
        return 1;
    }

    const Stats roomStats = summarise(roomMs), handStats = summarise(handMs), ratio = summarise(ratios),
                step = summarise(stepMs);
    // Sorted only after the summary, as the percentiles are read by position: of 880 ratios,
    // entries 88 and 792.
    std::sort(ratios.begin(), ratios.end());
    const double ratioLow = ratios[ratios.size() / 10], ratioHigh = ratios[ratios.size() * 9 / 10];
    std::printf(
        "scene04_bench: %d reveals, %zu frames each timed, order alternating; bang burst (%zu particles "
        "or more), dance, flash, arrow, stage lights and two sweeping spotlights\n",
        kReveals, roomMs.size() / kReveals, fewestParticles);
    std::printf(
        "  baseline: a hand-written SDL software loop with its own clocks drawing the same pictures, text\n"
        "            and particles (one texture copy each, opaque pictures unblended); same pixels in %d compared\n"
        "            frames (at most %.3f %% of pixels off by more than %d per channel)\n",
        compared, 100 * worstShare, kPixelTolerance);
    std::printf("  room frame, step + drawing   median %.3f ms  mean %.3f ms\n", roomStats.median,
                roomStats.mean);
    std::printf("  hand-written frame           median %.3f ms  mean %.3f ms\n", handStats.median,
                handStats.mean);
    std::printf("  ratio room / hand-written    median %.2fx  (10th to 90th percentile %.2fx to %.2fx)\n",
                ratio.median, ratioLow, ratioHigh);
    // The typical step as a share of one frame at 60 a second; the 2 % goal comes to about 0.33
    // ms.
    const double share = 100 * step.median / kBudgetMs;
    std::printf(
        "  room step alone (no drawing) median %.3f ms  mean %.3f ms = %.2f %% of the 16.7 ms budget "
        "(goal < 2 %%: %s)\n",
        step.median, step.mean, share, share < 2 ? "met" : "missed");
    printPixmanRatio(
        roomMs, pixMs, kFramesPerReveal, worstPix, kPixelTolerance, kDifferingShareLimit,
        "the same pictures, text and particles, each one pixman_image_composite32 (SRC for opaque "
        "pictures, else OVER), opacity as a solid mask, the flash a blended box fill, the flipped "
        "curtain a transform, each particle's tint one component-alpha SRC pass into a scratch "
        "picture, then OVER scaled to its size");

    // The director lets go of the renderer and is reset before the renderer is destroyed, so it is
    // never left holding a dead one.
    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return 0;
}
