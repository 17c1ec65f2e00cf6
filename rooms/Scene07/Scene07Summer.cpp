// Summer: waves roll in under gliding gulls, then the beach arrives: palm trees with coconuts, a
// sand heap and a shovel, clams, a shell with a hermit crab, a spinning sun and a boy who dives
// into the sea. Gulls tilt, the sun spins, the crab crawls, the boy dives and coconuts drop when
// tapped.
#include <array>
#include <cstdlib>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene07/FreeHit.h"
#include "rooms/Scene07/Scene07.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/VisibleRect.h"

using namespace engine;
using scene07::firstFreeHit;
using scene07::isFreeHit;
using scene07::kBusyTag;

namespace {

// These tags name children inside their own parent: the rays within the sun, the coconuts within a
// palm tree. The busy tag goes on the parents instead, so the two uses don't clash.
constexpr int kSunRaysTag = 1;
constexpr int kFirstCoconutTag = 2;  // coconut k has tag 2 + k

// One palm tree's place and look. The rotation is in degrees. The tree at z-order 5 shares its
// layer with the waves, while the two at 25 stand in front of them.
struct PalmTree {
    Vec2 offset;  // from the bottom centre
    float rotation;
    int zOrder;
    float scale;
};
constexpr std::array<PalmTree, 3> kPalmTrees = {{
    {{-282, 24}, -15, 25, 0.7f},
    {{-149, 124}, -5, 5, 1.0f},
    {{361, 0}, 5, 25, 0.75f},
}};
constexpr std::array<Vec2, 4> kGullOffsets = {{{-245, -70}, {260, -79}, {-282, -187}, {60, -192}}};
constexpr std::array<Vec2, 3> kClamOffsets = {{{-404, 40}, {-232, 106}, {-144, 88}}};
// Skew in degrees for waves 1 to 3. The signs alternate, so neighbouring waves set off leaning
// opposite ways.
constexpr std::array<float, 3> kWaveSway = {-6, 4, -2};
// Both halves of the boy's dive turn about this point. It is a fixed position, not measured from
// the visible area.
constexpr Vec2 kBoyDivePivot{360, 340};

float visibleWidth() { return VisibleRect::getVisibleRect().size.width; }
float visibleHeight() { return VisibleRect::getVisibleRect().size.height; }

/// Where coconut `k` (0, 1) hangs in a palm tree picture of `size`.
Vec2 coconutPoint(Size size, int k) { return {size.width / 2 - (k == 0 ? 26.0f : 0.0f), size.height - 80}; }

/// A sway step's length: 0.6 to 0.9 s, drawn once per wave.
float swaySeconds() { return static_cast<float>(0.6 + 0.3 * randomUnit()); }

}  // namespace

// First half of the season: waves and gulls take 2 s to move in, and the scheduled afterSea then
// brings the beach. Gulls get a list of their own because routeSummerTap searches it for hits; it
// doesn't search the waves.
void Scene07::startSummer() {
    for (int n = 1; n <= 3; ++n) {
        Ptr<Sprite> wave = Sprite::create(formatText("scene07/2_sea_%d.png", n));
        // With the anchor on the picture's lower edge, one picture height below the screen's
        // bottom puts the wave just out of sight.
        wave->setPosition(VisibleRect::bottom() - Vec2(0, wave->getContentSize().height));
        wave->setAnchorPoint({0.5f, 0});
        addChild(wave, 5);
        wave->runAction(MoveTo::create(2, VisibleRect::bottom()));
        const float s = kWaveSway[static_cast<size_t>(n - 1)];
        // Drawn once and reused by the endless loop, so a wave keeps its own rhythm. The four
        // skews cancel out on both axes: s = -6 gives x -6, +6, -6, +6 and y +1.5, -1.5, -1.5,
        // +1.5. Any other sum would distort the wave further with each round.
        const float t1 = swaySeconds(), t2 = swaySeconds(), t3 = swaySeconds(), t4 = swaySeconds();
        wave->runAction(RepeatForever::create(
            Sequence::create({SkewBy::create(t1, s, -s / 4), SkewBy::create(t2, -s, s / 4),
                              SkewBy::create(t3, s, s / 4), SkewBy::create(t4, -s, -s / 4)})));
        sceneryList->push_back(wave);
    }
    for (size_t j = 0; j < kGullOffsets.size(); ++j) {
        const Vec2 target = VisibleRect::top() + kGullOffsets[j];
        Ptr<Sprite> gull = Sprite::create("scene07/2_gull.png");
        gull->setPosition(target + Vec2(0, visibleHeight() * 0.5f));
        addChild(gull, 5);
        gull->runAction(MoveTo::create(2, target));
        gulls->push_back(gull);
        gull->setRotation(30 * randomFraction());
        const bool near = j < 2;
        // The first two gulls are near ones at 0.8 to 1.0 of full size, the other two look farther
        // off at 0.3 to 0.6. A draw of 0.5 gives 0.9 and 0.45.
        gull->setScale(static_cast<float>(near ? 0.8 + 0.2 * randomUnit() : 0.3 + 0.3 * randomUnit()));
    }
    AudioEngine& audio = AudioEngine::instance();
    audio.playEffect("sounds/scene07/2_seagull.mp3", false);
    audio.playEffect("sounds/scene07/2_sea_wave.mp3", false);
    scheduleOnce([this](float) { afterSea(); }, DURATION_SEASON_CHAGNE, "afterSea");
}

// Starts the whole beach timeline at once: each sprite waits out its own delay in its own
// sequence. Trees come from 0 s, sand at 0.6, shovel at 1.1, clams at 4.8, shell at 7.8, sun at
// 13.2 and the boy at 15.8. The later voices sit inside these sequences, so changing a delay moves
// the voice along with its picture.
void Scene07::afterSea() {
    AudioEngine::instance().playEffect("scene07/2_voice_2.mp3", false);

    for (size_t k = 0; k < kPalmTrees.size(); ++k) {
        const PalmTree& palm = kPalmTrees[k];
        const Vec2 target = VisibleRect::bottom() + palm.offset;
        Ptr<Sprite> tree = Sprite::create("scene07/2_tree.png");
        addChild(tree, palm.zOrder);
        // Rotation has to be set before the bounding box is read below, because the start position
        // uses the turned height.
        tree->setRotation(palm.rotation);
        tree->setAnchorPoint({0.5f, 0});
        // Hidden below its spot by its turned (not yet scaled) height.
        tree->setPosition(target - Vec2(0, tree->boundingBox().size.height));
        tree->setScale(palm.scale);
        palmTrees->push_back(tree);
        for (int c = 0; c < 2; ++c) {
            Ptr<Sprite> coconut = Sprite::create("scene07/2_palm.png");
            // The point is in the tree's own unscaled coordinates; as a child, the coconut takes
            // on the tree's scale and tilt. In a tree 200 wide, coconut 0 hangs at x 74 and
            // coconut 1 at x 100.
            coconut->setPosition(coconutPoint(tree->getContentSize(), c));
            tree->addChild(coconut, 0, kFirstCoconutTag + c);
        }
        // Tree k sets off 0.2 s after the one before, so the last lands at 0.4 + 0.2 = 0.6 s, just
        // as the sand starts to fall.
        tree->runAction(Sequence::create(
            {DelayTime::create(0.2f * static_cast<float>(k)), MoveTo::create(0.2f, target)}));
    }

    const Vec2 sandSpot = VisibleRect::bottom() + Vec2(-72, 256);
    Ptr<Sprite> sand = Sprite::create("scene07/2_sandc.png");
    sand->setPosition(sandSpot + Vec2(0, visibleHeight()));
    sand->runAction(Sequence::create({DelayTime::create(0.6f), MoveTo::create(0.5f, sandSpot)}));
    addChild(sand, 25);
    sceneryList->push_back(sand);

    // The falling shovel gives way to the stuck one as it lands.
    const Vec2 shovelSpot = VisibleRect::bottom() + Vec2(32, 156);
    Ptr<Sprite> shovel = Sprite::create("scene07/2_shovel1.png");
    shovel->setPosition(shovelSpot + Vec2(0, visibleHeight()));
    shovel->runAction(
        Sequence::create({DelayTime::create(1.1f), MoveTo::create(0.5f, shovelSpot), FadeOut::create(0.2f)}));
    addChild(shovel, 25);
    sceneryList->push_back(shovel);
    // Waits transparent at the landing spot. Its MoveTo leads to where it already is and serves as
    // a 0.5 s pause, so this fade-in and the other shovel's fade-out both run from 1.6 to 1.8 s.
    Ptr<Sprite> stuckShovel = Sprite::create("scene07/2_shovel2.png");
    stuckShovel->setOpacity(0);
    stuckShovel->setPosition(shovelSpot);
    stuckShovel->runAction(
        Sequence::create({DelayTime::create(1.1f), MoveTo::create(0.5f, shovelSpot), FadeIn::create(0.2f)}));
    addChild(stuckShovel, 25);
    sceneryList->push_back(stuckShovel);

    for (size_t c = 0; c < kClamOffsets.size(); ++c) {
        Ptr<Sprite> clam = Sprite::create(formatText("scene07/2_clams%d.png", static_cast<int>(c) + 1));
        clam->setPosition(VisibleRect::bottom() + kClamOffsets[c]);
        addChild(clam, 30);
        sceneryList->push_back(clam);
        clam->setOpacity(0);
        // The first clam shows at once together with the voice. The others use their index as fade
        // time in seconds, so they are fully visible at 5.8 and 6.8 s.
        if (c == 0) {
            clam->runAction(
                Sequence::create({DelayTime::create(4.8f),
                                  SoundAction::create("scene07/2_voice_3.mp3", false), FadeIn::create(0)}));
        } else {
            clam->runAction(
                Sequence::create({DelayTime::create(4.8f), FadeIn::create(static_cast<float>(c))}));
        }
    }

    Ptr<Sprite> shellSprite = Sprite::create("scene07/2_sora.png");
    shellSprite->setPosition(pos_crab + Vec2(visibleWidth() * 0.5f, 0));
    shellSprite->runAction(Sequence::create({DelayTime::create(7.8f), MoveTo::create(0.5f, pos_crab)}));
    // One layer above the crab at 30, so the crab comes out from behind the shell.
    addChild(shellSprite, 31);
    shell = shellSprite;

    // Stays invisible until onCrabMove shows it.
    Ptr<Sprite> crabSprite = Sprite::create("scene07/2_sora_crab2.png");
    crabSprite->setPosition(pos_crab);
    crabSprite->setVisible(false);
    addChild(crabSprite, 30);
    crab = crabSprite;

    const Vec2 sunSpot = VisibleRect::center() + Vec2(348, 142);
    Ptr<Sprite> sunSprite = Sprite::create("scene07/2_sun.png");
    sunSprite->setPosition(sunSpot + Vec2(visibleWidth() * 0.5f, 0));
    addChild(sunSprite, 25);
    sun = sunSprite;
    Ptr<Sprite> rays = Sprite::create("scene07/2_sun_rotate.png");
    rays->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(sun));
    // Behind the sun through its negative z-order, yet moving in with it as its child.
    sun->addChild(rays, -1, kSunRaysTag);
    sun->runAction(
        Sequence::create({DelayTime::create(13.2f), SoundAction::create("scene07/2_voice_4.mp3", false),
                          MoveTo::create(1, sunSpot), CallFunc::create(this, &Scene07::sunRotate)}));

    Ptr<Sprite> boySprite = Sprite::create("scene07/2_boy.png");
    boySprite->setPosition(pos_boy - Vec2(0, boySprite->getContentSize().height + 120));
    boySprite->runAction(Sequence::create({DelayTime::create(15.8f), MoveTo::create(0.2f, pos_boy),
                                           CallFunc::create(this, &Scene07::jumpBoy)}));
    addChild(boySprite, 25);
    boy = boySprite;

    setMusicLevel(1.0f);
}

// Shared by the sun's entrance and by taps. Only the rays turn: 1080 degrees is three full turns
// in 0.9 s. The sun waits equally long and then gets tag 0, which ends the busy mark set by
// routeSummerTap.
void Scene07::sunRotate() {
    if (!sun) return;
    if (Node* rays = sun->getChildByTag(kSunRaysTag)) {
        rays->runAction(Sequence::create(
            {SoundAction::create("sounds/scene07/2_sun.mp3", false), RotateBy::create(0.9f, 1080)}));
    }
    sun->runAction(Sequence::create({DelayTime::create(0.9f), SetTagAction::create(0)}));
}

void Scene07::onCrabMove() {
    if (!crab || !shell) return;
    const Vec2 home = shell->getPosition();
    // A crawl still under way would hide this one when it ends, and leaves the crab off-screen.
    crab->stopAllActions();
    crab->setVisible(false);
    crab->setPosition(home);
    crab->runAction(Sequence::create({DelayTime::create(0.2f), Show::create(),
                                      SoundAction::create("sounds/scene07/2_crab.mp3", false),
                                      RotateAroundTo::create(2, -45, VisibleRect::bottom() - Vec2(0, 1060)),
                                      Hide::create(), MoveTo::create(0.01f, home)}));
    Ptr<Animation> peek = Animation::create({"scene07/2_sora_crab1.png", "scene07/2_sora.png"}, 0.2f);
    // The shell is free again after 0.4 + 1.1 = 1.5 s, but the crab's sequence takes about 2.2 s.
    // A second tap can therefore arrive in mid-crawl, which is why the crab is reset above. The
    // last peek frame is the plain shell, so no picture has to be restored.
    shell->runAction(
        Sequence::create({Animate::create(peek), DelayTime::create(1.1f), SetTagAction::create(0)}));
}

// Plays one dive of about 3.2 s, started by the boy's entrance and by taps on him.
void Scene07::jumpBoy() {
    if (!boy) return;
    AudioEngine::instance().playEffect("sounds/scene07/2_kid_water.mp3", false);
    const float h = boy->getContentSize().height;
    // Halfway through the arc he drops to z-order 4, behind the waves at 5, and so sinks into the
    // sea while shrinking to a quarter. After 1 s under water, three steps of 0.01 s put back
    // place, size and rotation below his spot. Only then does he rise again, in front of the
    // waves.
    boy->runAction(Sequence::create({
        Spawn::create({RotateAroundBy::create(1, -110, kBoyDivePivot), ScaleTo::create(1, 0.5f),
                       RotateBy::create(0.2f, -90)}),
        SetZOrderAction::create(4),
        Spawn::create({RotateAroundBy::create(1, -100, kBoyDivePivot), ScaleTo::create(1, 0.25f),
                       RotateBy::create(0.2f, -90)}),
        DelayTime::create(1),
        MoveTo::create(0.01f, pos_boy - Vec2(0, h)),
        ScaleTo::create(0.01f, 1),
        RotateTo::create(0.01f, 0),
        SetZOrderAction::create(15),
        MoveTo::create(0.2f, pos_boy),
    }));
}

void Scene07::dropCoconuts(Sprite* tree) {
    for (int k = 0; k < 2; ++k) {
        Node* coconut = tree->getChildByTag(kFirstCoconutTag + k);
        if (!coconut) continue;
        // The target is in the tree's coordinates, so the fall scales with the tree. The faded
        // coconut waits 1 s, returns to its hanging point unseen and fades in.
        coconut->runAction(Sequence::create(
            {DelayTime::create(0.1f * static_cast<float>(k)), MoveTo::create(0.4f, {0, -100}),
             FadeOut::create(0.2f), DelayTime::create(1),
             MoveTo::create(0.01f, coconutPoint(tree->getContentSize(), k)), FadeIn::create(0.1f)}));
    }
    // Coconut 1 is the last to finish, at 0.1 + 0.4 + 0.2 + 1 + 0.01 + 0.1 = 1.81 s. The 2 s wait
    // keeps the tree busy until both hang again.
    tree->runAction(Sequence::create({SoundAction::create("sounds/scene07/2_coconut_fall.mp3", false),
                                      DelayTime::create(2), SetTagAction::create(0)}));
}

// A gull takes the tap for itself. The later checks don't return, so one tap can set off several
// overlapping things, such as the shell and a palm tree.
void Scene07::routeSummerTap(Vec2 point) {
    if (const int j = firstFreeHit(*gulls, point); j >= 0) {
        Sprite* gull = (*gulls)[static_cast<size_t>(j)];
        gull->setTag(kBusyTag);
        float tilt = 15 + 15 * randomFraction();
        if (lrand48() % 2 == 0) tilt = -tilt;
        // Tilting by the same angle there and back leaves the gull at its resting rotation,
        // however often it is tapped.
        gull->runAction(Sequence::create({RotateBy::create(0.2f, tilt), RotateBy::create(0.2f, -tilt),
                                          SoundAction::create("sounds/scene07/2_seagull.mp3", false),
                                          SetTagAction::create(0)}));
        return;
    }
    if (isFreeHit(sun, point)) {
        sun->setTag(kBusyTag);
        sunRotate();
    }
    if (isFreeHit(shell, point)) {
        shell->setTag(kBusyTag);
        onCrabMove();
    }
    if (boy && boy->boundingBox().containsPoint(point)) jumpBoy();
    if (const int k = firstFreeHit(*palmTrees, point); k >= 0) {
        Sprite* tree = (*palmTrees)[static_cast<size_t>(k)];
        // Marked before the drop starts, as the last step of dropCoconuts sets the tag back to 0.
        tree->setTag(kBusyTag);
        dropCoconuts(tree);
    }
}
