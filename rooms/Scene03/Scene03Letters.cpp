// The duck's letter bubbles, the big letter card and the dolphin's leap.
#include <array>
#include <cstdlib>
#include <string>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene03/Scene03.h"
#include "rooms/common/FallingPieces.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

constexpr int kLetterCount = 26;
constexpr size_t kBubblesPerSet = 4;
// The bursting bubble, the card and the arrow share this order, so the one added later is drawn on
// top: the card covers the bubble and the arrow lies over the card.
constexpr int kCardZOrder = 1000;

// One card colour per letter index mod 8.
constexpr std::array<Color3B, 8> kCardColors = {{
    {240, 83, 35},
    {234, 218, 28},
    {165, 206, 57},
    {111, 122, 187},
    {250, 170, 25},
    {240, 105, 130},
    {98, 193, 189},
    {247, 163, 149},
}};

// `letter` must be 0 to 25, because it is added to 'a' to make the file name: 2 plays voice_c.mp3.
void sayLetter(int letter) {
    AudioEngine::instance().playEffect(formatText("sounds/scene03/voice_%c.mp3", 'a' + letter), false);
}

}  // namespace

// Index 0 holds the four pop1 pictures and index 7 the pop8 ones. popBubble picks the index as
// letter mod 8, so all eight must exist before the first pop.
void Scene03::buildPopAnimations() {
    popAnimations = getArray<Animation>();
    for (int i = 1; i <= 8; ++i) {
        std::vector<std::string> frames;
        for (int frame = 1; frame <= 4; ++frame) frames.push_back(formatText("scene03/pop%d_%d.png", i, frame));
        popAnimations->push_back(Animation::create(std::move(frames), 0.1f));
    }
}

Vec2 Scene03::getDolphinStartPoint() const { return VisibleRect::leftBottom() + Vec2(60, 60); }

void Scene03::buildDolphin() {
    Ptr<PhysicsSprite> sprite = PhysicsSprite::create("scene03/dolphin.png");
    sprite->setAnchorPoint({0.5f, 0.5f});
    const float width = sprite->getContentSize().width;
    if (b2Body* body = bindDynamicCircle(sprite, getDolphinStartPoint(), {.radius = width * 0.5f, .restitution = 0.2f})) {
        // Without gravity the dolphin hangs still in its corner. dolphineJump turns gravity on for
        // the leap and afterDolphinJump turns it off again.
        body->SetGravityScale(0);
    }
    addChild(sprite, 0);
    dolphin = sprite;
}

// --- letter bubbles -------------------------------------------------------------------------

void Scene03::createBubbble() {
    const int letter = nextLetter;
    const Rect duckBox = duck->boundingBox();
    const Vec2 position(duckBox.minX() + 22, duckBox.minY() + 150);
    Ptr<PhysicsSprite> bubble = PhysicsSprite::create(formatText("scene03/bubble_%c.png", 'a' + letter));
    // The tag carries the letter index with the bubble. popBubble and afterPop read it back to
    // choose the burst, the voice and the card.
    bubble->setTag(letter);
    addChild(bubble, 1);
    // The body is smaller than the picture, with a radius of 0.4 widths: a picture 200 wide gets a
    // radius of 80.
    const float width = bubble->getContentSize().width;
    // Solid, so the bubbles rise against the top wall and jostle there.
    b2Body* body = bindDynamicCircle(bubble, position, {.radius = width * 0.8f * 0.5f, .restitution = 0.3f, .sensor = false});
    if (body) body->SetGravityScale(-1);

    // Drops a timer still waiting under this name, so that a direct call can not leave two chains
    // of bubbles running.
    unschedule("createBubbble");
    // After z (25) the letters start over, since 26 mod 26 is 0. The counter is not reset between
    // sets, so the next set goes on where this one stopped.
    nextLetter = (letter + 1) % kLetterCount;
    bubble->setScale(0.01f);
    bubble->runAction(ScaleTo::create(1.0f, 1.0f));
    // a, e, i… go left fast, b, f, j… left slowly, c, g, k… straight up, d, h, l… right.
    if (body) body->SetLinearVelocity({static_cast<float>(letter % 4) * 5 - 10, 0});

    letterBubbles->push_back(bubble);
    // Counts the bubbles still in the list, not those blown so far. At four no further call is
    // booked, and touches pause for the 1 s the last bubble needs to grow to full size.
    if (letterBubbles->size() >= kBubblesPerSet) {
        disableTouchForSeconds(1);
    } else {
        // A randomUnit of 0.5 gives a wait of 0.6 s.
        scheduleOnce([this](float) { createBubbble(); }, static_cast<float>(0.2 + 0.8 * randomUnit()), "createBubbble");
    }
    AudioEngine::instance().playEffect("sounds/scene03/duck_mouth.mp3", false);
}

// Touches stay off from here until showBigAlphabet turns them on again, so a second bubble can not
// be popped while this one bursts.
void Scene03::popBubble(PhysicsSprite* bubble) {
    disableTouch();
    bubble->setZOrder(kCardZOrder);
    // Ends the upward pull during the burst; speed the bubble already has is kept.
    if (b2Body* body = bubble->getBody()) body->SetGravityScale(0);
    lastPoppedLetter = bubble->getTag();
    // Letter 10 (k) gives 10 mod 8 = 2, the pop3 pictures.
    Animation* pop = (*popAnimations)[static_cast<size_t>(lastPoppedLetter % 8)];
    bubble->runAction(Sequence::create(
        {Animate::create(pop), CallFuncN::create([this](Node* n) { afterPop(static_cast<PhysicsSprite*>(n)); })}));
}

void Scene03::afterPop(PhysicsSprite* bubble) {
    // Holds the bubble until the end of the method, because taking it off the stage and out of
    // letterBubbles may each drop a reference while the pointer is still being compared.
    Ptr<PhysicsSprite> keep(bubble);
    showBigAlphabet(bubble->getTag());
    removePhysicsSprite(bubble);
    std::erase_if(*letterBubbles, [bubble](const Ptr<PhysicsSprite>& b) { return b.get() == bubble; });
}

// --- the big letter card --------------------------------------------------------------------

void Scene03::showBigAlphabet(int letter) {
    Ptr<ColorLayer> card = ColorLayer::create(kCardColors[static_cast<size_t>(letter % 8)], 255);
    addChild(card, kCardZOrder);
    bigLetterBackground = card;

    Ptr<Label> label = Label::create(formatText("%c %c", 'A' + letter, 'a' + letter), "Arial Rounded MT Bold", 340);
    label->setPosition(VisibleRect::center());
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTag(letter);
    // The voice comes 0.8 s after the card and uses lastPoppedLetter, which popBubble has set by
    // then. The tag set above serves touchesEnded instead.
    label->runAction(Sequence::create({DelayTime::create(0.8f), CallFunc::create(this, &Scene03::playSound)}));
    card->addChild(label);
    bigLetterLabel = label;

    Ptr<Sprite> arrow = Sprite::create("common/go_next.png");
    arrow->setAnchorPoint({1, 0.5f});
    arrow->setPosition(VisibleRect::right());
    arrow->setOpacity(0);
    // The arrow is a child of the room, not of the card, so closeBigAlphabet has to remove it
    // separately.
    addChild(arrow, kCardZOrder);
    arrow->runAction(Sequence::create({DelayTime::create(1.8f), SoundAction::create("sounds/scene03/right_button.mp3", false),
                                       FadeIn::create(0.2f)}));
    nextArrow = arrow;

    enableTouch();
}

void Scene03::playSound() { sayLetter(lastPoppedLetter); }

void Scene03::touchesEnded(const TouchSet& touches) {
    // bigLetterLabel doubles as the sign that a card is up; it is null at all other times.
    if (!touches.empty() && bigLetterLabel) sayLetter(bigLetterLabel->getTag());
}

// Call only while a card is up, since the three pointers are used unchecked. Clearing them
// afterwards keeps touchesEnded from reading a removed label.
void Scene03::closeBigAlphabet() {
    bigLetterLabel->removeFromParent();
    nextArrow->removeFromParent();
    bigLetterBackground->removeFromParent();
    bigLetterLabel = nullptr;
    nextArrow = nullptr;
    bigLetterBackground = nullptr;
    // afterPop has already taken the burst bubble out of the list, so an empty list means this was
    // the last card.
    if (letterBubbles->empty()) dolphineJump();
}

// --- the dolphin ----------------------------------------------------------------------------

void Scene03::dolphineJump() {
    if (b2Body* body = dolphin->getBody()) {
        // The resting dolphin has long fallen asleep: an impulse that does not wake it is lost.
        body->ApplyLinearImpulseToCenter({200, 800}, true);
        if (body->GetType() != b2_staticBody) {
            body->SetAwake(true);
            // A negative speed turns the dolphin clockwise as it flies.
            body->SetAngularVelocity(-0.6f);
        }
        body->SetGravityScale(1);
    }
    scheduleOnce([this](float) { afterDolphinJump(); }, 3, "afterDolphinJump");
    AudioEngine::instance().playEffect("sounds/scene03/dolphin_jump.mp3", false);
}

void Scene03::afterDolphinJump() {
    dolphin->setRotation(0);
    if (b2Body* body = dolphin->getBody()) {
        if (body->GetType() != b2_staticBody) {
            // The speeds must be cleared as well: with gravity off, a dolphin still moving would
            // drift out of its corner.
            body->SetLinearVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        body->SetGravityScale(0);
    }
    dolphin->setPosition(getDolphinStartPoint());
    duckReady();
}
