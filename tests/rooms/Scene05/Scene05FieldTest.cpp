// Level 2, the flower field: eight stalks, the colour questions, spins, praise and the worms of
// wrong answers.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Scene05Fixture.h"

using namespace engine;
using namespace scene05_test;

namespace {

// Plays the flower field by tapping flowers in simulated time and reads the outcome from the
// recorded voices, the label and the sprites' actions. A stalk's tag is its colour, and this links
// a question voice to the flower that answers it. Tests enter through startInField(), whose wait
// decides whether the first question is already open, and then use lastAsked() to choose a right
// or a wrong flower. A right answer locks touch for a 3 s spin and leads to the next question; a
// wrong one leaves the question standing.
const std::string kOops = "sounds/scene05/voice_oops.mp3";
constexpr double kFirstQuestion = 0.7;  // s after the level is built

/// Question voices said among `effects`, as colours.
std::vector<int> askedIn(const std::vector<std::string>& effects) {
    std::vector<int> asked;
    for (const std::string& e : effects) {
        // The prefix picks out the field's questions and drops pot questions, praise and colour
        // names. Order and repeats are kept, so the last entry is the newest question.
        if (e.find("voice_question_2_") != std::string::npos) asked.push_back(colourOfVoice(e));
    }
    return asked;
}

}  // namespace

class Scene05FieldTest : public Scene05Test {
protected:
    /// The field, built `since` s ago.
    void startInField(double since = 0) {
        // The room starts in the level before the field, and the tap on the dial moves on to it.
        // The wait is counted from that tap.
        startInLevel(1);
        tap(kDialPoint);
        seconds(since);
    }
    /// The colour the newest question asked, or 0.
    int lastAsked() const {
        const std::vector<int> asked = askedIn(effectFiles());
        // 0 can stand for "nothing asked" because the colours run from 1 to 8.
        return asked.empty() ? 0 : asked.back();
    }
};

TEST_F(Scene05FieldTest, EightStalksInTwoRowsCarryTheEightColoursOnce) {
    startInField(0.25);
    ASSERT_EQ(sprites("scene05/field.png").size(), 1u);
    EXPECT_EQ(sprites("scene05/field.png")[0]->getPosition(), Vec2(512, 0));
    // Back row first, then the front row, in the order stalks() returns them. Stalks are 216
    // apart, and the front row is shifted right by half of that: 134 + 108 = 242.
    const Vec2 places[8] = {{134, 232}, {350, 232}, {566, 232}, {782, 232},
                            {242, 58},  {458, 58},  {674, 58},  {890, 58}};
    const std::vector<Sprite*> all = stalks();
    ASSERT_EQ(all.size(), 8u);
    std::set<int> colours;
    for (size_t i = 0; i < all.size(); ++i) {
        Sprite* stalk = all[i];
        EXPECT_EQ(stalk->getPosition(), places[i]);
        EXPECT_EQ(stalk->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(stalk->getZOrder(), 20);
        colours.insert(stalk->getTag());
        Sprite* flower = flowerOf(stalk);
        ASSERT_NE(flower, nullptr);
        EXPECT_EQ(flower->fileName(), formatText("scene05/flower_level3_%d.png", stalk->getTag()));
        EXPECT_EQ(flower->getPosition(), Vec2(20, 160)) << "on top of the stalk";
        EXPECT_EQ(flower->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(flower->getZOrder(), 1);
    }
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Scene05FieldTest, EightQuestionsAskEachColourOnceAndEachRightFlowerSpinsAndIsPraised) {
    // The praise goes by the colour's number: (colour mod 5) + 1.
    const std::map<int, int> praiseOf = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {6, 2}, {7, 3}, {8, 4}};
    // 0.65 s and then 0.75 s bracket the first question at 0.7 s.
    startInField(kFirstQuestion - 0.05);
    EXPECT_TRUE(askedIn(effectFiles()).empty());
    seconds(0.1);
    for (int question = 0; question < 8; ++question) {
        const int asked = lastAsked();
        ASSERT_NE(asked, 0);
        EXPECT_EQ(label()->getString(), Scene05::colourName(asked));
        seconds(0.2);
        EXPECT_EQ(label()->getOpacity(), 255) << "faded in over 0.2 s";

        Sprite* right = stalkOf(asked);
        ASSERT_NE(right, nullptr);
        // The turn is measured as a difference, so it does not depend on the flower's starting
        // angle.
        const float turnedBefore = flowerOf(right)->getRotation();
        tapNode(flowerOf(right));
        EXPECT_EQ(effectFiles().back(), formatText("scene04/correct_%d.mp3", praiseOf.at(asked)));
        EXPECT_FALSE(room->isTouchEnabled());
        EXPECT_TRUE(room->isAnswerd(asked));
        seconds(0.25);
        EXPECT_EQ(label()->getOpacity(), 0) << "faded out over 0.2 s";
        // 0.25 + 2.8 = 3.05 s since the tap: the spin has ended, touch is back and the next
        // question has just been asked. After round 0 that makes two questions, after round 7
        // nine.
        seconds(2.8);
        EXPECT_NEAR(flowerOf(right)->getRotation() - turnedBefore, 2160, 1e-2) << "six turns in 3 s";
        EXPECT_TRUE(room->isTouchEnabled());
        EXPECT_EQ(askedIn(effectFiles()).size(), static_cast<size_t>(question + 2)) << "next one 3 s later";
    }
    const std::vector<int> asked = askedIn(effectFiles());
    // The list holds nine questions by now, so the ninth, which may repeat any colour, is left
    // out.
    EXPECT_EQ(std::set<int>(asked.begin(), asked.begin() + 8).size(), 8u);
    EXPECT_FALSE(room->isAnswerd(asked[0])) << "the ninth question starts a new run";
}

TEST_F(Scene05FieldTest, AnAnsweredFlowerSaysItsNameAndTurnsAgainAddingToATurnUnderWay) {
    startInField(kFirstQuestion + 0.05);
    const int first = lastAsked();
    Sprite* stalk = stalkOf(first);
    tapNode(flowerOf(stalk));
    seconds(3.1);  // the next question is open
    // The newly asked colour must differ, or the next tap would count as a right answer instead of
    // a repeat visit.
    ASSERT_NE(lastAsked(), first);

    tapNode(flowerOf(stalk));
    EXPECT_EQ(effectFiles().back(), voiceOf(first));
    EXPECT_TRUE(room->isTouchEnabled());
    // Half a second into a 3 s turn, so the third tap overlaps the second. Both must still count
    // in full: 3 * 2160 = 6480 degrees with the turn of the right answer.
    seconds(0.5);
    tapNode(flowerOf(stalk));
    seconds(3.5);
    EXPECT_NEAR(flowerOf(stalk)->getRotation(), 3 * 2160, 1e-2);
    EXPECT_EQ(flowerOf(stalk)->numberOfRunningActions(), 0u);
}

TEST_F(Scene05FieldTest, AWrongFlowerSaysOopsAndAWormPeepsOutWhileTheQuestionStays) {
    startInField(kFirstQuestion + 0.3);
    const int asked = lastAsked();
    Sprite* wrong = nullptr;
    for (Sprite* stalk : stalks()) {
        if (stalk->getTag() != asked) wrong = stalk;
    }
    ASSERT_NE(wrong, nullptr);
    const std::set<std::pair<float, float>> places = {{134, 58}, {350, 16}, {566, 76}, {782, 16}};
    // The taps follow each other without a wait, so all three worms are out together; one worm per
    // tap shows that a new one does not replace the last.
    for (int attempt = 0; attempt < 3; ++attempt) {
        tapNode(flowerOf(wrong));
        EXPECT_EQ(effectFiles().back(), kOops);
        EXPECT_EQ(flowerOf(wrong)->numberOfRunningActions(), 0u) << "a wrong flower does not turn";
    }
    EXPECT_TRUE(room->isTouchEnabled());
    const std::vector<Sprite*> worms = oopsWorms();
    ASSERT_EQ(worms.size(), 3u);
    for (Sprite* worm : worms) {
        EXPECT_TRUE(places.count({worm->getPositionX(), worm->getPositionY()})) << worm->getPositionX();
        EXPECT_EQ(worm->getZOrder(), 100);
    }
    // The newest worm, held in a Ptr so that its parent can be checked after its removal. The
    // samples come about 0.45, 0.85 and 1.05 s after the last tap.
    Ptr<Sprite> worm(worms.back());
    seconds(0.45);
    EXPECT_EQ(worm->fileName(), "scene05/earthworm5.png");
    seconds(0.4);
    EXPECT_EQ(worm->fileName(), "scene05/earthworm2.png") << "and back down";
    seconds(0.2);
    EXPECT_EQ(worm->getParent(), nullptr) << "gone after its way down";
    EXPECT_EQ(label()->getOpacity(), 255) << "the question stays up";
    EXPECT_EQ(label()->getString(), Scene05::colourName(asked));
}

TEST_F(Scene05FieldTest, TheLastPotQuestionsColourCountsForNothingBeforeTheFirstFieldQuestion) {
    startInLevel(1);
    seconds(kFirstQuestion + 0.1);
    Sprite* pot = visitedPot();
    ASSERT_NE(pot, nullptr);
    const int potColour = pot->getTag();  // asked, not answered

    tap(kDialPoint);
    // Well before the field's first question at 0.7 s, so the pot's colour is the latest one asked
    // when the flower is tapped.
    seconds(0.3);
    const size_t before = effectFiles().size();
    tapNode(flowerOf(stalkOf(potColour)));
    EXPECT_EQ(effectFiles().back(), kOops) << "no question of the field is open yet";
    EXPECT_TRUE(room->isTouchEnabled());
    // Had the tap counted as right, a question would have followed 3 s later in addition to the
    // regular one at 0.7 s. Six seconds leave room for both, so a count of 1 rules that out.
    seconds(6);
    EXPECT_EQ(askedIn(effectsFrom(before)).size(), 1u) << "one question, no second one after a false praise";
}
