// The next arrow: it answers only while it shows, and a fade-in still due from a dance never
// brings it back after a tap on it, a switch to the quiz or a visit to the quiz.
#include <gtest/gtest.h>

#include "Scene04Fixture.h"

using namespace engine;
using namespace scene04_test;

TEST_F(Scene04Test, ArrowTappedBetweenTwoFadeInsStaysAwayThroughTheNextShow) {
    startRoom();
    openCurtain();
    tap(kAnimalPoint);
    seconds(2.1);  // the first dance is over and the arrow is in
    ASSERT_EQ(arrow()->getOpacity(), 255);
    tap(kAnimalPoint);  // the second dance: its fade-in is due in 1 s
    seconds(0.4);
    tap(kArrowPoint);
    ASSERT_EQ(room->curtainState(), Scene04::kClosed);
    const size_t drumsBefore = drums();

    seconds(0.3);
    ASSERT_EQ(arrow()->getOpacity(), 0);
    while (room->curtainState() != Scene04::kReadyToOpen && now() < 30) {
        frames(1);
        ASSERT_FALSE(arrowShows()) << "back over the closed curtain at " << now();
    }
    openCurtain();
    EXPECT_FALSE(arrowShows());
    tap(kArrowPoint);
    EXPECT_EQ(room->curtainState(), Scene04::kOpen) << "the arrow answered before any dance";
    EXPECT_EQ(drums(), drumsBefore);
}

TEST_F(Scene04Test, QuizButtonRightAfterADanceKeepsTheArrowAwayThroughTheQuiz) {
    startRoom();
    openCurtain();
    tap(kAnimalPoint);
    seconds(0.5);
    tap(kQuizButtonPoint);  // 1.5 s before the arrow would be in
    ASSERT_TRUE(room->isQuizMode());
    for (int frame = 0; frame < 60 * 8; ++frame) {
        frames(1);
        ASSERT_FALSE(arrowShows()) << "during the quiz sweep, frame " << frame;
    }
    openCurtain();
    EXPECT_FALSE(arrowShows());
}

TEST_F(Scene04Test, AfterAVisitToTheQuizTheArrowAnswersOnlyOnceADanceBringsItBack) {
    startRoom();
    openCurtain();
    tap(kAnimalPoint);
    seconds(2.1);
    ASSERT_TRUE(arrowShows());
    tap(kQuizButtonPoint);
    openCurtain();
    tap(kQuizButtonPoint);
    ASSERT_FALSE(room->isQuizMode());
    openCurtain();
    const size_t drumsBefore = drums();

    tap(kArrowPoint);
    EXPECT_EQ(room->curtainState(), Scene04::kOpen) << "the hidden arrow answered";
    EXPECT_EQ(drums(), drumsBefore);

    tap(kAnimalPoint);
    seconds(1.05);
    EXPECT_TRUE(arrow()->isVisible()) << "shown as its fade-in begins";
    EXPECT_GT(arrow()->getOpacity(), 0);
    seconds(0.5);
    EXPECT_EQ(arrow()->getOpacity(), 255);
    tap(kArrowPoint);
    EXPECT_EQ(room->curtainState(), Scene04::kClosed);
    EXPECT_EQ(drums(), drumsBefore + 1);
}
