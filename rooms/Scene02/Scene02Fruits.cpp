// The fruits on the full tree, the big fruit eaten bite by bite and the globe turning to the
// next fruit.
#include <array>
#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene02/Scene02.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomContent.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

/// Each name keys the fruit's pictures and its voice.
constexpr std::array<const char*, 6> kFruitNames = {"apple", "cherry", "lemon", "orange", "peach", "pear"};
constexpr Color3B kFruitBgColor{54, 175, 93};
/// Where the small fruits hang, in the full tree's coordinates.
constexpr std::array<Vec2, 7> kSmallFruitPositions = {
    {{0, 295}, {72, 366}, {130, 221}, {185, 302}, {229, 176}, {289, 389}, {360, 283}}};
constexpr int kSmallFruitZOrder = 16;
constexpr int kOverlayZOrder = 20;
constexpr int kBiteFruitZOrder = 1000;
constexpr int kBitesPerFruit = 3;
constexpr float kTurnSeconds = 3;
constexpr float kTurnDegrees = 60;
constexpr const char* kOverlayTimer = "showBiteFruitAnimation";

}  // namespace

void Scene02::shuffleFruitOrder() {
    std::vector<std::string> left(kFruitNames.begin(), kFruitNames.end());
    for (std::string& fruit : fruitOrder) {
        const auto picked = left.begin() + randomBelow(static_cast<int>(left.size()));
        fruit = *picked;
        left.erase(picked);
    }
}

const std::string& Scene02::getCurrentFruitString() const {
    return fruitOrder[static_cast<size_t>(fruitIndex)];
}

// --- the small fruits -------------------------------------------------------------------------

void Scene02::showFruitAnimation() {
    const std::string picture = formatText("scene02/%s1.png", getCurrentFruitString().c_str());
    for (size_t i = 0; i < kSmallFruitPositions.size(); ++i) {
        Ptr<Sprite> fruit = Sprite::create(picture);
        fruit->setPosition(kSmallFruitPositions[i]);
        fruit->setScale(0.2f);
        fruit->setOpacity(0);
        currentTree->addChild(fruit, kSmallFruitZOrder, kSmallFruitTag);
        smallFruits->push_back(fruit);
        fruit->runAction(
            Sequence::create({DelayTime::create(0.2f * static_cast<float>(i)), FadeIn::create(0.1f),
                              ScaleTo::create(0.1f, 0.22f), ScaleTo::create(0.1f, 0.2f)}));
    }
    scheduleOnce([this](float) { showFruitShakeAndFallAnimation(); }, 1.4f, "showFruitShakeAndFallAnimation");
}

void Scene02::showFruitShakeAndFallAnimation() {
    for (const Ptr<Node>& child : currentTree->getChildren()) {
        if (child->getTag() == kSmallFruitTag) child->runAction(ShakeAction::actionWithDuration(0.8f, 3));
    }
    AudioEngine::instance().playEffect("sounds/scene02/fruit_move.mp3", false);
    // A fruit taken before the shake keeps touch off until its overlay is up.
    if (!fruitTaken) enableTouch();
}

void Scene02::onTouchSmallFruits(Vec2 point) {
    // Until the overlay of the fruit taken is up, no second one: it would stack a second overlay.
    if (fruitTaken) return;
    const Vec2 inTree = currentTree->convertToNodeSpace(point);
    for (const Ptr<Node>& child : currentTree->getChildren()) {
        // A fruit still fading in, or faded out once eaten, is not ripe for taking.
        if (child->getTag() != kSmallFruitTag || child->getOpacity() != 255) continue;
        if (!child->boundingBox().containsPoint(inTree)) continue;
        child->runAction(FadeOut::create(0.3f));
        AudioEngine::instance().playEffect("sounds/scene02/fruit_bite.mp3", false);
        disableTouch();
        biteCount = 0;
        fruitTaken = true;
        takenFruit = getCurrentFruitString();
        // The arrows must not turn the globe away before this fruit's overlay is up.
        menu->setEnabled(false);
        scheduleOnce([this](float) { showBiteFruitAnimation(); }, 1, kOverlayTimer);
        return;
    }
}

// --- the big fruit ----------------------------------------------------------------------------

void Scene02::showBiteFruitAnimation() {
    if (!fruitTaken) return;
    fruitTaken = false;

    Ptr<ColorLayer> background = ColorLayer::create(kFruitBgColor, 255);
    addChild(background, kOverlayZOrder);
    background->runAction(FadeIn::create(0.5f));
    overlay = background;

    Ptr<Label> label = Label::create(takenFruit, "Arial Rounded MT Bold", 128);
    label->setPosition(VisibleRect::getVisibleRect().size.width * 0.5f, 50);
    label->setAnchorPoint({0.5f, 0});
    overlay->addChild(label);
    fruitNameLabel = label;

    Ptr<Sprite> fruit = Sprite::create(formatText("scene02/%s1.png", takenFruit.c_str()));
    fruit->setPosition(VisibleRect::center() + Vec2(0, 20));
    overlay->addChild(fruit, kBiteFruitZOrder);
    biteFruit = fruit;

    AudioEngine::instance().playEffect(formatText("sounds/scene02/voice_%s.mp3", takenFruit.c_str()), false);
    disableTouchForSeconds(1);
    menu->setEnabled(false);
}

void Scene02::onTouchBiteFruit() {
    // Touch comes back while a bite is still under way (the overlay's own pending enable, the
    // shake's), and a fourth bite would keep the overlay up for good.
    if (biteInFlight || biteCount >= kBitesPerFruit) return;
    biteInFlight = true;
    disableTouch();
    ++biteCount;
    biteFruit->runAction(
        Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 1.0f),
                          CallFunc::create(this, &Scene02::changeFruit)}));
    AudioEngine::instance().playEffect("sounds/scene02/fruit_bite.mp3", false);
}

void Scene02::changeFruit() {
    biteInFlight = false;
    if (!biteFruit) return;
    if (biteCount <= kBitesPerFruit) {
        setPictureIfLoaded(biteFruit, formatText("scene02/%s%d.png", takenFruit.c_str(), biteCount + 1));
        disableTouchForSeconds(0.5f);
    }
    if (biteCount != kBitesPerFruit) return;

    disableTouch();
    AudioEngine::instance().playEffect("sounds/scene02/burp.mp3", false);
    biteFruit->runAction(
        Sequence::create({DelayTime::create(1.5f), FadeOut::create(1),
                          CallFunc::create(this, &Scene02::showNaviButton), RemoveAction::create()}));
    fruitNameLabel->runAction(
        Sequence::create({DelayTime::create(1.5f), FadeOut::create(1), RemoveAction::create()}));
    ColorLayer* fading = overlay;
    // Touch first: nothing after the removal runs.
    overlay->runAction(
        Sequence::create({DelayTime::create(1.5f), FadeOut::create(1), CallFunc::create([this, fading] {
                              enableTouch();
                              if (overlay == fading) overlay = nullptr;
                          }),
                          RemoveAction::create()}));
    biteFruit = nullptr;
    fruitNameLabel = nullptr;
    menu->setEnabled(true);
}

void Scene02::removeOverlay() {
    unschedule(kOverlayTimer);
    fruitTaken = false;
    biteInFlight = false;
    if (biteFruit) biteFruit->removeFromParent();
    if (fruitNameLabel) fruitNameLabel->removeFromParent();
    if (overlay) overlay->removeFromParent();
    biteFruit = nullptr;
    fruitNameLabel = nullptr;
    overlay = nullptr;
    menu->setEnabled(true);
}

// --- turning the globe ----------------------------------------------------------------------

void Scene02::showNaviButton() {
    if (fruitIndex != 0) previousButton->setVisible(true);
    if (fruitIndex <= 4) nextButton->setVisible(true);
}

void Scene02::goNext(Ref*) {
    cloudTaps = 0;
    ++fruitIndex;
    onRotate(false);
}

void Scene02::goPrevious(Ref*) {
    cloudTaps = 0;
    --fruitIndex;
    onRotate(true);
}

void Scene02::onRotate(bool back) {
    AudioEngine::instance().playEffect("sounds/common/navi_button.mp3", false);
    disableTouch();
    // The last bite's enable may still be pending: touch would come back while the globe turns.
    cancelPendingEnableTouch();
    previousButton->setVisible(false);
    nextButton->setVisible(false);
    // Also one still fading or about to come up: it would show the old fruit over the new tree.
    removeOverlay();

    // A squash still under way would end by stopping the cloud's return.
    stopCloud();
    cloud->runAction(Spawn::create({MoveTo::create(0.7f, cloudRestingPoint()), ScaleTo::create(0.7f, 1.0f)}));
    globe->runAction(Sequence::create({RotateBy::create(kTurnSeconds, back ? kTurnDegrees : -kTurnDegrees),
                                       CallFunc::create(this, &Scene02::afterRotate)}));
    AudioEngine::instance().playEffect("sounds/scene02/earth_rotate.mp3", false);
}

void Scene02::afterRotate() {
    enableTouch();
    for (const Ptr<Sprite>& fruit : *smallFruits) fruit->removeFromParent();
    currentTree->setOpacity(0);
    currentTree = treeStages->front();
    showSapling();
    globe->setRotation(0);
    cloudHintOn = true;
}
