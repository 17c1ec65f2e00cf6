// Level 1, the flower pots: the desk and its pots, the bee's questions, the blooms and the
// taps on them.
#include <gtest/gtest.h>

#include <set>

#include "Scene05Fixture.h"
#include "engine/nodes/Layer.h"

using namespace engine;
using namespace scene05_test;

namespace {

const std::string kBeeFly = "sounds/scene05/bee_fly.mp3";
const std::string kQuestion = "sounds/scene05/voice_question_1.mp3";
// Tests wait a little less or more than this to stand just before or after the first question.
constexpr double kFirstQuestion = 0.7;  // s after the level is built

}  // namespace

class Scene05PotsTest : public Scene05Test {
protected:
    /// The pot room, built `since` s ago.
    void startInPots(double since = 0) {
        // The dial is tapped directly instead of through nextLevel(), whose 0.25 s would shift the
        // time counted by `since`.
        startInLevel(0);
        tap(kDialPoint);
        seconds(since);
    }
    ColorLayer* backdrop() const {
        for (const auto& child : room->getChildren()) {
            if (auto* layer = dynamic_cast<ColorLayer*>(child.get())) return layer;
        }
        return nullptr;
    }
    /// Waits for the next question and answers it by tapping its pot's flower; returns the pot.
    Sprite* answerNextQuestion() {
        // The bee's flight sound marks a new question. Looking for it frame by frame finds the pot
        // while its bud is still on the way to bloom, which visitedPot() needs. The search gives
        // up after 600 frames, 10 s, and the result is then null unless an earlier bud is still
        // blooming.
        const size_t flights = count(kBeeFly);
        for (int i = 0; i < 600 && count(kBeeFly) == flights; ++i) frames(1);
        Sprite* pot = visitedPot();
        // Taps the flower, not the pot's middle; a tap on either counts as an answer.
        if (pot) tapNode(flowerOf(pot));
        return pot;
    }
};

TEST_F(Scene05PotsTest, ADeskDoorShelfAndFourPotsWithBudsBeforeAnInvisibleBackdrop) {
    // Long enough for the heaps to be gone, and too short for the first question, so the pots are
    // still untouched.
    startInPots(0.25);
    ColorLayer* layer = backdrop();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), (Color3B{69, 209, 192}));
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getContentSize(), Size(1024, 768));

    struct Piece {
        const char* file;
        Vec2 position, anchor;
    };
    // Pieces at an edge are anchored there: the door's top-right corner is at (1024, 768), the
    // corner of the screen.
    const Piece pieces[] = {
        {"scene05/level2_desk.png", {0, 0}, {0, 0}},
        {"scene05/level2_door.png", {1024, 768}, {1, 1}},
        {"scene05/level2_deco.png", {404, 402}, {1, 0}},
    };
    for (const Piece& piece : pieces) {
        ASSERT_EQ(sprites(piece.file).size(), 1u) << piece.file;
        Sprite* s = sprites(piece.file)[0];
        EXPECT_EQ(s->getPosition(), piece.position) << piece.file;
        EXPECT_EQ(s->getAnchorPoint(), piece.anchor) << piece.file;
        EXPECT_EQ(s->getZOrder(), 0) << piece.file;
    }

    // In drawing order, which pots() keeps; the pictures run pot1, pot2, pot2, pot1.
    const Piece potPieces[] = {
        {"scene05/flower_level2_pot1.png", {172, 116}, {0.5f, 0}},
        {"scene05/flower_level2_pot2.png", {398, 58}, {0.5f, 0}},
        {"scene05/flower_level2_pot2.png", {626, 116}, {0.5f, 0}},
        {"scene05/flower_level2_pot1.png", {852, 58}, {0.5f, 0}},
    };
    ASSERT_EQ(pots().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Sprite* pot = pots()[i];
        EXPECT_EQ(pot->fileName(), potPieces[i].file);
        EXPECT_EQ(pot->getPosition(), potPieces[i].position);
        EXPECT_EQ(pot->getAnchorPoint(), potPieces[i].anchor);
        EXPECT_EQ(pot->getTag(), -1) << "no colour yet";
        Sprite* bud = flowerOf(pot);
        ASSERT_NE(bud, nullptr);
        EXPECT_EQ(bud->fileName(), "scene05/flower_level2_bud.png");
        EXPECT_EQ(bud->getPosition(), Vec2(70, 90));
        EXPECT_EQ(bud->getAnchorPoint(), Vec2(0.5f, 0));
    }
    EXPECT_EQ(bee(), nullptr) << "the bee comes with the first question";
}

TEST_F(Scene05PotsTest, TheBeeFliesToAPotAsksAndLeavesWhileItsBudBloomsInTheDrawnColour) {
    // Stops just before the question is due; the next 0.1 s steps over it, so the time is checked
    // from both sides.
    startInPots(kFirstQuestion - 0.05);
    EXPECT_EQ(count(kBeeFly), 0u);
    seconds(0.1);
    ASSERT_EQ(count(kBeeFly), 1u);
    Sprite* flier = bee();
    ASSERT_NE(flier, nullptr);
    EXPECT_EQ(flier->getZOrder(), 20);
    Sprite* pot = visitedPot();
    ASSERT_NE(pot, nullptr);
    const int colour = pot->getTag();
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 8);
    // Just the visited pot has received a colour; the others keep -1 until a question reaches
    // them.
    for (Sprite* other : pots()) {
        if (other != pot) {
            EXPECT_EQ(other->getTag(), -1);
        }
    }
    EXPECT_LT(flier->getPosition().distance(kBeeStart), 30) << "sets off from the top-right corner";

    seconds(1.95);  // 2 s after the question
    // A pot's position is the middle of its bottom edge, so the bee hovers 120 + 66 = 186 points
    // above it: over the pot at (172, 116) that is (172, 302).
    EXPECT_LT(flier->getPosition().distance(pot->getPosition() + Vec2(0, kPotSize.height + 66)), 0.01f);
    EXPECT_EQ(flowerOf(pot)->fileName(), formatText("scene05/flower_level2_%d_1.png", colour));
    // About 2.6 s after the question: the first bloom picture came with the bee's arrival, and the
    // fourth and last is showing now.
    seconds(0.6);
    EXPECT_EQ(flowerOf(pot)->fileName(), formatText("scene05/flower_level2_%d_4.png", colour));
    EXPECT_EQ(count(kQuestion), 0u);
    // About 3.1 s after the question: 2 s of flight and 1 s of waiting are over, so the voice has
    // just started.
    seconds(0.5);
    EXPECT_EQ(count(kQuestion), 1u) << "asked after a second's wait above the pot";
    seconds(2);
    EXPECT_EQ(flier->getPosition(), Vec2(-200, 384)) << "off the screen to the left";
    EXPECT_EQ(flowerOf(pot)->fileName(), formatText("scene05/flower_level2_%d_4.png", colour))
        << "stays bloomed";
    // No further flight starts by itself; the next question is timed from an answer.
    EXPECT_EQ(count(kBeeFly), 1u) << "the question waits for its answer";
}

TEST_F(Scene05PotsTest, TheVisitedPotAnswersFromTheMomentTheBeeSetsOff) {
    // The bee has barely set off and the bud has not opened, yet the pot already has its colour
    // and accepts the answer.
    startInPots(kFirstQuestion + 0.1);
    Sprite* pot = visitedPot();
    ASSERT_NE(pot, nullptr);
    const int colour = pot->getTag();
    tapNode(pot);
    EXPECT_EQ(effectFiles().back(), voiceOf(colour));
    EXPECT_TRUE(room->isAnswerd(colour));
    EXPECT_EQ(starBursts(flowerOf(pot)), 1);
    // Touch stays off until the next question, so an answer cannot be given twice.
    EXPECT_FALSE(room->isTouchEnabled());

    seconds(2.95);
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(count(kBeeFly), 1u);
    seconds(0.1);
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_EQ(count(kBeeFly), 2u) << "the next question 3 s after the answer";
    // The answer came long before the first flight was over. That flight is not stopped, so one
    // bee runs both for a while.
    EXPECT_EQ(bee()->numberOfRunningActions(), 2u) << "the first flight goes on beside the new one";
    EXPECT_EQ(sprites("scene05/bee.png").size(), 1u) << "one bee for every question";
    seconds(0.1);
    EXPECT_EQ(count(kQuestion), 1u) << "the first question's voice is still said";
    // The first pot's bloom was over 2.8 s after its question and runs no action any more, so
    // visitedPot() can find just the new one.
    Sprite* next = visitedPot();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, pot);
    // Longer than the new flight's 2 s. Both flights move the same bee, and the later one has to
    // decide where it ends.
    seconds(2.2);
    EXPECT_LT(bee()->getPosition().distance(next->getPosition() + Vec2(0, kPotSize.height + 66)), 0.01f)
        << "the later flight ends on the new pot";
}

TEST_F(Scene05PotsTest, AnAnsweredFlowerRepeatsItsNameAndABudNotVisitedOnlySparkles) {
    startInPots();
    Sprite* answered = answerNextQuestion();
    ASSERT_NE(answered, nullptr);
    const int colour = answered->getTag();
    // The next question comes 3 s after the answer, so there is now one answered pot, one being
    // visited and two plain buds.
    seconds(3.2);  // the next question is under way
    Sprite* visited = visitedPot();
    ASSERT_NE(visited, nullptr);
    Sprite* bud = nullptr;
    for (Sprite* pot : pots()) {
        // Either of the two remaining buds will do; the loop keeps the last.
        if (pot != answered && pot != visited) bud = pot;
    }
    ASSERT_NE(bud, nullptr);

    const size_t before = effectFiles().size();
    tapNode(bud);
    EXPECT_EQ(effectFiles().size(), before) << "a bud says nothing";
    EXPECT_EQ(starBursts(flowerOf(bud)), 1);
    EXPECT_TRUE(room->isTouchEnabled());

    tapNode(flowerOf(answered));
    EXPECT_EQ(effectFiles().back(), voiceOf(colour));
    EXPECT_FALSE(room->isTouchEnabled());
    // The two waits bracket the 1 s block, which is shorter than the 3 s after a right answer
    // because no new question follows.
    seconds(0.95);
    EXPECT_FALSE(room->isTouchEnabled());
    seconds(0.1);
    EXPECT_TRUE(room->isTouchEnabled()) << "blocked for 1 s";
    // Repeating an old name must not count as the answer to the question under way.
    EXPECT_FALSE(room->isAnswerd(visited->getTag())) << "the open question is still open";
}

TEST_F(Scene05PotsTest, FourQuestionsVisitEveryPotOnceAndTheFifthBringsTheBudsBack) {
    startInPots();
    std::set<Sprite*> visited;
    std::vector<int> colours;
    for (int question = 0; question < 4; ++question) {
        Sprite* pot = answerNextQuestion();
        ASSERT_NE(pot, nullptr) << "question " << question;
        visited.insert(pot);
        colours.push_back(pot->getTag());
    }
    // A set drops repeats, so four entries mean that no pot was visited twice.
    EXPECT_EQ(visited.size(), 4u);

    // With no unvisited pot left, this question first turns the pots back into buds and then picks
    // one, so the other three must look new.
    Sprite* fifth = answerNextQuestion();
    ASSERT_NE(fifth, nullptr);
    colours.push_back(fifth->getTag());
    for (Sprite* pot : pots()) {
        if (pot == fifth) continue;
        EXPECT_EQ(pot->getTag(), -1);
        EXPECT_EQ(flowerOf(pot)->fileName(), "scene05/flower_level2_bud.png");
        // A bloom picture is 140 by 170 and a bud 80 by 120. Changing the picture without its size
        // would show the bud at the bloom's measurements.
        EXPECT_EQ(flowerOf(pot)->getContentSize(), Size(80, 120)) << "the whole bud picture again";
    }
    for (int question = 0; question < 3; ++question) {
        Sprite* pot = answerNextQuestion();
        ASSERT_NE(pot, nullptr);
        colours.push_back(pot->getTag());
    }
    // 4 + 1 + 3 questions make eight draws, exactly one full bag.
    EXPECT_EQ(std::set<int>(colours.begin(), colours.end()).size(), 8u) << "two cycles ask every colour";
}

TEST_F(Scene05PotsTest, LeavingThePotsNeverShowsTheBackdropAndTakesTheBeeAtOnce) {
    startInPots(kFirstQuestion + 0.5);
    // Held by reference so that its opacity and parent can be read after the room has removed it.
    Ptr<ColorLayer> layer(backdrop());
    ASSERT_TRUE(layer);
    ASSERT_NE(bee(), nullptr);
    tap(kDialPoint);
    EXPECT_EQ(bee(), nullptr);
    // 20 frames, about a third of a second, outlast the 0.2 s in which old pieces fade. A fade
    // that began from full opacity would flash the backdrop's colour over the room.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(layer->getOpacity(), 0) << "frame " << frame;
        frames(1);
    }
    EXPECT_EQ(layer->getParent(), nullptr);

    nextLevel();
    nextLevel();
    ASSERT_EQ(room->currentLevel(), 1);
    // Together with the wait inside nextLevel() this is past the first question of the new pot
    // room, so its bee must be there, and just one of it.
    seconds(kFirstQuestion);
    EXPECT_EQ(sprites("scene05/bee.png").size(), 1u) << "a new bee for the new pot room";
}
