// The evening's answer cards of the Counting Birds room.
#include <array>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene01/Scene01.h"
#include "rooms/common/FadeChildren.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/StarBurst.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

/// The three cards' places above the centre; the first is 178 to the left, not 180.
constexpr std::array<Vec2, 3> kCardOffsets = {{{-178, 240}, {0, 240}, {180, 240}}};
constexpr int kShakeTag = 1;

}  // namespace

// Draws the right card's slot first, then walks the three slots. With N = 4 and slot 1 drawn, slot
// 0 might get 7, slot 1 gets 4, and slot 2 draws from the numbers other than 4 and 7, so no number
// appears twice.
void Scene01::showAnsweres() {
    const int right = randomBelow(static_cast<int>(kCardOffsets.size()));
    int firstWrong = 0;  // none yet
    for (int i = 0; i < static_cast<int>(kCardOffsets.size()); ++i) {
        Ptr<Sprite> card = Sprite::create("scene01/answer_bg.png");
        Ptr<Label> label = Label::create("0", "Arial Rounded MT Bold", 96);
        label->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(card));
        card->addChild(label, 0, kCardLabelTag);

        int number = targetNumber;
        if (i != right) {
            number =
                firstWrong == 0 ? getRandomExcept(targetNumber) : getRandomExcept(targetNumber, firstWrong);
            if (firstWrong == 0) firstWrong = number;
        }
        label->setString(std::to_string(number));
        // The tag is what onTouchAnswer compares with N; touchesEnded ignores tags of 0 or less.
        card->setTag(number);
        card->setPosition(VisibleRect::center() + kCardOffsets[static_cast<size_t>(i)]);
        card->setScale(0.8f);
        card->setAnchorPoint({0.5f, 0.5f});
        addChild(card, 10);
        answerCards->push_back(card);
    }
}

void Scene01::removeAnswers() {
    for (const Ptr<Sprite>& card : *answerCards) {
        card->runAction(
            Sequence::create({DelayTime::create(0.5f), FadeOut::create(0.5f), RemoveAction::create()}));
        if (card->getTag() != targetNumber) card->removeChildByTag(kCardLabelTag);
        fadeChildrenOut(card, 0.5f, 0.5f);  // the right card's number
    }
    answerCards->clear();
}

void Scene01::onTouchAnswer(Sprite* card) {
    if (card->getTag() == targetNumber) {
        playCorrectSound();
        // The 0.4 s pulse fits in the 0.5 s that removeAnswers waits before the fade.
        card->runAction(Sequence::create({ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)}));
        StarBurst(this, GlobalManager::sharedInstance()->getNodeCenter(card));
        showColorPapers();
        removeAnswers();
        // The birds leave as the cards' fade ends, after 0.5 + 0.5 s.
        callInThisTimeOfDay(1, &Scene01::exitBirds);
        return;
    }
    // A shake still running is ended first, which puts the card back in its place: a shake
    // started from a shaken position would leave the card off its place when it ends.
    card->stopActionByTag(kShakeTag);
    Ptr<Action> shake = ShakeAction::actionWithDuration(0.3f, 5);
    shake->setTag(kShakeTag);
    card->runAction(shake);
    AudioEngine::instance().playEffect("sounds/scene01/voice_oops.mp3", false);
}

// Draws again until the number differs from a; at least nine of the ten values pass, so the loop
// ends soon.
int Scene01::getRandomExcept(int a) {
    int number = 0;
    do {
        number = randomBelow(kMaxBirds) + 1;
    } while (number == a);
    return number;
}

// Works like the version above, with eight values left when a and b are different numbers from 1
// to 10.
int Scene01::getRandomExcept(int a, int b) {
    int number = 0;
    do {
        number = randomBelow(kMaxBirds) + 1;
    } while (number == a || number == b);
    return number;
}
