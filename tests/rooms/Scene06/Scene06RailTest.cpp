// The toy rail: the opening, selecting every toy with the dial and back to the first, the gears,
// what a toy does when it is chosen and left, the touch routing, the bell and the note.
#include <gtest/gtest.h>

#include <cmath>

#include "Scene06Fixture.h"
#include "engine/actions/Action.h"

using namespace engine;
using namespace scene06_test;

namespace {

/// The body's height above the rail when raised, and its neck's stretch.
constexpr float kRaisedY = 163 + 118;
// The lowered neck of 40 plus the same 118 by which the body rises, which keeps the neck reaching
// down to the legs.
constexpr float kRaisedNeck = 158;

/// Seconds since the start at which `file` was first played, or −1.
double firstPlayedAt(const std::vector<std::pair<double, std::string>>& played, const std::string& file) {
    for (const auto& [t, f] : played) {
        if (f == file) return t;
    }
    return -1;
}

}  // namespace

// Adds a log of effects with their times to the room fixture. The log and its frame counter
// advance only in secondsNotingEffects(); a test that steps frames in another way must correct the
// counter itself if it checks times afterwards.
class Scene06RailTest : public Scene06Test {
protected:
    /// Steps `s` seconds, noting when each effect starts.
    void secondsNotingEffects(double s) {
        // Time is counted in whole frames, so 0.5 s is 30 steps. Rounding keeps a product that
        // falls just under a whole number from losing a frame.
        for (int i = 0; i < std::lround(s * 60); ++i) {
            const size_t before = effectFiles().size();
            frames(1);
            ++frame;
            const std::vector<std::string> now = effectFiles();
            // Only effects that began during this one frame are added, stamped with the time at
            // its end. An effect started by a tap between two calls is already counted in `before`
            // and never enters the log.
            for (size_t j = before; j < now.size(); ++j) played.emplace_back(frame / 60.0, now[j]);
        }
    }
    void expectRaised(int index) {
        SCOPED_TRACE("toy " + std::to_string(index));
        Sprite* body = toy(index);
        EXPECT_FLOAT_EQ(body->getPositionY(), kRaisedY);
        EXPECT_FLOAT_EQ(part(body, Scene06::kNeckTag)->getScaleY(), kRaisedNeck);
        // Parts are placed relative to the body, so they must move down by as much as it moves up.
        // The legs were at 163 - 40 = 123 on the rail, and are now at 281 - 158 = 123.
        EXPECT_FLOAT_EQ(part(body, Scene06::kNeckTag)->getPositionY(), -40 - 118);
        EXPECT_FLOAT_EQ(part(body, Scene06::kLowerTag)->getPositionY(), -40 - 118)
            << "the legs stay on the rail";
        EXPECT_EQ(part(body, Scene06::kLabelTag)->getOpacity(), 255);
        EXPECT_GT(part(body, Scene06::kFaceTag)->numberOfRunningActions(), 0u) << "it blinks";
    }
    void expectLowered(int index) {
        SCOPED_TRACE("toy " + std::to_string(index));
        Sprite* body = toy(index);
        EXPECT_FLOAT_EQ(body->getPositionY(), 163);
        EXPECT_FLOAT_EQ(part(body, Scene06::kNeckTag)->getScaleY(), 40);
        EXPECT_FLOAT_EQ(part(body, Scene06::kNeckTag)->getPositionY(), -40);
        EXPECT_FLOAT_EQ(part(body, Scene06::kLowerTag)->getPositionY(), -40);
        EXPECT_EQ(part(body, Scene06::kLabelTag)->getOpacity(), 0);
        // Blinking belongs to the chosen toy while no tune plays, so a face left running here
        // means that the toy was not fully put back.
        EXPECT_EQ(part(body, Scene06::kFaceTag)->numberOfRunningActions(), 0u);
    }

    std::vector<std::pair<double, std::string>> played;  // s since the start, effect
    int frame = 0;
};

TEST_F(Scene06RailTest, TheOpeningSlidesTheViolinInNamesItAndThenGuides) {
    startRoom();
    secondsNotingEffects(7);
    // The tolerance of 0.02 s is a little more than one frame of 0.0167 s.
    EXPECT_NEAR(firstPlayedAt(played, kRailMove), 1.0, 0.02);
    // The name comes 3.8 s after the rail starts to move, at the end of the selection; the guide
    // follows 1.4 s later.
    EXPECT_NEAR(firstPlayedAt(played, kVoices[0]), 4.8, 0.02);
    EXPECT_NEAR(firstPlayedAt(played, kGuideVoice), 6.2, 0.02);
    EXPECT_EQ(played.size(), 3u) << "the room is silent otherwise";
    EXPECT_EQ(room->getCurrentToy(), 0);
    EXPECT_EQ(rail()->getPosition(), Vec2(0, 0));
    expectRaised(0);
    for (int i = 1; i < 6; ++i) expectLowered(i);
    EXPECT_EQ(sprite("scene06/light_shadow.png")->getOpacity(), 255);
    const std::vector<Sprite*> gearRow = gears();
    for (size_t j = 0; j < gearRow.size(); ++j) {
        // Neighbouring gears turn opposite ways, so those at odd places have negative angles.
        EXPECT_FLOAT_EQ(gearRow[j]->getRotation(), j % 2 == 0 ? 360 : -360) << "a full turn the first time";
    }
}

TEST_F(Scene06RailTest, TouchIsOffWhileAToySlidesIn) {
    startRoom();
    // The selection started at 1.0 s, so it is 0.1 s old here and the dial tap below must have no
    // effect.
    seconds(1.1);
    EXPECT_FALSE(room->isTouchEnabled());
    tap(kDialPoint);
    EXPECT_EQ(room->getCurrentToy(), 0);
    seconds(3.7);
    EXPECT_TRUE(room->isTouchEnabled()) << "3.8 s after the selection started";
    tap(kDialPoint);
    EXPECT_EQ(room->getCurrentToy(), 1);
    EXPECT_FALSE(room->isTouchEnabled());
    tap(kDialPoint);
    // Together with the frames spent in the taps this is still short of the 3.8 s that a selection
    // lasts, so the next tap also falls on a dial that does not answer.
    seconds(3.7);
    tap(kDialPoint);
    EXPECT_EQ(room->getCurrentToy(), 1) << "dial taps during a selection are ignored";
}

TEST_F(Scene06RailTest, TheDialSelectsEveryToyInTurnAndComesBackToTheFirst) {
    startAfterOpening();
    // The expected angle builds up over the whole round: 360 from the opening, 60 for each of toys
    // 1 to 5, which makes 660, then 360 for the return to toy 0, which makes 1020.
    float gearTurns = 360;
    for (int step = 1; step <= 6; ++step) {
        const int previous = room->getCurrentToy();
        // Steps 1 to 5 give toys 1 to 5, and step 6 wraps round to toy 0.
        const int index = step % 6;
        SCOPED_TRACE("to toy " + std::to_string(index));
        const size_t railMoves = count(kRailMove);
        tap(kDialPoint);
        EXPECT_EQ(room->getCurrentToy(), index);
        EXPECT_EQ(count(kRailMove), railMoves + 1);
        EXPECT_LT(sprite("scene06/light_shadow.png")->getOpacity(), 10) << "the shadow fades in afresh";
        // The toy left behind has to be down again long before the selection ends, so it is
        // checked early and the new toy only after touch is back.
        seconds(1.1);
        expectLowered(previous);
        ASSERT_TRUE(waitForTouch());
        seconds(0.3);
        EXPECT_EQ(rail()->getPosition(), Vec2(-index * kSpacing, 0));
        expectRaised(index);
        // Toy 0 was already named once by the opening, so coming back to it makes two.
        EXPECT_EQ(count(kVoices[index]), index == 0 ? 2u : 1u);
        EXPECT_EQ(sprite("scene06/light_shadow.png")->getOpacity(), 255);
        // Back at the first toy the gears turn a whole turn again.
        gearTurns += index == 0 ? 360 : 60;
        const std::vector<Sprite*> gearRow = gears();
        for (size_t j = 0; j < gearRow.size(); ++j) {
            EXPECT_NEAR(gearRow[j]->getRotation(), j % 2 == 0 ? gearTurns : -gearTurns, 1e-3) << "gear " << j;
        }
        // Only the angle within a turn matters here, so the check holds whether the dial's
        // rotation adds up from tap to tap or starts again from zero.
        EXPECT_NEAR(std::remainder(dial()->getRotation(), 360.0f), 0, 1e-3) << "the dial turned a whole turn";
    }
}

TEST_F(Scene06RailTest, OnlyTheCurrentToyAnswersATap) {
    startAfterOpening();
    // Toy 1 stands 412 points right of the middle; the left end figure left of it.
    for (Vec2 p : {Vec2{924, 250}, Vec2{100, 250}}) {
        tap(p);
        EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped) << p.x;
        EXPECT_TRUE(musicPlayed().empty());
    }
    tapCurrentToy();
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPlaying);
    EXPECT_EQ(musicPlayed(), std::vector<std::string>{kTunes[0]});
}

TEST_F(Scene06RailTest, TheBellRingsOnlyWhenStillAndTheNoteDancesEveryTime) {
    startAfterOpening();
    // The pointer is taken while the bell rests on its first picture; during the ring a search by
    // this name could fail.
    Sprite* bell = sprite("scene06/bell1.png");
    tap(kBellPoint);
    EXPECT_EQ(count(kBellSound), 1u);
    EXPECT_NE(bell->getActionByTag(Scene06::kBellRingTag), nullptr);
    seconds(1);
    // A ring lasts 9 * 0.2 = 1.8 s, so this tap at about 1 s falls inside it, and the check after
    // another second falls behind its end.
    tap(kBellPoint);
    EXPECT_EQ(count(kBellSound), 1u) << "no second ring while it swings";
    EXPECT_EQ(bell->numberOfRunningActions(), 1u) << "nor a restart";
    seconds(1);
    EXPECT_EQ(bell->numberOfRunningActions(), 0u) << "9 pictures of 0.2 s";
    EXPECT_EQ(bell->fileName(), "scene06/bell1.png") << "the first picture again";
    tap(kBellPoint);
    EXPECT_EQ(count(kBellSound), 2u);

    Sprite* note = sprite("scene06/note1.png");
    tap(kNotePoint);
    seconds(0.5);
    tap(kNotePoint);
    // Each tap adds a dance of its own, so two run side by side. Both must end on the first
    // picture.
    EXPECT_EQ(note->numberOfRunningActions(), 2u) << "the note has no guard";
    seconds(2);
    EXPECT_EQ(note->numberOfRunningActions(), 0u);
    EXPECT_EQ(note->fileName(), "scene06/note1.png");
}

// One tap has to do both things: the dial selects the next toy and the bell under the same point
// rings, so the dial does not use up the touch.
TEST_F(Scene06RailTest, ADialTapIsAlsoTriedOnTheNoteTheBellAndTheDisplay) {
    startAfterOpening();
    // Laid over the dial for this test only, so that one tap reaches both.
    sprite("scene06/bell1.png")->setPosition(kDialPoint + Vec2(0, 60));
    tap(kDialPoint);
    EXPECT_EQ(room->getCurrentToy(), 1);
    EXPECT_EQ(count(kBellSound), 1u);
}

// A dial tap before the opening's own selection: the room selects toy 0 at once, the opening's
// selection then finds touch off, and its guide voice still follows.
TEST_F(Scene06RailTest, ADialTapInTheFirstSecondSelectsTheFirstToyAndTheGuideStillSpeaks) {
    startRoom();
    secondsNotingEffects(0.5);
    tap(kDialPoint);
    // The tap ran two frames outside secondsNotingEffects(). Without this correction later times
    // would read 2/60 = 0.033 s too early, more than the 0.02 s allowed for the guide voice below.
    frame += 2;
    // The first dial tap selects toy 0 instead of moving on to toy 1, because nothing has been
    // selected yet.
    EXPECT_EQ(room->getCurrentToy(), 0);
    EXPECT_EQ(count(kRailMove), 1u);
    secondsNotingEffects(7);
    EXPECT_EQ(count(kRailMove), 1u) << "the opening's selection did nothing";
    EXPECT_EQ(count(kVoices[0]), 1u);
    EXPECT_NEAR(firstPlayedAt(played, kGuideVoice), 6.2, 0.02);
    expectRaised(0);
    for (int i = 1; i < 6; ++i) expectLowered(i);
}

TEST_F(Scene06RailTest, TheGuideVoiceSurvivesADialTapRightAfterTheOpening) {
    startAfterOpening();
    tap(kDialPoint);
    EXPECT_EQ(room->getCurrentToy(), 1);
    // This ends about 6.5 s after the start, past the 6.2 s at which the guide is due, although
    // another selection is running by then.
    seconds(1.5);
    EXPECT_EQ(count(kGuideVoice), 1u);
}

TEST_F(Scene06RailTest, ADialTapAsSoonAsTouchIsBackLeavesTheLastNameHidden) {
    startRoom();
    seconds(1.1);
    // Touch is on during the first second, so without this check waitForTouch() could return
    // before the selection had begun.
    ASSERT_FALSE(room->isTouchEnabled());
    ASSERT_TRUE(waitForTouch());
    EXPECT_EQ(count(kVoices[0]), 1u) << "the name is said before touch is back";
    // The earliest possible moment for the next selection: waitForTouch() returns on the very
    // frame in which touch comes back. The name of toy 0 must still end up hidden.
    tap(kDialPoint);
    seconds(1.5);
    expectLowered(0);
}
