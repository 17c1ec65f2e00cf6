// The animal quiz: three animals on the stage, a voice asks for one of them.
#include <string>
#include <vector>

#include "engine/actions/Animation.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene04/Scene04.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomContent.h"
#include "rooms/common/RoomRandom.h"
#include "shell/GlobalManager.h"
#include "shell/VisibleRect.h"

using namespace engine;

// Begins a quiz round; the question itself is put later, by showQuiz. quizMode has to be set
// before beforeOpening, because the spotlight sweep that starts there reads it in moveSpotlight to
// choose between the question picture and an animal's shadow.
void Scene04::setQuiz() {
    disableTouch();
    quizMode = true;
    hideNextArrow(0);
    // Opacity 0 means the main curtain has faded away completely, so the stage is open; at any
    // other opacity closeCurtain is skipped.
    if (mainCurtain->getOpacity() == 0) closeCurtain();
    beforeOpening();
}

void Scene04::setAnimal() {
    disableTouch();
    quizMode = false;
    if (mainCurtain->getOpacity() == 0) closeCurtain();
    beforeOpening();
    // Empty until the reveal names the next animal: the last name would show through the opening.
    nameLabel->setString("");
    // showQuiz hides this label; without this the name that nextCurtainAnimation sets would stay
    // unseen.
    nameLabel->setVisible(true);
    for (const Ptr<Sprite>& choice : *quizChoices) choice->removeFromParent();
    quizChoices->clear();
}

void Scene04::showQuiz() {
    ++quizCount;
    if (animalSprite) animalSprite->setVisible(false);
    nameLabel->setVisible(false);
    for (const Ptr<Sprite>& choice : *quizChoices) choice->removeFromParent();
    quizChoices->clear();

    // Each pick is erased from the pool, so the three animals always differ. If answerSlot is 1
    // and the picks are 4, 7 and 2, the loop sets quizAnswer to 7.
    std::vector<int> pool = {1, 2, 3, 4, 5, 6, 7, 8};
    const int answerSlot = randomBelow(3);
    const Vec2 slots[3] = {VisibleRect::center() + Vec2(0, -76), VisibleRect::leftBottom() + Vec2(230, 98),
                           VisibleRect::rightBottom() + Vec2(-230, 98)};
    for (int slot = 0; slot < 3; ++slot) {
        const size_t picked = static_cast<size_t>(randomBelow(static_cast<int>(pool.size())));
        const int animal = pool[picked];
        Ptr<Sprite> choice = Sprite::create(formatText("scene04/animal_%d.png", animal));
        // The tag carries the animal's number, which onTouchChoices compares with quizAnswer.
        choice->setTag(animal);
        choice->setScale(0.65f);
        choice->setAnchorPoint({0.5f, 0});
        choice->setOpacity(0);
        choice->runAction(FadeIn::create(0.5f));
        choice->setPosition(slots[slot]);
        addChild(choice, 10);
        if (slot == answerSlot) quizAnswer = animal;
        pool.erase(pool.begin() + static_cast<long>(picked));
        quizChoices->push_back(choice);
    }
    // Has to follow the loop: quizAnswer still holds the previous question's animal until the
    // answer slot is filled.
    AudioEngine::instance().playEffect(formatText("scene04/voice_question_%d.mp3", quizAnswer), false);
}

void Scene04::onTouchChoices(Vec2 point) {
    // A copy: a reaction may change the list.
    const std::vector<Ptr<Sprite>> choices = *quizChoices;
    for (const Ptr<Sprite>& choice : choices) {
        if (!choice->boundingBox().containsPoint(point)) continue;
        if (choice->getTag() == quizAnswer) {
            onRightChoice(choice);
        } else {
            onWrongChoice(choice);
        }
    }
}

void Scene04::onRightChoice(Sprite* choice) {
    // Touch goes off first, so that a further tap cannot answer the same question again and
    // restart the 3 s wait.
    disableTouch();
    flash();
    AudioEngine::instance().playEffect("scene04/animal_bang.mp3", false);
    AudioEngine::instance().playBackgroundMusic("sounds/scene04/bgm.mp3", true);
    throwQuizBurst(GlobalManager::sharedInstance()->getNodeCenter(choice));

    std::vector<std::string> frames;
    for (int k = 1; k <= 9; ++k) frames.push_back(formatText("scene04/animal%d_%d.png", quizAnswer, k));
    Ptr<Animate> dance = Animate::create(Animation::create(std::move(frames), 0.2f));
    dance->setTag(kDanceTag);
    choice->runAction(dance);
    AudioEngine::instance().playEffect(formatText("scene04/anima_ani_%d.mp3", quizAnswer), false);
    // The count picks one of five praise files in turn: 4 plays file 5, 5 plays file 1, 6 plays
    // file 2.
    AudioEngine::instance().playEffect(formatText("scene04/correct_%d.mp3", quizCount % 5 + 1), false);
    // Nine frames at 0.2 s take 1.8 s, so the dance is over before the next round closes the
    // curtain.
    scheduleOnce([this](float) { setQuiz(); }, 3, "setQuiz");
}

void Scene04::onWrongChoice(Sprite* choice) {
    AudioEngine::instance().playEffect("scene04/voice_wee.mp3", false);
    // With a zero offset the picture hops twice and lands where it stood. Touch stays on and
    // quizAnswer is unchanged, so the child can try again.
    choice->runAction(JumpBy::create(0.4f, {0, 0}, 30, 2));
}

void Scene04::onTouchQuizButton() {
    // Without its other picture the button keeps the one it has, so it stays tappable.
    if (quizMode) {
        // Only the picture changes here; quizMode is flipped inside setAnimal or setQuiz.
        setPictureIfLoaded(quizButton, "scene04/btn_quiz.png");
        setAnimal();
    } else {
        setPictureIfLoaded(quizButton, "scene04/btn_shadow.png");
        setQuiz();
    }
}
