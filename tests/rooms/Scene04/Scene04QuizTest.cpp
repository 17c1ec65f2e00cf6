// The animal quiz: switching in and out, the three choices, right and wrong answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Scene04Fixture.h"
#include "shell/GlobalManager.h"

using namespace engine;
using namespace scene04_test;

namespace {

// Taps through the quiz in simulated time and checks the room's state, its sprites and the
// recorded sounds after each step. Every test starts with an ordinary show, because the quiz
// button answers once that curtain is open. From there a question follows a fixed cycle: the
// curtain closes, the sweep ends on a question mark, a tap opens on three choices, and a right
// answer closes the curtain again 3 s later. enterQuiz() covers the way in and openQuestion() one
// opening, so the two are called in that order, with openQuestion() repeated for each further
// question.
class Scene04QuizTest : public Scene04Test {
protected:
    /// Plays the first show up to its open curtain and switches to the quiz.
    void enterQuiz() {
        // The button is tapped after the opening because the room ignores it before. A failed
        // ASSERT here leaves just this helper, not the test that called it.
        startRoom();
        openCurtain();
        tap(kQuizButtonPoint);
        ASSERT_TRUE(room->isQuizMode());
    }
    /// Opens the curtain on the next question.
    void openQuestion() {
        openCurtain();
        ASSERT_EQ(choices().size(), 3u);
    }
};

}  // namespace

TEST_F(Scene04QuizTest, QuizButtonClosesTheCurtainAndTheSweepEndsOnAQuestionMark) {
    startRoom();
    openCurtain();
    // Held in a Ptr so that getParent() can still be read once the room has removed the sprite.
    Ptr<Sprite> animal(shownAnimal());
    tap(kQuizButtonPoint);
    EXPECT_TRUE(room->isQuizMode());
    EXPECT_EQ(room->curtainState(), Scene04::kClosed);
    EXPECT_EQ(quizButton()->fileName(), "scene04/btn_shadow.png");
    EXPECT_FALSE(quizButton()->isVisible());
    EXPECT_FALSE(room->isTouchEnabled());
    // One drum roll belongs to the first show's sweep and the second to the sweep that this tap
    // starts.
    EXPECT_EQ(drums(), 2u);
    EXPECT_EQ(animal->getParent(), room) << "the animal stays behind the curtain";

    ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
    Ptr<Sprite> question(sprite("scene04/q_s.png"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getPosition(), Vec2(512, 384));
    EXPECT_EQ(question->getZOrder(), 30);
    EXPECT_EQ(spriteStartingWith("scene04/animal_shadow_"), nullptr);

    tap(kStagePoint);
    EXPECT_EQ(question->getParent(), nullptr);
    EXPECT_EQ(animal->getParent(), nullptr) << "the quiz opens on an empty stage";
    EXPECT_FALSE(nameLabel()->isVisible());
    const std::vector<Sprite*> three = choices();
    ASSERT_EQ(three.size(), 3u);
    // Sets drop duplicates, so a size of 3 proves three different animals, and {0, 1, 2} proves
    // that each slot is filled once.
    std::set<int> animals, slots;
    for (Sprite* choice : three) {
        animals.insert(choice->getTag());
        slots.insert(slotOf(choice));
        EXPECT_EQ(choice->fileName(), numbered("scene04/animal_%d.png", choice->getTag()));
        EXPECT_EQ(choice->getScale(), 0.65f);
        EXPECT_EQ(choice->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(choice->getZOrder(), 10);
        // Read right after the tap, while the fade has barely begun; half a second later the same
        // sprites must be at 255.
        EXPECT_LT(choice->getOpacity(), 60) << "fading in";
    }
    EXPECT_EQ(animals.size(), 3u);
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(slotOf(three[0]), 0) << "set up slot by slot";
    EXPECT_TRUE(animals.count(room->quizAnswerNumber()));
    EXPECT_EQ(count(numbered("scene04/voice_question_%d.mp3", room->quizAnswerNumber())), 1u);
    EXPECT_TRUE(quizButton()->isVisible());
    seconds(0.5);
    for (Sprite* choice : three) EXPECT_EQ(choice->getOpacity(), 255);
    ASSERT_TRUE(waitForCurtain(Scene04::kOpen));
    EXPECT_FALSE(nameLabel()->isVisible());
    // The single cry dates from the first show: the quiz leaves currentAnimalNumber() on that
    // animal, so a reveal here would raise the count to 2.
    EXPECT_EQ(count(numbered("scene04/anima_cry_%d.mp3", room->currentAnimalNumber())), 1u)
        << "the quiz reveals no animal";
}

TEST_F(Scene04QuizTest, RightAnswerIsPraisedWithABurstAndTheNextQuestionFollows3sLater) {
    enterQuiz();
    openQuestion();
    Ptr<Sprite> right(rightChoice());
    ASSERT_NE(right, nullptr);
    const int answer = room->quizAnswerNumber();
    // The choices are anchored at the middle of their bottom edge, so getPosition() gives the foot
    // of the picture and the burst has to be compared with the computed centre.
    const Vec2 centre = GlobalManager::sharedInstance()->getNodeCenter(right);
    // 90 points above the foot lands inside the picture instead of on its lower edge.
    tap(right->getPosition() + Vec2(0, 90));

    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_TRUE(flashLayer()->isVisible());
    EXPECT_GT(flashLayer()->getOpacity(), 200);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 1u);
    EXPECT_EQ(count(numbered("scene04/anima_ani_%d.mp3", answer)), 1u);
    EXPECT_EQ(count("scene04/correct_2.mp3"), 1u) << "the first question praises with number 2";
    ASSERT_EQ(audio(AudioEvent::Kind::MusicPlay).size(), 1u);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicPlay)[0].file, "sounds/scene04/bgm.mp3");

    const std::vector<ParticleSystem*> bursts = ofType<ParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    const ParticleSystem* burst = bursts[0];
    EXPECT_EQ(burst->getPosition(), centre);
    EXPECT_EQ(burst->getZOrder(), 100);
    EXPECT_EQ(burst->getStartColor(), (Color4F{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(burst->getEndColor(), (Color4F{0.1f, 0.1f, 0.1f, 0.1f}));
    EXPECT_TRUE(burst->isBlendAdditive()) << "the preset's blending";
    EXPECT_EQ(burst->getSpeed(), 200);
    EXPECT_NE(burst->getTexture(), nullptr) << "common/particle_stars.png";
    EXPECT_TRUE(burst->isAutoRemoveOnFinish());

    // Nine frames of its dance, keeping the last.
    ASSERT_NE(right->getActionByTag(Scene04::kDanceTag), nullptr);
    // Nine frames of 0.2 s take 1.8 s, so the dance is just over. Unlike the dance in the show, it
    // does not return to frame 1.
    seconds(1.85);
    EXPECT_EQ(right->fileName(), numbered("scene04/animal%d_%d.png", answer, 9));
    EXPECT_EQ(right->getActionByTag(Scene04::kDanceTag), nullptr);
    EXPECT_EQ(drums(), 2u);
    // 1.85 + 1.2 = 3.05 s since the answer, just past the 3 s at which the next sweep starts.
    seconds(1.2);
    EXPECT_EQ(drums(), 3u) << "the next question 3 s after the answer";
    EXPECT_EQ(room->curtainState(), Scene04::kClosed);
    EXPECT_FALSE(audio(AudioEvent::Kind::MusicStop).back().release);
    EXPECT_EQ(right->getParent(), room) << "the old choices wait behind the curtain";
    openQuestion();
    EXPECT_EQ(right->getParent(), nullptr);
}

TEST_F(Scene04QuizTest, PraiseFollowsTheNumberOfQuestionsSetUp) {
    enterQuiz();
    // Question n is praised with (n mod 5) + 1: the first gives 2, the fifth gives 1 and the sixth
    // gives 2 again.
    const char* expected[] = {"2", "3", "4", "5", "1", "2"};
    for (const char* praise : expected) {
        openQuestion();
        // Number 2 comes up twice in the list, so each round compares with the count before its
        // own tap.
        const size_t before = count(std::string("scene04/correct_") + praise + ".mp3");
        tap(rightChoice()->getPosition() + Vec2(0, 90));
        EXPECT_EQ(count(std::string("scene04/correct_") + praise + ".mp3"), before + 1) << praise;
        // The curtain is still open after the answer. Waiting for it to close keeps the next
        // openQuestion() from meeting the old question.
        ASSERT_TRUE(waitForCurtain(Scene04::kClosed));
    }
}

TEST_F(Scene04QuizTest, WrongAnswerOnlyHopsAndTheQuestionStays) {
    enterQuiz();
    openQuestion();
    Sprite* wrong = nullptr;
    for (Sprite* c : choices()) {
        if (c != rightChoice()) wrong = c;
    }
    ASSERT_NE(wrong, nullptr);
    const Vec2 slot = wrong->getPosition();
    tap(slot + Vec2(0, 90));
    EXPECT_EQ(count("scene04/voice_wee.mp3"), 1u);
    EXPECT_TRUE(room->isTouchEnabled());
    float highest = 0;
    int landings = 0;
    bool airborne = false;
    // 24 frames at 60 per second are the 0.4 s of the hops. A landing is a drop from at least 1
    // point to below 1, so `airborne` is updated after the check and holds the previous frame's
    // state.
    for (int frame = 0; frame < 24; ++frame) {
        frames(1);
        const float height = wrong->getPositionY() - slot.y;
        highest = std::max(highest, height);
        if (airborne && height < 1) ++landings;
        airborne = height >= 1;
    }
    EXPECT_GT(highest, 20);
    EXPECT_LE(highest, 31);
    EXPECT_EQ(landings, 2) << "two hops in 0.4 s";
    EXPECT_EQ(wrong->getPosition(), slot);
    // Longer than the 3 s after which a right answer brings the next sweep, so an unchanged drum
    // count shows that none was scheduled.
    seconds(4);
    EXPECT_EQ(drums(), 2u) << "no next question";
    EXPECT_EQ(room->curtainState(), Scene04::kOpen);
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty());

    tap(rightChoice()->getPosition() + Vec2(0, 90));
    EXPECT_EQ(count("scene04/correct_2.mp3"), 1u) << "the same question is still open";
}

TEST_F(Scene04QuizTest, BackToTheShowClearsTheChoicesAndTakesTheNextAnimalOfTheQueue) {
    startRoom();
    std::vector<int> shown;
    // Seven shows, the eighth shown, then a visit to the quiz: the queue is empty on return.
    for (int show = 0; show < 8; ++show) {
        ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
        shown.push_back(room->currentAnimalNumber());
        if (show < 7) playShow();
        // An ASSERT that fails inside a helper returns from the helper alone; this check ends the
        // loop as well.
        ASSERT_FALSE(HasFailure());
    }
    // Eight different animals mean the whole queue has been dealt, so the next show needs a new
    // one.
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 8u);
    openCurtain();
    tap(kQuizButtonPoint);
    openQuestion();
    Ptr<Sprite> choice(choices().front());
    tap(kQuizButtonPoint);

    EXPECT_FALSE(room->isQuizMode());
    EXPECT_EQ(quizButton()->fileName(), "scene04/btn_quiz.png");
    EXPECT_EQ(choice->getParent(), nullptr);
    EXPECT_TRUE(choices().empty());
    EXPECT_TRUE(nameLabel()->isVisible());
    ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
    const int next = room->currentAnimalNumber();
    EXPECT_NE(sprite(numbered("scene04/animal_shadow_%d.png", next)), nullptr) << "the queue was refilled";
    EXPECT_EQ(sprite("scene04/q_s.png"), nullptr);
    openCurtain();
    EXPECT_EQ(shownAnimal()->fileName(), numbered("scene04/animal_%d.png", next));
}

TEST_F(Scene04QuizTest, ReturningFromTheQuizOpensOnTheNewNameNotTheLastOne) {
    startRoom();
    openCurtain();
    const std::string firstName = nameLabel()->getString();
    // With an empty first name the check in the loop below would hold without proving anything.
    ASSERT_FALSE(firstName.empty());
    tap(kQuizButtonPoint);
    openQuestion();
    tap(kQuizButtonPoint);
    ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
    // Tapped directly so that the loop can look at each frame of the opening.
    tap(kStagePoint);
    // Through the opening the label shows nothing; the reveal names the new animal.
    while (room->curtainState() == Scene04::kOpening) {
        EXPECT_TRUE(nameLabel()->getString().empty() || nameLabel()->getOpacity() == 0)
            << nameLabel()->getString();
        frames(1);
    }
    // Animal numbers start at 1 and kNames at 0, so animal 1 is kNames[0].
    EXPECT_EQ(nameLabel()->getString(), kNames[room->currentAnimalNumber() - 1]);
    EXPECT_LT(nameLabel()->getOpacity(), 30) << "and fades it in";
}
