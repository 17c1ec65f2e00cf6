// Frame cost of the Four Seasons room in its two busiest moments, as a share of the 16.7 ms frame
// budget (goal: below 5 % on one core), each against a hand-written baseline doing the same
// visible work:
// - winter with both snow emitters full (2 × 700 particles) over the settled scenery;
// - fall with 15 leaves falling and pushed every frame over the settled scenery.
// A room frame is one engine tick drawn in software at 1024 × 768. The baseline is plain SDL and
// Box2D: the same pictures copied with SDL_RenderCopyEx (colour and alpha modulated; upright
// opaque ones unblended), the sky a rectangle fill, the snow as plain particle arrays drawn with
// one modulated SDL_RenderCopyF per flake, the leaves as bodies of a raw Box2D world. Before timing, the baseline draws the
// room's own state and both frames must match within a small tolerance. Room and baseline frames
// alternate, each going first in turn.
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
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
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene07/Scene07.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kWarmupFrames = 30;
constexpr int kFrames = 400;
constexpr size_t kLeaves = 15;
constexpr float kPtm = 32;
constexpr Vec2 kDialPoint{959, 703};
// Pixels may differ by this much per channel at picture edges (copy against triangle filler)...
constexpr int kChannelTolerance = 24;
// ...on at most this share of the frame.
constexpr double kDifferingShareLimit = 0.01;

struct Picture {
    const char* path;
    int width, height;
    uint8_t r, g, b, a;
};
// The content pack's sizes, as flat rectangles; the back button is left out (not drawn by either).
constexpr Picture kPictures[] = {
    {"scene07/globe_1.png", 1024, 260, 255, 255, 255, 255},
    {"scene07/globe_2.png", 1024, 190, 230, 230, 230, 255},
    {"scene07/globe_3.png", 1024, 120, 210, 210, 210, 255},
    {"scene07/step_rotate.png", 110, 110, 240, 180, 40, 255},
    {"scene07/step_cover.png", 110, 110, 200, 60, 60, 128},
    {"scene07/3_mountain1.png", 460, 330, 224, 122, 63, 255},
    {"scene07/3_mountain2.png", 480, 370, 181, 101, 58, 255},
    {"scene07/3_tree_green.png", 300, 440, 92, 184, 92, 255},
    {"scene07/3_tree_red.png", 300, 440, 232, 85, 58, 255},
    {"scene07/3_squirrel1.png", 110, 110, 160, 100, 50, 255},
    {"scene07/3_pumpkin_big.png", 160, 130, 250, 140, 30, 255},
    {"scene07/3_pumpkin_small.png", 70, 60, 250, 160, 60, 255},
    {"scene07/3_pumpkin_change.png", 160, 130, 255, 170, 40, 255},
    {"scene07/3_pumpkin_change_onoff.png", 60, 60, 255, 183, 77, 150},
    {"scene07/3_red1.png", 44, 40, 229, 57, 53, 255},
    {"scene07/3_red2.png", 44, 40, 251, 140, 0, 255},
    {"scene07/4_1_deco.png", 1024, 150, 250, 250, 255, 255},
    {"scene07/4_2_deco.png", 1024, 170, 235, 240, 250, 255},
    {"scene07/4_3_deco.png", 1024, 230, 220, 230, 245, 255},
    {"scene07/4_snow1.png", 32, 32, 255, 255, 255, 255},
    {"scene07/4_snow2.png", 32, 32, 240, 248, 255, 255},
    {"scene07/4_snowman.png", 280, 420, 245, 245, 250, 255},
    {"scene07/4_snowman_l.png", 110, 80, 120, 80, 40, 255},
    {"scene07/4_snowman_r.png", 110, 80, 120, 80, 40, 255},
    {"scene07/4_tree1_light1.png", 220, 320, 40, 130, 60, 255},
    {"scene07/4_tree2_light1.png", 170, 250, 40, 140, 70, 255},
    {"scene07/4_tree3_light1.png", 200, 300, 50, 150, 80, 255},
    {"scene07/4_santa.png", 300, 160, 220, 40, 40, 255},
};

void writePictures(const std::string& root) {
    for (const Picture& p : kPictures) {
        writeBenchPicture(fs::path(root) / "images-ipad" / p.path, p.width, p.height,
                          [&](SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, p.r, p.g, p.b, p.a)); });
    }
}

Director& director() { return Director::instance(); }
Scene07* room() { return static_cast<Scene07*>(director().getRunningScene()->getChildren().front().get()); }
void tick(bool draw = false) { director().tick(kDt, draw); }
void tap(Vec2 p) {
    director().queueTouchInDesign(TouchPhase::Began, 0, p);
    tick();
    director().queueTouchInDesign(TouchPhase::Ended, 0, p);
    tick();
}
void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) tick();
}

std::vector<PhysicsSprite*> roomLeaves() {
    std::vector<PhysicsSprite*> out;
    for (const auto& child : room()->getChildren()) {
        if (auto* leaf = dynamic_cast<PhysicsSprite*>(child.get())) out.push_back(leaf);
    }
    return out;
}
std::vector<ParticleSystem*> roomSnow() {
    std::vector<ParticleSystem*> out;
    for (const auto& child : room()->getChildren()) {
        if (auto* snow = dynamic_cast<ParticleSystem*>(child.get())) out.push_back(snow);
    }
    return out;
}

/// Keeps every leaf on screen: one that has sunk low goes back up, as if it fell from there.
void liftLowLeaves() {
    for (PhysicsSprite* leaf : roomLeaves()) {
        b2Body* body = leaf->getBody();
        if (body && body->GetPosition().y * kPtm < 150) {
            body->SetTransform({body->GetPosition().x, (kHeight - 150) / kPtm}, body->GetAngle());
            body->SetLinearVelocity({0, 0});
        }
    }
}

// --- the hand-written baseline ----------------------------------------------------------------

/// One picture drawn as the room shows it: centre and size in pixels, turn in degrees.
struct Quad {
    SDL_Texture* texture;
    SDL_FRect rect;
    double angle;
    SDL_Color colour;
};

/// The room's pictures drawn in its drawing order, gathered once from the settled scene; the
/// moving parts (leaves, particles) are left to the baseline's own state.
class Baseline {
public:
    /// Draws with `renderer` (the room's own), or with `pixman` composited by pixman into a frame
    /// of its own.
    Baseline(SDL_Renderer* renderer, const std::string& root, bool pixman)
        : target_(renderer, pixman, kWidth, kHeight), root_(root) {}
    ~Baseline() {
        for (auto& [file, texture] : textures_) SDL_DestroyTexture(texture);
    }

    void gatherScenery(const Node* layer) {
        scenery_.clear();
        for (const auto& child : layer->getChildren()) {
            if (auto* sky = dynamic_cast<const ColorLayer*>(child.get())) {
                skyColour_ = sky->getColor();
                continue;
            }
            if (dynamic_cast<const PhysicsSprite*>(child.get()) ||
                dynamic_cast<const ParticleSystem*>(child.get()))
                continue;
            gather(child);
        }
    }
    SDL_Texture* texture(const std::string& file) {
        auto [it, fresh] = textures_.try_emplace(file, nullptr);
        if (fresh) {
            SDL_Surface* pixels = IMG_Load((root_ + "/images-ipad/" + file).c_str());
            it->second = target_.texture(pixels);
            if (it->second && everyPixelOpaque(pixels)) opaque_.insert(it->second);
            SDL_FreeSurface(pixels);
            SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
        }
        return it->second;
    }
    /// The picture of a node (content rectangle through its world transform) as a quad.
    Quad quadOf(const Sprite* sprite) {
        const AffineTransform t = sprite->nodeToWorldTransform();
        const Size size = sprite->getContentSize();
        auto pixel = [&](Vec2 p) {
            const Vec2 w = t.apply(p);
            return Vec2(w.x, kHeight - w.y);
        };
        const Vec2 c0 = pixel({0, 0}), c1 = pixel({size.width, 0}), c3 = pixel({0, size.height});
        const Vec2 centre = pixel({size.width / 2, size.height / 2});
        const float w = std::hypot(c1.x - c0.x, c1.y - c0.y), h = std::hypot(c3.x - c0.x, c3.y - c0.y);
        const double angle = std::atan2(c1.y - c0.y, c1.x - c0.x) * 180 / std::numbers::pi;
        const Color3B c = sprite->getColor();
        return {texture(sprite->fileName()),
                {centre.x - w / 2, centre.y - h / 2, w, h},
                angle,
                {c.r, c.g, c.b, sprite->getOpacity()}};
    }
    void drawQuad(const Quad& q) {
        if (!q.texture || q.colour.a == 0) return;
        SDL_SetTextureColorMod(q.texture, q.colour.r, q.colour.g, q.colour.b);
        SDL_SetTextureAlphaMod(q.texture, q.colour.a);
        if (q.angle == 0) {
            // An opaque picture copied unblended: the same pixels, a row copy.
            const bool opaque = q.colour.a == 255 && opaque_.count(q.texture) != 0;
            SDL_SetTextureBlendMode(q.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            target_.copy(q.texture, nullptr, &q.rect);
            SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
        } else {
            target_.copy(q.texture, nullptr, &q.rect, q.angle);
        }
    }
    void drawScenery() {
        target_.clear(skyColour_.r, skyColour_.g, skyColour_.b, 255);
        for (const Quad& q : scenery_) drawQuad(q);
    }
    BaselineTarget& target() { return target_; }

private:
    void gather(const Ptr<Node>& node) {
        if (!node->isVisible()) return;
        for (const auto& child : node->getChildren())
            if (child->getZOrder() < 0) gather(child);
        if (auto* sprite = dynamic_cast<const Sprite*>(node.get()); sprite && !sprite->fileName().empty())
            scenery_.push_back(quadOf(sprite));
        for (const auto& child : node->getChildren())
            if (child->getZOrder() >= 0) gather(child);
    }

    BaselineTarget target_;
    std::string root_;
    std::map<std::string, SDL_Texture*> textures_;
    std::vector<Quad> scenery_;
    Color3B skyColour_;
    std::set<SDL_Texture*> opaque_;  // pictures without a see-through pixel
};

/// Snow as plain arrays, with the room emitters' rules: emitted at the rate while not full,
/// moved by gravity and radial and tangential pushes, fading to its end colour; drawn in pixels.
class RawSnow {
public:
    struct Flake {
        float x, y, vx, vy, radial, tangential, r, g, b, a, dr, dg, db, da, size, life;
    };
    RawSnow(const ParticleSystem* emitter, SDL_Texture* texture) : texture_(texture) {
        origin_ = emitter->getPosition();
        scale_ = emitter->getScale();
        total_ = static_cast<size_t>(emitter->getTotalParticles());
        for (const ParticleSystem::Particle& p : emitter->particles()) {
            flakes_.push_back({p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.radialAccel,
                               p.tangentialAccel, p.color.r, p.color.g, p.color.b, p.color.a,
                               p.colorPerSecond.r, p.colorPerSecond.g, p.colorPerSecond.b, p.colorPerSecond.a,
                               p.size, p.lifeLeft});
        }
    }
    void step(float dt) {
        backlog_ += 1000 * dt;  // the bench keeps the room's emitters full the same way
        while (backlog_ >= 1 && flakes_.size() < total_) {
            const float angle = static_cast<float>((-90 + 5 * unit_(random_)) * std::numbers::pi / 180);
            const float speed = 60 + 30 * unit_(random_);
            const float life = 3 + unit_(random_);
            const float size = 10 + 5 * unit_(random_);
            flakes_.push_back({512 * unit_(random_), 0, std::cos(angle) * speed, std::sin(angle) * speed,
                               unit_(random_), unit_(random_), 0.9f, 0.9f, 0.9f, 1, 0.1f / life, 0.1f / life,
                               0.1f / life, -1 / life, size, life});
            backlog_ -= 1;
        }
        for (size_t i = 0; i < flakes_.size();) {
            Flake& f = flakes_[i];
            f.life -= dt;
            if (f.life <= 0) {
                f = flakes_.back();
                flakes_.pop_back();
                continue;
            }
            const float distance = std::hypot(f.x, f.y);
            const float rx = distance > 0 ? f.x / distance : 0, ry = distance > 0 ? f.y / distance : 0;
            f.vx += (rx * f.radial - ry * f.tangential) * dt;
            f.vy += (ry * f.radial + rx * f.tangential - 5) * dt;
            f.x += f.vx * dt;
            f.y += f.vy * dt;
            f.r += f.dr * dt;
            f.g += f.dg * dt;
            f.b += f.db * dt;
            f.a += f.da * dt;
            ++i;
        }
    }
    void draw(BaselineTarget& target) {
        auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        // One modulated copy per flake: in software that beats two triangles each.
        for (const Flake& f : flakes_) {
            const float cx = origin_.x + scale_ * f.x, cy = kHeight - (origin_.y + scale_ * f.y);
            const float half = scale_ * f.size / 2;
            const SDL_FRect dst{cx - half, cy - half, 2 * half, 2 * half};
            SDL_SetTextureColorMod(texture_, byte(f.r), byte(f.g), byte(f.b));
            SDL_SetTextureAlphaMod(texture_, byte(f.a));
            target.copy(texture_, nullptr, &dst);
        }
    }
    size_t size() const { return flakes_.size(); }

private:
    SDL_Texture* texture_;
    Vec2 origin_;
    float scale_ = 1;
    size_t total_ = 0;
    double backlog_ = 0;
    std::vector<Flake> flakes_;
    std::minstd_rand random_{777};
    std::uniform_real_distribution<float> unit_{-1, 1};
};

/// The leaves as a raw Box2D world: the same sensor circles, stepped and pushed as the room does,
/// kept on screen the same way, drawn as turned pictures.
class RawLeaves {
public:
    RawLeaves(const std::vector<PhysicsSprite*>& leaves, Baseline& baseline) : world_(b2Vec2(0, -10)) {
        for (PhysicsSprite* leaf : leaves) {
            b2Body* body = rawTwinOf(world_, *leaf->getBody());
            const Size size = leaf->getContentSize();
            bodies_.push_back({body, baseline.texture(leaf->fileName()), size.width, size.height});
        }
    }
    void step(float dt) {
        world_.Step(dt, 8, 1);
        for (const Leaf& leaf : bodies_) {
            b2Body* body = leaf.body;
            if (body->GetPosition().y * kPtm < 150) {
                body->SetTransform({body->GetPosition().x, (kHeight - 150) / kPtm}, body->GetAngle());
                body->SetLinearVelocity({0, 0});
            }
            body->ApplyForceToCenter({30 * unit_(random_), 10 * unit_(random_)}, true);
            body->ApplyTorque(10 * unit_(random_), true);
        }
    }
    void draw(BaselineTarget& target) {
        for (const Leaf& leaf : bodies_) {
            const b2Vec2 p = leaf.body->GetPosition();
            const SDL_FRect rect{p.x * kPtm - leaf.w / 2, kHeight - p.y * kPtm - leaf.h / 2, leaf.w, leaf.h};
            SDL_SetTextureColorMod(leaf.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(leaf.texture, 255);
            target.copy(leaf.texture, nullptr, &rect, -leaf.body->GetAngle() * 180 / std::numbers::pi);
        }
    }

private:
    struct Leaf {
        b2Body* body;
        SDL_Texture* texture;
        float w, h;
    };
    b2World world_;
    std::vector<Leaf> bodies_;
    std::minstd_rand random_{12345};
    std::uniform_real_distribution<float> unit_{-1, 1};
};

// --- comparing and timing -----------------------------------------------------------------------

std::vector<uint8_t> framePixels(SdlRenderer& renderer) {
    SDL_Surface* s = renderer.offscreenSurface();
    std::vector<uint8_t> out(static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    std::memcpy(out.data(), s->pixels, out.size());
    return out;
}

/// The share of pixels that differ by more than the tolerance on some channel.
double differingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kChannelTolerance) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}

struct Timing {
    Stats room, baseline;
    double roomP10 = 0, roomP90 = 0, baseP10 = 0, baseP90 = 0;
    std::vector<double> roomMs, pixmanMs;
};

/// Room frames, baseline frames and (when given) pixman frames in turn, the first to go moving
/// on by one each frame.
Timing timeAlternating(const std::function<void()>& roomFrame, const std::function<void()>& baselineFrame,
                       const std::function<void()>& pixmanFrame = nullptr) {
    std::vector<double> roomMs, baseMs, pixMs;
    for (int i = 0; i < kWarmupFrames + kFrames; ++i) {
        std::vector<double> r, b, p;
        timeInTurn(static_cast<size_t>(i), {{roomFrame, &r}, {baselineFrame, &b}, {pixmanFrame, &p}});
        if (i >= kWarmupFrames) {
            roomMs.push_back(r[0]);
            baseMs.push_back(b[0]);
            if (pixmanFrame) pixMs.push_back(p[0]);
        }
    }
    return {summarise(roomMs),
            summarise(baseMs),
            percentile(roomMs, 0.1),
            percentile(roomMs, 0.9),
            percentile(baseMs, 0.1),
            percentile(baseMs, 0.9),
            roomMs,
            pixMs};
}

void reportLine(const char* what, const Timing& t) {
    const double share = 100 * t.room.median / kBudgetMs;
    std::printf(
        "  %s\n    room      median %.3f ms (p10 %.3f, p90 %.3f), mean %.3f ms = %.2f %% of the 16.7 ms "
        "budget (goal < 5 %%: %s)\n",
        what, t.room.median, t.roomP10, t.roomP90, t.room.mean, share, share < 5 ? "met" : "missed");
    std::printf("    baseline  median %.3f ms (p10 %.3f, p90 %.3f), mean %.3f ms\n", t.baseline.median,
                t.baseP10, t.baseP90, t.baseline.mean);
    std::printf("    room / baseline: %.2fx (median), %.2fx (mean)\n", t.room.median / t.baseline.median,
                t.room.mean / t.baseline.mean);
}

void report(const char* what, const Timing& step, const Timing& drawn, const char* baseline) {
    std::printf("%s\n  baseline: %s\n", what, baseline);
    reportLine("step alone (input, actions, timers, the room's per-frame step; no drawing)", step);
    reportLine("step and software drawing at 1024 x 768", drawn);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/scene07-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    writePictures(root);
    FileUtils::instance().setContentRoot(root);
    FileUtils::instance().setSearchPaths({"images-ipad", "sounds"});
    setLogSink([](const std::string&) {});
    setFixedRandomSeed(7);
    ParticleSystem::setDefaultSeed(7);

    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!renderer) return 1;
    director().getOpenGLView()->setFrameSize(kWidth, kHeight);
    director().getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    director().setRenderer(renderer.get());
    Ptr<Scene> scene = ScreenRegistry::create("Scene07");
    if (!scene || scene->getChildren().empty()) {
        std::printf("scene07_bench: the Four Seasons room is not built\n");
        return 1;
    }
    director().runWithScene(scene);
    SDL_Renderer* sdl = renderer->sdlRenderer();
    int status = 0;

    // Fall: straight from spring, settled after the pumpkin's ride, with 15 leaves in the air.
    run(0.9);
    tap(kDialPoint);
    tap(kDialPoint);
    run(4.5 + 20);
    // Leaves from the tree until there are 15 or more; the room itself takes away those sent
    // below the screen.
    while (roomLeaves().size() < kLeaves) room()->generateFallingLeaves();
    const std::vector<PhysicsSprite*> made = roomLeaves();
    for (size_t i = kLeaves; i < made.size(); ++i) made[i]->setPosition({made[i]->getPositionX(), -100});
    tick();
    if (roomLeaves().size() != kLeaves || room()->getCurrentSeason() != Scene07::kFall) {
        std::printf("scene07_bench: fall has %zu leaves, expected %zu\n", roomLeaves().size(), kLeaves);
        return 1;
    }
    {
        Baseline baseline(sdl, root, false);
        baseline.gatherScenery(room());
        tick(true);
        const std::vector<uint8_t> roomPixels = framePixels(*renderer);
        RawLeaves same(roomLeaves(), baseline);
        baseline.drawScenery();
        same.draw(baseline.target());
        const double share = differingShare(roomPixels, framePixels(*renderer));
        std::printf("scene07_bench: fall frame, room against baseline: %.3f %% of pixels differ\n",
                    100 * share);
        if (share > kDifferingShareLimit) {
            std::printf("scene07_bench: the baseline does not draw the fall frame the room draws\n");
            status = 1;
        }
        RawLeaves raw(roomLeaves(), baseline);
        const Timing step = timeAlternating(
            [] {
                liftLowLeaves();
                tick(false);
            },
            [&] { raw.step(kDt); });
        // The pixman twin starts from the room's leaves as they are now, and must draw its frame.
        Baseline pixBaseline(sdl, root, true);
        pixBaseline.gatherScenery(room());
        RawLeaves pixLeaves(roomLeaves(), pixBaseline);
        tick(true);
        PixelDifference pixMatch;
        if (kPixmanBaseline) {
            pixLeaves.step(kDt);
            pixBaseline.drawScenery();
            pixLeaves.draw(pixBaseline.target());
            pixMatch = comparePixelsNear(renderer->offscreenSurface(), pixBaseline.target().frame(),
                                         kChannelTolerance);
        }
        const Timing drawn = timeAlternating(
            [] {
                liftLowLeaves();
                tick(true);
            },
            [&] {
                raw.step(kDt);
                baseline.drawScenery();
                raw.draw(baseline.target());
            },
            ifPixman([&] {
                pixLeaves.step(kDt);
                pixBaseline.drawScenery();
                pixLeaves.draw(pixBaseline.target());
            }));
        if (roomLeaves().size() != kLeaves) {
            std::printf("scene07_bench: the leaves fell apart while measuring\n");
            return 1;
        }
        report(
            "scene07_bench: fall, 15 leaves falling and pushed", step, drawn,
            "raw Box2D world of the same 15 sensor bodies stepped and pushed, scenery and leaves drawn with "
            "SDL_RenderCopyEx");
        printPixmanRatio(
            drawn.roomMs, drawn.pixmanMs, 50, pixMatch, kChannelTolerance, kDifferingShareLimit,
            "the same Box2D copy, scenery and leaves each one pixman_image_composite32 (SRC for opaque "
            "pictures, else OVER), tints as a component-alpha pass, turns as a transform; drawn "
            "frame compared once, before timing");
    }

    // Winter: straight on from fall, settled after Santa's arrival, both emitters full.
    tap(kDialPoint);
    run(4.5 + 19);
    std::vector<ParticleSystem*> snow = roomSnow();
    if (snow.size() != 2 || room()->getCurrentSeason() != Scene07::kWinter) {
        std::printf("scene07_bench: winter has %zu snow emitters, expected 2\n", snow.size());
        return 1;
    }
    for (ParticleSystem* s : snow) s->setEmissionRate(1000);
    run(1.5);
    auto full = [&] { return snow[0]->particleCount() + snow[1]->particleCount(); };
    if (full() != 1400) {
        std::printf("scene07_bench: %d snow particles, expected 1400\n", full());
        return 1;
    }
    {
        Baseline baseline(sdl, root, false);
        baseline.gatherScenery(room());
        tick(true);
        const std::vector<uint8_t> roomPixels = framePixels(*renderer);
        RawSnow first(snow[0], baseline.texture("scene07/4_snow1.png"));
        RawSnow second(snow[1], baseline.texture("scene07/4_snow2.png"));
        baseline.drawScenery();
        first.draw(baseline.target());
        second.draw(baseline.target());
        const double share = differingShare(roomPixels, framePixels(*renderer));
        std::printf("scene07_bench: winter frame, room against baseline: %.3f %% of pixels differ\n",
                    100 * share);
        if (share > kDifferingShareLimit) {
            std::printf("scene07_bench: the baseline does not draw the winter frame the room draws\n");
            status = 1;
        }
        const Timing step = timeAlternating([] { tick(false); },
                                            [&] {
                                                first.step(kDt);
                                                second.step(kDt);
                                            });
        // The pixman twin starts from the room's snow as it is now, and must draw its frame.
        Baseline pixBaseline(sdl, root, true);
        pixBaseline.gatherScenery(room());
        tick(true);
        RawSnow pixFirst(snow[0], pixBaseline.texture("scene07/4_snow1.png"));
        RawSnow pixSecond(snow[1], pixBaseline.texture("scene07/4_snow2.png"));
        PixelDifference pixMatch;
        if (kPixmanBaseline) {
            pixBaseline.drawScenery();
            pixFirst.draw(pixBaseline.target());
            pixSecond.draw(pixBaseline.target());
            pixMatch = comparePixelsNear(renderer->offscreenSurface(), pixBaseline.target().frame(),
                                         kChannelTolerance);
        }
        const Timing drawn = timeAlternating([] { tick(true); },
                                             [&] {
                                                 first.step(kDt);
                                                 second.step(kDt);
                                                 baseline.drawScenery();
                                                 first.draw(baseline.target());
                                                 second.draw(baseline.target());
                                             },
                                             ifPixman([&] {
                                                 pixFirst.step(kDt);
                                                 pixSecond.step(kDt);
                                                 pixBaseline.drawScenery();
                                                 pixFirst.draw(pixBaseline.target());
                                                 pixSecond.draw(pixBaseline.target());
                                             }));
        // Flakes die after the frame's emission, so a full emitter is a few short between frames.
        if (full() < 1380 || first.size() + second.size() < 1380) {
            std::printf("scene07_bench: the snow thinned out while measuring (%d, %zu)\n", full(),
                        first.size() + second.size());
            return 1;
        }
        std::printf("scene07_bench: %d snow particles in the room, %zu in the baseline after measuring\n",
                    full(), first.size() + second.size());
        report("scene07_bench: winter, both snow emitters full (1400 particles)", step, drawn,
               "plain particle arrays with the same rules, scenery drawn with SDL_RenderCopyEx and the snow "
               "with one modulated SDL_RenderCopyF per flake");
        printPixmanRatio(
            drawn.roomMs, drawn.pixmanMs, 50, pixMatch, kChannelTolerance, kDifferingShareLimit,
            "the same particle arrays, scenery one pixman_image_composite32 a picture, each flake a "
            "component-alpha SRC pass for its tint into a scratch picture, then OVER scaled to its "
            "size with its alpha as a solid mask; drawn frame compared once, before timing");
    }

    director().setRenderer(nullptr);
    director().reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return status;
}
