// Winter: snowy ground pieces rise, snow starts to fall, a snowman pops up, three trees light up
// and Santa flies past to his spot. Santa flies round again, the snowman waves and a tree
// blinks when tapped.
#include <array>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene07/FreeHit.h"
#include "rooms/Scene07/Scene07.h"
#include "rooms/common/FormatText.h"
#include "shell/CustomActions.h"
#include "shell/VisibleRect.h"

using namespace engine;
using scene07::firstFreeHit;
using scene07::isFreeHit;
using scene07::kBusyTag;

namespace {

// Where a picture stands and on which layer. Ground pieces and light trees share it, and their
// index plus one is the number in the picture's file name.
struct Placement {
    Vec2 offset;  // from the bottom centre
    int zOrder;
};
constexpr std::array<Placement, 3> kGroundPieces = {{{{0, 0}, 25}, {{0, 64}, 15}, {{0, 84}, 5}}};
constexpr std::array<Placement, 3> kLightTrees = {{{{-295, 18}, 25}, {{-92, 140}, 15}, {{326, 84}, 15}}};
constexpr int kSnowParticles = 700;
// Far above the other layers used here, which end at 25, so snow falls in front of everything else
// in the scene.
constexpr int kSnowZOrder = 1025;
constexpr int kLeftArmTag = 1;
constexpr int kRightArmTag = 2;

float visibleWidth() { return VisibleRect::getVisibleRect().size.width; }

/// The light show of light tree `t` (1..3): its second and third pictures, three times.
Ptr<Animation> treeLights(int t) {
    // Two frames of 0.2 s shown three times make 1.2 s.
    Ptr<Animation> lights = Animation::create(
        {formatText("scene07/4_tree%d_light%d.png", t, 2), formatText("scene07/4_tree%d_light%d.png", t, 3)},
        0.2f, 3);
    // Brings back the tree's first picture when the show ends; otherwise the tree would stay on
    // its third.
    lights->setRestoreOriginalFrame(true);
    return lights;
}

/// A snow emitter with every value set here, not left to a preset.
Ptr<ParticleSystem> makeSnow(int kind) {
    // At 10 flakes a second living 2 to 4 s, about 30 are in the air and never more than some 40,
    // far below the limit of 700.
    Ptr<ParticleSystem> snow = ParticleSystem::create(kSnowParticles);
    snow->setDuration(ParticleSystem::kDurationInfinity);
    snow->setGravity({0, -5});
    snow->setScale(3);
    snow->setLife(3);
    snow->setLifeVar(1);
    snow->setSpeed(60);
    snow->setSpeedVar(30);
    snow->setPosition(VisibleRect::top());
    snow->setSourcePosition({0, 0});
    snow->setPosVar({visibleWidth() / 2, 0});
    // Straight down, give or take 5 degrees. A flake of average speed and life covers about 60 * 3
    // + 5 * 9 / 2 = 202 units, before the emitter's scale of 3.
    snow->setAngle(-90);
    snow->setAngleVar(5);
    snow->setRadialAccel(0);
    snow->setRadialAccelVar(1);
    snow->setTangentialAccel(0);
    snow->setTangentialAccelVar(1);
    snow->setStartSize(10);
    snow->setStartSizeVar(5);
    // A flake keeps the size it was born with, between 5 and 15.
    snow->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    snow->setEndSizeVar(0);
    snow->setEmissionRate(10);
    snow->setStartColor({0.9f, 0.9f, 0.9f, 1});
    snow->setStartColorVar({0, 0, 0.1f, 0});
    // Alpha runs from 1 to 0 over a flake's life, so it fades away instead of vanishing at once.
    snow->setEndColor({1, 1, 1, 0});
    snow->setEndColorVar({0, 0, 0, 0});
    snow->setBlendAdditive(false);
    snow->setTexture(formatText("scene07/4_snow%d.png", kind));
    return snow;
}

}  // namespace

// First link of a chain in which each step schedules the next: afterWinterDeco at 3 s,
// afterWinterSnow at 9.5 s and afterTreeLight at 14 s. The ground pieces rise front to back, 0.2 s
// apart, and the last one stands at 0.6 s, well before the snow.
void Scene07::startWinter() {
    for (size_t j = 0; j < kGroundPieces.size(); ++j) {
        Ptr<Sprite> piece = Sprite::create(formatText("scene07/4_%d_deco.png", static_cast<int>(j) + 1));
        const Vec2 spot = VisibleRect::bottom() + kGroundPieces[j].offset;
        piece->setPosition(spot - Vec2(0, piece->getContentSize().height));
        piece->setAnchorPoint({0.5f, 0});
        addChild(piece, kGroundPieces[j].zOrder);
        sceneryList->push_back(piece);
        piece->runAction(Sequence::create({DelayTime::create(0.2f * static_cast<float>(j)),
                                           MoveTo::create(0.2f, spot), DelayTime::create(1)}));
    }
    scheduleOnce([this](float) { afterWinterDeco(); }, 3, "afterWinterDeco");
}

void Scene07::afterWinterDeco() {
    for (int kind = 1; kind <= 2; ++kind) {
        Ptr<ParticleSystem> snow = makeSnow(kind);
        addChild(snow, kSnowZOrder);
        sceneryList->push_back(snow);
    }

    Ptr<Sprite> snowmanSprite = Sprite::create("scene07/4_snowman.png");
    const Vec2 spot = VisibleRect::bottom() + Vec2(142, 28);
    // Busy from the start, so a tap can't make him wave while he is still rising. The sequence
    // below frees him after 3.6 + 0.2 = 3.8 s.
    snowmanSprite->setTag(kBusyTag);
    snowmanSprite->setPosition(spot - Vec2(0, snowmanSprite->getContentSize().height));
    snowmanSprite->setAnchorPoint({0.5f, 0});
    addChild(snowmanSprite, 25);
    snowman = snowmanSprite;
    snowman->runAction(
        Sequence::create({SoundAction::create("sounds/scene07/4_voice_2.mp3", false), DelayTime::create(3.6f),
                          MoveTo::create(0.2f, spot), SetTagAction::create(0)}));
    Ptr<Sprite> leftArm = Sprite::create("scene07/4_snowman_l.png");
    // The arms are placed in the snowman's own coordinates and anchored at their inner lower
    // corners, so a wave turns them at the shoulder. Left and right are his own: the left arm sits
    // at the larger x. The right one is drawn behind his body.
    leftArm->setPosition(185, 272);
    leftArm->setAnchorPoint({0, 0});
    snowman->addChild(leftArm, 0, kLeftArmTag);
    Ptr<Sprite> rightArm = Sprite::create("scene07/4_snowman_r.png");
    rightArm->setPosition(93, 272);
    rightArm->setAnchorPoint({1, 0});
    snowman->addChild(rightArm, -1, kRightArmTag);

    scheduleOnce([this](float) { afterWinterSnow(); }, 6.5f, "afterWinterSnow");
}

void Scene07::afterWinterSnow() {
    for (size_t t = 0; t < kLightTrees.size(); ++t) {
        Ptr<Sprite> tree = Sprite::create(formatText("scene07/4_tree%d_light1.png", static_cast<int>(t) + 1));
        tree->setPosition(VisibleRect::bottom() + kLightTrees[t].offset);
        tree->setAnchorPoint({0.5f, 0});
        addChild(tree, kLightTrees[t].zOrder);
        lightTrees->push_back(tree);
    }
    AudioEngine::instance().playEffect("sounds/scene07/4_voice_3.mp3", false);
    // The position in lightTrees selects the picture set, so the list has to keep the order of
    // kLightTrees. Each tree is busy for 0.6 + 1.2 = 1.8 s, which ends before Santa is scheduled.
    for (size_t t = 0; t < lightTrees->size(); ++t) {
        Sprite* tree = (*lightTrees)[t];
        tree->setTag(kBusyTag);
        tree->runAction(
            Sequence::create({DelayTime::create(0.6f), Animate::create(treeLights(static_cast<int>(t) + 1)),
                              SetTagAction::create(0)}));
    }
    scheduleOnce([this](float) { afterTreeLight(); }, 4.5f, "afterTreeLight");
}

void Scene07::afterTreeLight() {
    Ptr<Sprite> santaSprite = Sprite::create("scene07/4_santa.png");
    // Busy until his entrance ends after 1.8 + 0.4 + 1.2 + 0.4 + 0.4 = 4.2 s. Taps count only from
    // then on, when he rests at his spot.
    santaSprite->setTag(kBusyTag);
    const Vec2 spot = VisibleRect::bottom() + Vec2(280, 416);
    const float width = visibleWidth();
    santaSprite->setPosition(spot + Vec2(width * 0.5f, 0));
    santaSprite->setAnchorPoint({0.5f, 0});
    addChild(santaSprite, 5);
    // He flies in, crosses out to the left and comes back in from the right to his spot.
    santaSprite->runAction(
        Sequence::create({SoundAction::create("sounds/scene07/4_voice_4.mp3", false), DelayTime::create(1.8f),
                          MoveTo::create(0.4f, spot), MoveTo::create(1.2f, spot + Vec2(-width, 0)),
                          Hide::create(), MoveTo::create(0.4f, spot + Vec2(width * 0.5f, 0)), Show::create(),
                          MoveTo::create(0.4f, spot), SetTagAction::create(0)}));
    setMusicLevel(1.0f);
    santa = santaSprite;
}

// At most one thing answers a tap, tried in the order Santa, snowman, light trees.
void Scene07::routeWinterTap(Vec2 point) {
    AudioEngine& audio = AudioEngine::instance();
    if (isFreeHit(santa, point)) {
        santa->setTag(kBusyTag);
        audio.playEffect("sounds/scene07/4_merrychristmas.mp3", false);
        // Read while he is free and therefore at rest, so the round ends exactly where it began.
        // With a width of 1000 he leaves to x - 1000, crosses back hidden to x + 500 and flies in
        // again, 1.6 s in total.
        const Vec2 from = santa->getPosition();
        const float width = visibleWidth();
        santa->runAction(Sequence::create({MoveTo::create(0.8f, from + Vec2(-width, 0)), Hide::create(),
                                           MoveTo::create(0.4f, from + Vec2(width * 0.5f, 0)), Show::create(),
                                           MoveTo::create(0.4f, from), SetTagAction::create(0)}));
        return;
    }
    if (isFreeHit(snowman, point)) {
        snowman->setTag(kBusyTag);
        audio.playEffect("sounds/scene07/4_snowman.mp3", false);
        // Builds a fresh action for each arm. A swing and its reverse cancel out, so the arm ends
        // at its old angle. Three swings of 0.4 s take 1.2 s, the same time the snowman stays busy
        // below.
        auto wave = [](float degrees) {
            return Repeat::create(
                Sequence::create({RotateBy::create(0.2f, degrees), RotateBy::create(0.2f, -degrees)}), 3);
        };
        // Opposite signs make the two arms mirror each other.
        if (Node* arm = snowman->getChildByTag(kLeftArmTag)) arm->runAction(wave(15));
        if (Node* arm = snowman->getChildByTag(kRightArmTag)) arm->runAction(wave(-15));
        snowman->runAction(Sequence::create({DelayTime::create(1.2f), SetTagAction::create(0)}));
        return;
    }
    if (const int t = firstFreeHit(*lightTrees, point); t >= 0) {
        Sprite* tree = (*lightTrees)[static_cast<size_t>(t)];
        tree->setTag(kBusyTag);
        audio.playEffect("sounds/scene07/4_tree.mp3", false);
        // The hit index counts from 0, the light pictures from 1.
        tree->runAction(Sequence::create({Animate::create(treeLights(t + 1)), SetTagAction::create(0)}));
    }
}
