// Frame cost of the ABC Bubbles room with four letter bubbles pressed against the top wall and
// 40 background bubbles rising, as a share of the 16.7 ms frame budget (goal: below 5 % on one
// core), and against a hand-written baseline doing the same visible work: a raw Box2D copy of the
// room's world, its background bubbles pushed, taken away at the top and let out from the bottom
// by the room's rules, and every picture one SDL texture copy on a software renderer of its own.
// The room's step (input, actions, physics, bubbles) is timed alone and with the frame drawn in
// software at 1024 × 768, each frame beside the baseline's, the order alternating. After every
// block the baseline draws the room's own state, and both must show the same pixels (else the
// bench fails).
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <random>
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
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene03/Scene03.h"
#include "shell/GlobalManager.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr size_t kBackgroundBubbles = 40;
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 600;
constexpr int kBlock = 50;  // frames per ratio sample, and between pixel checks
// The step alone is some 0.03 ms: ten times the frames keep each block's median steady.
constexpr int kStepFrames = 10 * kFrames, kStepBlock = 10 * kBlock;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr float kPtm = GlobalManager::kPointsPerMetre;
// Same pixels: at most this share of the frame off by more than the tolerance in a channel.
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.001;

// The room's rules for background bubbles, as the baseline follows them.
constexpr float kSwayForce = 900;      // newtons sideways
constexpr float kSwaySpeedLimit = 10;  // m/s sideways before the push turns round
constexpr float kRisingGravityScale = -0.1f;
constexpr float kGrowSeconds = 0.3f;  // from 0.01 to full size
constexpr float kBubbleScales[] = {1.0f, 0.7f, 0.5f};
constexpr float kBubbleCircleShare = 0.7f;  // of the picture's width, the circle's diameter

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

/// Each picture a see-through colour of its own with a lighter frame, so that a misplaced,
/// missing or misordered picture shows in the pixels.
void writePictures(const std::string& root) {
    int index = 0;
    for (const Picture& p : bathPictures()) {
        writeBenchPicture(fs::path(root) / p.path, p.width, p.height, [&](SDL_Surface* s) {
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 240, 255, 200));
            const SDL_Rect inner{3, 3, p.width - 6, p.height - 6};
            SDL_FillRect(s, &inner,
                         SDL_MapRGBA(s->format, static_cast<uint8_t>(40 + 53 * index % 200),
                                     static_cast<uint8_t>(60 + 97 * index % 180),
                                     static_cast<uint8_t>(90 + 31 * index % 160), 200));
        });
        ++index;
    }
}

bool isLetterBubble(const std::string& file) {
    return file.starts_with("scene03/bubble_") && file.size() == 20;
}
bool isBackgroundBubble(const std::string& file) {
    return file == "scene03/bg_bubble.png" || file.starts_with("scene03/bubble_face");
}

/// Letter bubbles ("scene03/bubble_a.png") within a bubble's height of the top wall.
size_t letterBubblesAtTheTop(const Node* room) {
    size_t n = 0;
    for (const auto& child : room->getChildren()) {
        const auto* sprite = dynamic_cast<const PhysicsSprite*>(child.get());
        if (sprite && isLetterBubble(sprite->fileName()) && sprite->getPositionY() > kHeight - 130) ++n;
    }
    return n;
}

size_t backgroundBubbleCount(const Node* room) {
    size_t n = 0;
    for (const auto& child : room->getChildren()) {
        const auto* sprite = dynamic_cast<const PhysicsSprite*>(child.get());
        if (sprite && isBackgroundBubble(sprite->fileName())) ++n;
    }
    return n;
}

// --- the hand-written baseline ----------------------------------------------------------------

/// One picture as drawn: its centre in pixels (y down), its size in pixels and its turn
/// (degrees clockwise, about the centre).
struct Quad {
    SDL_Texture* texture = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    double degrees = 0;
};

/// The bath by hand: a raw Box2D copy of the room's world and the room's pictures in its
/// drawing order, each a body's or fixed in place, drawn as one texture copy each.
class BareBath {
public:
    /// Draws with SDL's software renderer, or with `pixman` composited by pixman.
    BareBath(const std::string& pictures, const Node* room, const b2World& world, bool pixman)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(renderer_, pixman, kWidth, kHeight) {
        for (const Picture& p : bathPictures()) {
            SDL_Surface* pixels = IMG_Load((fs::path(pictures) / p.path).string().c_str());
            SDL_Texture* texture = target_.texture(pixels);
            SDL_FreeSurface(pixels);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            textures_[p.path] = texture;
        }
        world_ = std::make_unique<b2World>(world.GetGravity());
        std::map<const b2Body*, b2Body*> copies;
        for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
            copies[body] = copy(*body);
        // The room's pictures in its drawing order (one level: the room's own children).
        for (const auto& child : room->getChildren()) {
            const auto* sprite = dynamic_cast<const Sprite*>(child.get());
            if (!sprite || !sprite->isVisible() || sprite->fileName().empty()) continue;
            Piece piece;
            piece.texture = texture(sprite->fileName());
            piece.size = sprite->getContentSize();
            piece.scale = sprite->getScaleX();
            const auto* physical = dynamic_cast<const PhysicsSprite*>(sprite);
            if (physical && physical->getBody()) {
                piece.body = copies.at(physical->getBody());
                piece.grown = 1;
                piece.rising = isBackgroundBubble(sprite->fileName());
                if (piece.rising) {
                    piece.scale = fullScale(*physical);
                    piece.grown = (sprite->getScaleX() - 0.01f) / (piece.scale - 0.01f);
                    piece.direction = sprite->getTag() >= 1 ? 1.0f : -1.0f;
                }
            } else {
                piece.fixed = quadOf(*sprite);
            }
            pieces_.push_back(piece);
        }
    }
    ~BareBath() {
        for (auto& [file, texture] : textures_) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    BareBath(const BareBath&) = delete;
    BareBath& operator=(const BareBath&) = delete;

    const SDL_Surface* pixels() const { return target_.pixman() ? target_.frame() : surface_; }
    size_t risingCount() const {
        return static_cast<size_t>(
            std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.rising; }));
    }

    /// A copy of the background bubble the room has just made: its picture, place, full size
    /// and push.
    void copyBubble(const PhysicsSprite& bubble) {
        addBubble(bubble.fileName(), metresToPoints(bubble.getBody()->GetPosition(), kPtm), fullScale(bubble),
                  bubble.getTag() >= 1 ? 1.0f : -1.0f);
    }

    /// One frame of the room's rules: the world's step, the background bubbles pushed sideways
    /// (the push turning round when they got fast), those above the top taken away, a pair let
    /// out at the bottom every 1 to 6 s.
    void step(float dt) {
        world_->Step(dt, 8, 1);
        std::erase_if(pieces_, [this, dt](Piece& p) {
            if (!p.rising) return false;
            const b2Vec2 at = p.body->GetPosition();
            if (at.y * kPtm - p.size.height * shownScale(p) / 2 > kHeight) {
                world_->DestroyBody(p.body);
                return true;
            }
            if (std::fabs(p.body->GetLinearVelocity().x) > kSwaySpeedLimit) p.direction = -p.direction;
            p.body->ApplyForceToCenter({kSwayForce * p.direction, 0}, true);
            p.grown = std::min(1.0f, p.grown + dt / kGrowSeconds);
            return false;
        });
        pairTimer_ -= dt;
        if (pairTimer_ < 0) {
            // Drawn as the room draws them: a size, every third a face, a place near the bottom's
            // middle and a first push.
            for (int i = 0; i < 2; ++i) {
                const float scale = kBubbleScales[random_() % 3];
                const std::string file =
                    ++letOut_ % 3 == 0 ? "scene03/bubble_face" + std::to_string(random_() % 3 + 1) + ".png"
                                       : std::string("scene03/bg_bubble.png");
                const Vec2 at(kWidth / 2.0f + 20 * unit_(random_), 20 * unit_(random_));
                addBubble(file, at, scale, random_() % 2 == 1 ? -1.0f : 1.0f);
            }
            pairTimer_ = 1 + 5 * (unit_(random_) + 1) / 2;
        }
    }

    /// The baseline's own frame: its pieces where its bodies have them.
    void draw() {
        quads_.clear();
        for (const Piece& p : pieces_) {
            if (!p.body) {
                quads_.push_back(p.fixed);
                continue;
            }
            const b2Vec2 at = p.body->GetPosition();
            const float scale = shownScale(p);
            quads_.push_back({p.texture, at.x * kPtm, kHeight - at.y * kPtm, p.size.width * scale,
                              p.size.height * scale, -p.body->GetAngle() * 180 / std::numbers::pi});
        }
        draw(quads_);
    }

    /// The room's own pictures where the room has them, to check the drawing against its frame.
    void drawRoomState(const Node* room) {
        std::vector<Quad> quads;
        for (const auto& child : room->getChildren()) {
            const auto* sprite = dynamic_cast<const Sprite*>(child.get());
            if (sprite && sprite->isVisible() && !sprite->fileName().empty())
                quads.push_back(quadOf(*sprite));
        }
        draw(quads);
    }

private:
    struct Piece {
        SDL_Texture* texture = nullptr;
        Size size;
        float scale = 1;         // full size
        b2Body* body = nullptr;  // null: fixed in place
        Quad fixed;
        bool rising = false;  // a background bubble
        float grown = 0;      // 0..1 of the way from 0.01 to full size
        float direction = 1;  // of the sideways push
    };

    static float shownScale(const Piece& p) { return 0.01f + (p.scale - 0.01f) * p.grown; }
    /// The scale a background bubble of the room grows to: the one its circle was made for.
    static float fullScale(const PhysicsSprite& bubble) {
        const float radius = bubble.getBody()->GetFixtureList()->GetShape()->m_radius * kPtm;
        return 2 * radius / (kBubbleCircleShare * bubble.getContentSize().width);
    }

    /// A background bubble of `file` at `position` (design points), growing to `scale`: a
    /// sensor circle rising slowly.
    void addBubble(const std::string& file, Vec2 position, float scale, float direction) {
        Piece piece;
        piece.texture = texture(file);
        int width = 0, height = 0;
        SDL_QueryTexture(piece.texture, nullptr, nullptr, &width, &height);
        piece.size = Size(static_cast<float>(width), static_cast<float>(height));
        piece.scale = scale;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = pointsToMetres(position, kPtm);
        def.gravityScale = kRisingGravityScale;
        piece.body = world_->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = piece.size.width * kBubbleCircleShare * scale / 2 / kPtm;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1;
        fixture.friction = 0;
        fixture.isSensor = true;
        piece.body->CreateFixture(&fixture);
        piece.rising = true;
        piece.direction = direction;
        pieces_.push_back(piece);
    }

    b2Body* copy(const b2Body& body) {
        b2BodyDef def;
        def.type = body.GetType();
        def.position = body.GetPosition();
        def.angle = body.GetAngle();
        def.linearVelocity = body.GetLinearVelocity();
        def.angularVelocity = body.GetAngularVelocity();
        def.gravityScale = body.GetGravityScale();
        def.awake = body.IsAwake();
        b2Body* out = world_->CreateBody(&def);
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = f->GetDensity();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.isSensor = f->IsSensor();
            out->CreateFixture(&fixture);
        }
        return out;
    }

    SDL_Texture* texture(const std::string& file) const { return textures_.at(file); }

    /// A room sprite as drawn: its content's centre through its transform, scaled and turned.
    Quad quadOf(const Sprite& sprite) {
        const Size size = sprite.getContentSize();
        const Vec2 centre = sprite.nodeToWorldTransform().apply({size.width / 2, size.height / 2});
        return {texture(sprite.fileName()),
                centre.x,
                kHeight - centre.y,
                size.width * std::fabs(sprite.getScaleX()),
                size.height * std::fabs(sprite.getScaleY()),
                sprite.getRotation()};
    }

    void draw(const std::vector<Quad>& quads) {
        target_.clear(0, 0, 0, 255);
        for (const Quad& q : quads) {
            const SDL_FRect dst{q.x - q.width / 2, q.y - q.height / 2, q.width, q.height};
            target_.copy(q.texture, nullptr, &dst, q.degrees);
        }
        target_.flush();
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BaselineTarget target_;
    std::map<std::string, SDL_Texture*> textures_;
    std::unique_ptr<b2World> world_;
    std::vector<Piece> pieces_;
    std::vector<Quad> quads_;
    unsigned letOut_ = 0;
    float pairTimer_ = 3.5f;
    std::minstd_rand random_{777};
    std::uniform_real_distribution<float> unit_{-1, 1};
};

// --- timing -------------------------------------------------------------------------------------

struct Timing {
    int block = 0;
    std::vector<double> roomMs, baselineMs, pixmanMs;
    double worstShare = 0;  // of differing pixels, over the blocks checked
    PixelDifference worstPixman{0, 0, 0};
};

/// Times `frames` room ticks (drawn or not) beside as many baseline frames after a warm-up, the
/// order alternating; before each, the room's rising bubbles are topped up to 40 and the
/// baseline gets a copy of each new one (untimed).
/// Drawn, after every block the baseline draws the room's state and the frames are compared.
/// With `pix`, the same baseline drawn by pixman is timed and compared in turn too.
Timing timeFrames(Scene03* room, BareBath& bare, BareBath* pix, SdlRenderer& renderer, bool draw, int frames,
                  int block, std::mt19937& random) {
    std::uniform_real_distribution<float> x(100, 924), y(0, 300);
    auto roomFrame = [&] { Director::instance().tick(kDt, draw); };
    auto bareFrame = [&] {
        bare.step(kDt);
        if (draw) bare.draw();
    };
    Timing t;
    t.block = block;
    for (int i = 0; i < kWarmupFrames + frames; ++i) {
        while (backgroundBubbleCount(room) < kBackgroundBubbles) {
            room->createBGBubble({x(random), y(random)});
            bare.copyBubble(static_cast<const PhysicsSprite&>(*room->getChildren().back()));
            if (pix) pix->copyBubble(static_cast<const PhysicsSprite&>(*room->getChildren().back()));
        }
        std::vector<double> r, b, p;
        timeInTurn(static_cast<size_t>(i), {{roomFrame, &r},
                                            {bareFrame, &b},
                                            {[&] {
                                                 if (!pix) return;
                                                 pix->step(kDt);
                                                 if (draw) pix->draw();
                                             },
                                             pix ? &p : nullptr}});
        if (i < kWarmupFrames) continue;
        t.roomMs.push_back(r[0]);
        t.baselineMs.push_back(b[0]);
        if (pix) t.pixmanMs.push_back(p[0]);
        if (draw && (i - kWarmupFrames) % block == block - 1) {
            bare.drawRoomState(room);
            t.worstShare =
                std::max(t.worstShare,
                         comparePixels(renderer.offscreenSurface(), bare.pixels(), kChannelTolerance).share);
            if (pix) {
                pix->drawRoomState(room);
                const PixelDifference d =
                    comparePixelsNear(renderer.offscreenSurface(), pix->pixels(), kChannelTolerance);
                if (d.share >= t.worstPixman.share) t.worstPixman = d;
            }
        }
    }
    return t;
}

void report(const char* what, const Timing& t) {
    const Stats room = summarise(t.roomMs), baseline = summarise(t.baselineMs);
    const RatioSpread ratio = ratioSpread(t.roomMs, t.baselineMs, static_cast<size_t>(t.block));
    std::printf("  %s, %zu frames in blocks of %d\n", what, t.roomMs.size(), t.block);
    std::printf("    room      median %.3f ms  mean %.3f ms  = %.2f %% of the 16.7 ms budget\n", room.median,
                room.mean, 100 * room.median / kBudgetMs);
    std::printf("    baseline  median %.3f ms  mean %.3f ms\n", baseline.median, baseline.mean);
    std::printf("    room / baseline  %.3fx (blocks %.3fx to %.3fx)\n", ratio.median, ratio.low, ratio.high);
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

    BareBath bare(root + "/images-ipad", room, *GlobalManager::sharedInstance()->getWorld(), false);
    std::mt19937 random(12345);
    const Timing step = timeFrames(room, bare, nullptr, *renderer, false, kStepFrames, kStepBlock, random);
    // The pixman twin starts from the room's world as it is now.
    std::unique_ptr<BareBath> pix;
    if (kPixmanBaseline)
        pix = std::make_unique<BareBath>(root + "/images-ipad", room,
                                         *GlobalManager::sharedInstance()->getWorld(), true);
    const Timing drawn = timeFrames(room, bare, pix.get(), *renderer, true, kFrames, kBlock, random);
    if (letterBubblesAtTheTop(room) != 4 || backgroundBubbleCount(room) < kBackgroundBubbles - 2 ||
        bare.risingCount() < kBackgroundBubbles - 2) {
        std::printf("scene03_bench: the scene fell apart while measuring\n");
        return 1;
    }

    std::printf(
        "scene03_bench: 4 letter bubbles at the top wall, %zu background bubbles rising, order alternating\n",
        kBackgroundBubbles);
    std::printf(
        "  baseline: a raw Box2D copy of the room's world, stepped, its bubbles pushed, taken away and let "
        "out "
        "by the room's rules;\n  each picture one SDL_RenderCopyExF on a software renderer of its own\n");
    const double share = 100 * summarise(step.roomMs).median / kBudgetMs;
    report("room step (input, actions, physics, bubbles; no drawing)", step);
    std::printf("    goal < 5 %% of the budget: %s\n", share < 5 ? "met" : "missed");
    // The room's world and the copy lie in different places in memory, which alone moves a step
    // this short by a few per cent either way (the services bench shows it with twin worlds).
    std::printf("    (the step ratio carries a few per cent of noise from where each world lies in memory)\n");
    report("step + drawing (software, 1024x768)", drawn);
    std::printf("  pixels differing by more than %d: at most %.3f %% of the frame (allowed %.3f %%)\n",
                kChannelTolerance, 100 * drawn.worstShare, 100 * kMaxDifferingShare);
    printPixmanRatio(
        drawn.roomMs, drawn.pixmanMs, static_cast<size_t>(kBlock), drawn.worstPixman, kChannelTolerance,
        kMaxDifferingShare,
        "the same quads, each one pixman_image_composite32 OVER, the bubbles' scale and turn as a "
        "transform with the nearest filter; its Box2D copy stepped as the SDL baseline's");
    const bool samePixels = drawn.worstShare <= kMaxDifferingShare;
    if (!samePixels) std::printf("scene03_bench: the room and the baseline drew different pictures\n");

    director.setRenderer(nullptr);
    director.reset();
    renderer.reset();
    clearFixedRandomSeed();
    setLogSink(nullptr);
    fs::remove_all(root);
    return samePixels ? 0 : 1;
}
