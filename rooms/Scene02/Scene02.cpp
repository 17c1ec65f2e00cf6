/*
 * Lays out the tree room, routes its touches and runs the rain that makes the tree grow. A tap on
 * the cloud leads to onTouchCloud, which puts the rain and, on the first tap for a tree, three
 * growth steps on the current tree's action queue. Each step moves currentTree to the next sprite
 * in treeStages, and the last one clears the cloud away and hands over to the fruit animation. The
 * tag of currentTree is the stage number that touch routing, cloud size and growth all read. The
 * frame step only counts idle time and wiggles the cloud as a hint.
 */
#include "rooms/Scene02/Scene02.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene02);

namespace {

constexpr float kCloudHintSeconds = 3;
constexpr int kRainPictures = 6;
constexpr int kCloudWiggleTag = 1;  // an action tag

/// The tree stretching up to 1.05 of its height and back, twice (0.8 s).
Ptr<Sequence> twoStretches() {
    return Sequence::create({ScaleTo::create(0.2f, 1, 1.05f), ScaleTo::create(0.2f, 1, 1),
                             ScaleTo::create(0.2f, 1, 1.05f), ScaleTo::create(0.2f, 1, 1)});
}

}  // namespace

// The cloud is anchored at the middle of its top edge, so this is where that edge hangs, 30 points
// below the top of the screen. The cloud also comes back here when the globe turns.
Vec2 Scene02::cloudRestingPoint() { return {VisibleRect::center().x, VisibleRect::top().y - 30}; }

const char* Scene02::backgroundMusic() const { return "sounds/scene02/bgm.mp3"; }

// The order matters in places: buildTree measures the globe and hangs the stages on it, so the
// globe must be set first, and showSapling needs the currentTree that buildTree chooses.
bool Scene02::buildRoom() {
    enableTouch();
    cloudTaps = 0;

    Ptr<Sprite> background = Sprite::create("scene02/bg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    shuffleFruitOrder();
    buildMenu();

    TextureCache& pictures = Director::instance().textureCache();
    Ptr<Texture2D> smallCloud = pictures.addImage("scene02/bg_cloud.png");
    retainHelper(smallCloud);
    // This is a raw pointer, so the texture has to stay alive for as long as generateBGCloud reads
    // its width.
    smallCloudPicture = smallCloud;
    Ptr<Sprite> cloudSprite = Sprite::create("scene02/cloud.png");
    cloudSprite->setPosition(cloudRestingPoint());
    cloudSprite->setAnchorPoint({0.5f, 1});
    addChild(cloudSprite, 15, kCloudTag);
    cloud = cloudSprite;

    Ptr<Sprite> globeSprite = Sprite::create("scene02/rotate.png");
    globeSprite->setAnchorPoint({0.5f, 0});
    // Only the top 100 points of the globe show above the bottom edge.
    globeSprite->setPosition(VisibleRect::center().x, 100 - globeSprite->getContentSize().height);
    addChild(globeSprite, 6);
    globe = globeSprite;
    buildTree();
    fruitIndex = 0;

    // All the rain pictures are loaded here, under the same names showRainAnimation uses for its
    // drops.
    rainPictures = getArray<Texture2D>();
    for (int i = 1; i <= kRainPictures; ++i)
        rainPictures->push_back(pictures.addImage(formatText("scene02/rain%d.png", i)));
    smallFruits = getArray<Sprite>();

    // One interval for the whole visit.
    const float smallCloudInterval = static_cast<float>(3.6 + 4.4 * randomUnit());
    // The interval is between 3.6 and 8 s; a draw of 0.5 gives 5.8 s. Since a crossing takes at
    // least 30 s, several small clouds share the sky once the first have set out.
    schedule([this](float) { generateBGCloud(); }, "generateBGCloud", smallCloudInterval);

    showSapling();
    cloudHintOn = true;
    // The first wiggle comes after 1 s instead of the usual 3 s wait, and it zeroes the idle
    // timer, so the regular hints count from there.
    scheduleOnce([this](float) { showCloudAnimation(); }, 1, "showCloudAnimation");
    return true;
}

void Scene02::buildMenu() {
    Ptr<Menu> buttons = Menu::create();
    // With the menu at the origin, the items can be placed directly in screen points.
    buttons->setPosition(0, 0);
    Ptr<MenuItemImage> back =
        MenuItemImage::create("common/back_to_home.png", "", [this](Ref* sender) { backToHome(sender); });
    back->setPosition(backToHomeButtonPosition());
    buttons->addChild(back, 1);

    Ptr<MenuItemImage> previous =
        MenuItemImage::create("common/go_previous.png", "", this, &Scene02::goPrevious);
    previous->setPosition(0, VisibleRect::right().y);
    previous->setAnchorPoint({0, 0.5f});
    // Both arrows stay hidden until a fruit has been eaten; showNaviButton then reveals those that
    // have a neighbour to lead to.
    previous->setVisible(false);
    buttons->addChild(previous, 1);
    previousButton = previous;

    Ptr<MenuItemImage> next = MenuItemImage::create("common/go_next.png", "", this, &Scene02::goNext);
    next->setPosition(VisibleRect::right());
    next->setAnchorPoint({1, 0.5f});
    next->setVisible(false);
    buttons->addChild(next, 1);
    nextButton = next;

    addChild(buttons, 1);
    menu = buttons;
}

// All four stages stand on the same spot of the globe from the start, and growing only fades one
// out and the next in. The tag is the stage, 1 to 4, while the list index runs from 0 to 3;
// showTreeGrowAniamtion relies on that offset.
void Scene02::buildTree() {
    treeStages = getArray<Sprite>();
    const Size globeSize = globe->getContentSize();
    for (int stage = 1; stage <= kLastStage; ++stage) {
        Ptr<Sprite> tree = Sprite::create(formatText("scene02/wood%d.png", stage));
        tree->setPosition(globeSize.width * 0.5f, globeSize.height - 40);
        tree->setAnchorPoint({0.5f, 0});
        if (stage > 1) tree->setOpacity(0);
        // Behind the globe's picture, so that it stands in the grass and turns with the globe.
        globe->addChild(tree, -1, stage);
        treeStages->push_back(tree);
    }
    currentTree = treeStages->front();
}

// This also serves after a turn of the globe, when the first stage was left transparent by its own
// growth; the fade brings it back while the height rises from a hundredth to full.
void Scene02::showSapling() {
    currentTree->setScaleY(0.01f);
    currentTree->runAction(Spawn::create({ScaleTo::create(0.5f, 1, 1), FadeIn::create(0.2f)}));
}

// --- touches and the per-frame step ------------------------------------------------------------

void Scene02::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    // Only the first touch of the set counts.
    const Vec2 point = touches.front().location;
    if (biteFruit && biteFruit->boundingBox().containsPoint(point)) {
        onTouchBiteFruit();
    } else if (cloud->boundingBox().containsPoint(point)) {
        onTouchCloud();
    } else if (currentTree->getTag() == kLastStage && !biteFruit) {
        // The point is still in screen coordinates here; the callee converts it into the tree's
        // space, where the fruits live.
        onTouchSmallFruits(point);
    }
}

void Scene02::update(float dt) { stepCloudHint(dt); }

void Scene02::stepCloudHint(float dt) {
    if (!cloudHintOn) {
        // Holding the timer at zero while the hint is off gives a full wait when it is switched on
        // again.
        cloudIdleTimer = 0;
        return;
    }
    cloudIdleTimer += dt;
    // showCloudAnimation zeroes the timer itself; without that the wiggle would start again on
    // every frame.
    if (cloudIdleTimer > kCloudHintSeconds) showCloudAnimation();
}

// --- the cloud and the rain -----------------------------------------------------------------

void Scene02::showCloudAnimation() {
    AudioEngine::instance().playEffect("sounds/scene02/cloud.mp3", false);
    // The position is saved before the first move, so stopCloud can put the cloud back if the
    // wiggle is cut short.
    cloudWiggleStart = cloud->getPosition();
    Ptr<Sequence> wiggle = Sequence::create({MoveBy::create(0.1f, {0, -10}), MoveBy::create(0.1f, {0, 10}),
                                             MoveBy::create(0.1f, {0, -10}), MoveBy::create(0.1f, {0, 10})});
    wiggle->setTag(kCloudWiggleTag);
    cloud->runAction(wiggle);
    cloudIdleTimer = 0;
}

void Scene02::onTouchCloud() {
    // Over the full tree the cloud rests at scale 0.8, the size showTreeGrowAniamtion leaves it
    // at, so the squash must end there and not at 1.
    const bool fullTree = currentTree->getTag() > 3;
    const float squashed = fullTree ? 0.9f : 1.05f;
    const float resting = fullTree ? 0.8f : 1.0f;
    cloud->runAction(Sequence::create({ScaleTo::create(0.2f, squashed), ScaleTo::create(0.2f, resting),
                                       CallFunc::create(this, &Scene02::stopCloud)}));

    ++cloudTaps;
    Ptr<CallFunc> rain = CallFunc::create(this, &Scene02::showRainAnimation);
    // Only the first tap for a tree makes it grow; goNext and goPrevious zero the count for the
    // next one. Later taps bring rain and two stretches.
    if (cloudTaps == 1) {
        // One rain grows the tree a stage every 2.3 s, three times.
        Ptr<Sequence> growOneStage =
            Sequence::create({DelayTime::create(1.5f), twoStretches(),
                              CallFunc::create(this, &Scene02::showTreeGrowAniamtion)});
        // The whole sequence stays on the sprite that was current at the tap, even as currentTree
        // moves on. Three repeats take stage 1 to stage 4 in 6.9 s; a fourth would index past the
        // end of treeStages.
        currentTree->runAction(Sequence::create({rain, Repeat::create(growOneStage, 3)}));
    } else {
        currentTree->runAction(Sequence::create({rain, DelayTime::create(1.5f), twoStretches()}));
    }
    AudioEngine::instance().playEffect("sounds/scene02/rain_fall.mp3", false);
}

void Scene02::stopCloud() {
    // A wiggle cut short would leave the cloud off its place for good: the next one moves by the
    // same amounts from wherever this one stopped.
    if (cloud->getActionByTag(kCloudWiggleTag)) cloud->setPosition(cloudWiggleStart);
    cloud->stopAllActions();
}

void Scene02::showRainAnimation() {
    cloudIdleTimer = 0;
    const int drops = randomBelow(4) + 6;
    for (int i = 0; i < drops; ++i) {
        const float width = cloud->boundingBox().size.width;
        const int x = static_cast<int>(width * randomFraction());
        Ptr<Sprite> drop = Sprite::create(formatText("scene02/rain%d.png", randomBelow(kRainPictures) + 1));
        // The drop is a child of the cloud, so y 0 is the cloud's bottom edge, and order -1 draws
        // it behind the cloud as it comes out.
        drop->setPosition(static_cast<float>(x), 0);
        cloud->addChild(drop, -1);
        // A fall of 400 points in 0.8 to 2 s gives each drop its own speed, from 500 down to 200
        // points a second.
        const float fall = static_cast<float>(0.8 + 1.2 * randomUnit());
        drop->runAction(Sequence::create(
            {MoveBy::create(fall, {0, -400}), FadeOut::create(0.2f), RemoveAction::create()}));
    }
}

// --- the tree -------------------------------------------------------------------------------

void Scene02::showTreeGrowAniamtion() {
    Sprite* oldStage = currentTree;
    // The tag counts from 1 and the list from 0, so the old tag is the index of the next stage:
    // tag 1 picks entry 1, which is stage 2. It must not be called on stage 4.
    Sprite* newStage = (*treeStages)[static_cast<size_t>(oldStage->getTag())];
    currentTree = newStage;

    Ptr<CallFunc> followUp;
    if (newStage->getTag() == kLastStage) {
        cloudHintOn = false;
        disableTouchForSeconds(1);
        // A squash still running would end in stopCloud and kill the move started below, so
        // everything on the cloud is stopped first.
        stopCloud();
        // The cloud makes room for the full tree: higher and smaller.
        const Vec2 above(VisibleRect::center().x, VisibleRect::top().y - 40);
        cloud->runAction(
            Sequence::create({DelayTime::create(0.2f),
                              Spawn::create({MoveTo::create(0.7f, above), ScaleTo::create(1, 0.8f)})}));
        // The fruits wait for the end of the one-second fade, so they appear on a tree that is
        // fully visible.
        followUp = CallFunc::create(this, &Scene02::showFruitAnimation);
    } else {
        followUp = CallFunc::create([this] { enableTouch(); });
    }
    oldStage->runAction(FadeOut::create(1));
    newStage->runAction(Sequence::create({FadeIn::create(1), followUp}));
    AudioEngine::instance().playEffect("sounds/scene02/tree_grow.mp3", false);
}

// --- small clouds ---------------------------------------------------------------------------

void Scene02::generateBGCloud() {
    const float width = smallCloudPicture ? smallCloudPicture->contentSize().width : 0;
    // The height runs from 100 up to 100 above the top edge: with the top at 1000, a draw of 0.25
    // gives 850.
    const float y = VisibleRect::top().y * (1 - randomFraction()) + 100;
    Ptr<Sprite> smallCloud = Sprite::create("scene02/bg_cloud.png");
    // The width is that of the unscaled picture and the scale is at most 1, so a full width beyond
    // either edge hides the cloud completely at both ends of its trip.
    smallCloud->setPosition(-width, y);
    // The scale lies between 0.4 and 1; a draw of 0.5 gives 0.7.
    smallCloud->setScale(static_cast<float>((4 + 6 * randomUnit()) * 0.1));
    addChild(smallCloud, 5, kSmallCloudTag);
    const float crossing = static_cast<float>(30 + 10 * randomUnit());
    smallCloud->runAction(Sequence::create(
        {MoveTo::create(crossing, {VisibleRect::right().x + width, y}), RemoveAction::create()}));
}
