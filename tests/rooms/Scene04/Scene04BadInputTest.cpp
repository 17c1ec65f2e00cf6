// The circus room with its pictures missing, touches in odd orders, many fingers, and the ways out.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scene04Fixture.h"

using namespace engine;
using namespace scene04_test;

// Plays the circus room through missing pictures, stray touches and both ways out, and checks that
// the show, the quiz and the exit still work. The tests drive the room by touch and follow the
// curtain's state: openCurtain waits until it is ready, and the animal and the quiz button are
// used once it is open. Pictures are taken away before startRoom, so the room never loads them.
TEST_F(Scene04Test, WithoutAnyPictureTheShowAndTheQuizStillPlay) {
    // Destroys the old pack before the new one is built. Assignment alone would build the new one
    // first, and the two would exist side by side for a moment.
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    // Pictureless sprites are points: taps land exactly where they stand.
    openCurtain();
    seconds(0.4);  // it has landed from its jumps
    tap(kAnimalPoint);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 1u);
    // The arrow starts to fade in 1 s after the tap on the animal, so by now it can be tapped.
    seconds(1.2);
    tap({1024, 384});  // the arrow's anchor point
    ASSERT_EQ(room->curtainState(), Scene04::kClosed);
    openCurtain();
    tap(kQuizButtonPoint);
    ASSERT_TRUE(room->isQuizMode());
    openCurtain();
    ASSERT_EQ(choices().size(), 3u);
    // Taps all three slots without asking which is right; exactly one of them may count as
    // correct.
    for (int slot = 0; slot < 3; ++slot) tap(kChoiceSlots[slot]);
    EXPECT_EQ(count("scene04/correct_2.mp3"), 1u);
    ASSERT_TRUE(waitForCurtain(Scene04::kClosed));
    openCurtain();
    tap(kQuizButtonPoint);
    EXPECT_FALSE(room->isQuizMode()) << "a button without its other picture still leads back";
    tap(kBackButtonPoint);
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

// The file goes after SetUp has added it and before the room starts. Switching to the quiz and
// back must work although the button has no second picture to change to.
TEST_F(Scene04Test, AMissingQuizPictureLeavesTheButtonAsItWas) {
    std::filesystem::remove(content->root() + "/images-ipad/scene04/btn_shadow.png");
    startRoom();
    openCurtain();
    tap(kQuizButtonPoint);
    ASSERT_TRUE(room->isQuizMode());
    EXPECT_EQ(quizButton()->getContentSize(), Size(100, 100));
    openCurtain();
    tap(kQuizButtonPoint);
    EXPECT_FALSE(room->isQuizMode());
}

TEST_F(Scene04Test, OnlyTheEndOfATouchCountsAndOneFingerOfManyActs) {
    startRoom();
    ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
    touch(TouchPhase::Began, kStagePoint);
    touch(TouchPhase::Moved, kAnimalPoint);
    touch(TouchPhase::Cancelled, kAnimalPoint);
    EXPECT_EQ(room->curtainState(), Scene04::kReadyToOpen) << "only an ended touch opens";
    // Finger 5 never touched down, so this end has no beginning to match.
    touch(TouchPhase::Ended, kStagePoint, 5);
    EXPECT_EQ(room->curtainState(), Scene04::kOpening) << "an end without a beginning still opens";
    seconds(1.05);

    // Two fingers lifted together, on the animal and on the quiz button: one answer only.
    for (int finger : {1, 2})
        Director::instance().queueTouchInDesign(TouchPhase::Began, finger, kAnimalPoint);
    frames(1);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 1, kAnimalPoint);
    // Both ends are queued before the next frame, so the room gets them together. The animal's
    // comes first and is answered; the quiz button's is dropped.
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 2, kQuizButtonPoint);
    frames(1);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 1u);
    EXPECT_FALSE(room->isQuizMode());
    EXPECT_EQ(room->curtainState(), Scene04::kOpen);
}

TEST_F(Scene04Test, BackButtonStopsAndReleasesTheMusicTheBackKeyLeavesItPlaying) {
    for (bool button : {true, false}) {
        SCOPED_TRACE(button ? "back button" : "back key");
        // The second pass needs a fresh director and an empty audio list, or the single MusicPlay
        // expected below would be counted together with the first pass's.
        Director::instance().reset();
        audioEvents.clear();
        startRoom();
        ASSERT_NE(room, nullptr);
        openCurtain();
        tap(kAnimalPoint);
        ASSERT_EQ(audio(AudioEvent::Kind::MusicPlay).size(), 1u);
        // Stops are compared with this count, so any made while the room started or the show began
        // do not matter.
        const size_t stopsBefore = audio(AudioEvent::Kind::MusicStop).size();
        if (button) {
            tap(kBackButtonPoint);
            const std::vector<AudioEvent> stops = audio(AudioEvent::Kind::MusicStop);
            ASSERT_EQ(stops.size(), stopsBefore + 1);
            EXPECT_TRUE(stops.back().release);
        } else {
            backKey();
            EXPECT_EQ(audio(AudioEvent::Kind::MusicStop).size(), stopsBefore);
        }
        EXPECT_TRUE(Director::instance().isInTransition());
        seconds(1);
        EXPECT_EQ(runningClass(), "HomeScene");
    }
}
