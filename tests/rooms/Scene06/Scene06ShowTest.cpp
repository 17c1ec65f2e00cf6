// Playing a tune: the band's show, pausing, resuming and stopping, a tune that ends or cannot be
// found, the dial's hint, the light box and the five modes of the top lights.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>

#include "Scene06Fixture.h"

using namespace engine;
using namespace scene06_test;

namespace {

/// The toy's playing pictures ("scene06/toy_1_3.png") rather than its still one.
bool showsPlayingFrame(const Sprite* body, int index) {
    // The still body shares this prefix, "scene06/toy_1_body.png" for toy 0, so the prefix alone
    // does not prove that the toy is playing.
    const std::string prefix = "scene06/toy_" + std::to_string(index + 1) + "_";
    return body->fileName().starts_with(prefix) && body->fileName() != prefix + "body.png";
}

}  // namespace

// Adds ways to look at the backlights, lamps, beams and display, and one check that the whole show
// is at rest. The same check serves a tune that ended, a paused one, a missing one and light mode
// 0, so it covers only what is still in all of these cases.
class Scene06ShowTest : public Scene06Test {
protected:
    std::vector<Sprite*> litBacklights() const {
        std::vector<Sprite*> out;
        // The dark picture stays in place the whole time; the lit one is a child laid on it that
        // is shown or hidden through its opacity. That is why the search by the dark picture also
        // works while the lights are on.
        for (Sprite* b : sprites("scene06/backlight_off.png"))
            out.push_back(part(b, Scene06::kBacklightOnTag));
        return out;
    }
    // The index runs from 0 to 3 in adding order, which is also the left to right order that the
    // beam patterns use.
    Sprite* lamp(size_t j) const { return part(topLights()[j], Scene06::kLampTag); }
    Sprite* beam(size_t j) const { return part(topLights()[j], Scene06::kBeamTag); }
    Sprite* playingNote() const { return spriteShowing("scene06/playing_note"); }
    /// The number the display blinks, from its picture ("scene06/lightbox_3_2.png").
    int displayedNumber() const { return display()->fileName()[17] - '0'; }
    // Leaves out the face blinking, which the chosen toy and the left end figure may keep, and the
    // dial, which wiggles during a pause. Callers usually step some frames first so that fades can
    // finish.
    void expectShowStill(const char* when) {
        SCOPED_TRACE(when);
        for (Sprite* lit : litBacklights()) EXPECT_EQ(lit->getOpacity(), 0);
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(lamp(j)->getOpacity(), 0);
            EXPECT_EQ(beam(j)->getOpacity(), 0);
            EXPECT_EQ(beam(j)->numberOfRunningActions(), 0u);
        }
        EXPECT_EQ(playingNote()->getOpacity(), 0);
        EXPECT_EQ(playingNote()->numberOfRunningActions(), 0u);
        EXPECT_EQ(deco()->numberOfRunningActions(), 0u);
        EXPECT_EQ(note()->numberOfRunningActions(), 0u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(toy(i)->numberOfRunningActions(), 0u);
            // Both halves matter: the playing pictures contain a face, so the separate face is
            // hidden during the tune and has to come back together with the still body.
            EXPECT_FALSE(showsPlayingFrame(toy(i), i));
            EXPECT_TRUE(part(toy(i), Scene06::kFaceTag)->isVisible());
        }
        EXPECT_EQ(displayedNumber(), 0);
    }
};

TEST_F(Scene06ShowTest, ATunePlaysOnceWithTheBandAndTheShowStopsWhenItEnds) {
    startAfterOpening();
    tapCurrentToy();
    const auto plays = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, kTunes[0]);
    // The tune must not loop, since its natural end is what stops the show.
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPlaying);

    seconds(0.5);
    for (Sprite* lit : litBacklights()) EXPECT_EQ(lit->getOpacity(), 255);
    EXPECT_TRUE(showsPlayingFrame(toy(0), 0)) << toy(0)->fileName();
    EXPECT_FALSE(part(toy(0), Scene06::kFaceTag)->isVisible()) << "the playing pictures show its face";
    // The five toys that are not playing only blink, with one action each. The playing toy is left
    // out because its own face is hidden.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(part(toy(i), Scene06::kFaceTag)->numberOfRunningActions(), 1u);
    EXPECT_EQ(part(leftEndFigure(), Scene06::kFaceTag)->numberOfRunningActions(), 1u);
    EXPECT_EQ(deco()->numberOfRunningActions(), 1u);
    EXPECT_EQ(playingNote()->getOpacity(), 255);
    EXPECT_EQ(playingNote()->numberOfRunningActions(), 1u);
    EXPECT_EQ(note()->numberOfRunningActions(), 1u);
    EXPECT_EQ(room->getTopLightMode(), 0);

    // The waits add up from the start of the tune: 0.5 + 8.3 = 8.8 s is just before the first
    // light step, and 0.2 s more is just after it.
    seconds(8.9 - 0.5 - 0.1);
    EXPECT_EQ(room->getTopLightMode(), 0);
    seconds(0.2);
    EXPECT_EQ(room->getTopLightMode(), 1) << "the lights come on 8.9 s into the tune";
    EXPECT_EQ(displayedNumber(), 1);

    // This brings the total to 12.3 s, a little past the end of the 12 s tune.
    seconds(kTuneSeconds - 8.9 + 0.2);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped);
    EXPECT_TRUE(logged("stopPlaying=============="));
    // Stopping clears the display and the lights but not the mode, so the next tap on the display
    // goes on from here.
    EXPECT_EQ(room->getTopLightMode(), 1) << "the mode is kept";
    seconds(0.5);
    expectShowStill("after the tune");
    EXPECT_EQ(toy(0)->fileName(), "scene06/toy_1_body.png");
    for (int i = 0; i < 6; ++i) {
        const size_t blinking = i == 0 ? 1u : 0u;  // the chosen toy keeps its blink
        EXPECT_EQ(part(toy(i), Scene06::kFaceTag)->numberOfRunningActions(), blinking) << i;
    }
    EXPECT_EQ(part(leftEndFigure(), Scene06::kFaceTag)->numberOfRunningActions(), 0u);

    tapCurrentToy();
    EXPECT_EQ(musicPlayed().size(), 2u) << "a stopped tune starts again from the beginning";
}

TEST_F(Scene06ShowTest, APauseFreezesTheShowAndWigglesTheDialAndATapResumesWhereItStopped) {
    startAfterOpening();
    tapCurrentToy();
    seconds(3);
    // Stops may have been recorded before this point, so only the difference across the pause is
    // compared.
    const size_t stops = audio(AudioEvent::Kind::MusicStop).size();
    tapCurrentToy();
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPaused);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicPause).size(), 1u);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicStop).size(), stops) << "paused, not stopped";
    EXPECT_FALSE(musicPlaying());
    // The two checks follow one wiggle: near its widest lean at 0.6 s, and finished at 2.5 s with
    // no rotation left over.
    seconds(0.6);
    EXPECT_NEAR(dial()->getRotation(), 38, 2) << "the dial leans over";
    seconds(1.9);
    EXPECT_NEAR(dial()->getRotation(), 0, 1e-3) << "and is straight after two wiggles";
    expectShowStill("paused");
    EXPECT_EQ(toy(0)->fileName(), "scene06/toy_1_body.png");

    tapCurrentToy();
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPlaying);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicResume).size(), 1u);
    // A restart would add a second entry, while a resume does not.
    EXPECT_EQ(musicPlayed().size(), 1u) << "resumed, not restarted";
    EXPECT_TRUE(musicPlaying());
    seconds(0.5);
    EXPECT_TRUE(showsPlayingFrame(toy(0), 0));
    for (Sprite* lit : litBacklights()) EXPECT_EQ(lit->getOpacity(), 255);
    // The pause cancelled the first light step and the resume does not plan it again.
    seconds(kTuneSeconds - 3 - 0.5 - 0.2);
    // The tune has now played 3 + 0.5 + 8.3 = 11.8 s. That is past its 8.9 s mark with the mode
    // still 0, and short of the end at 12 s; the 0.4 s below cross that end.
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPlaying) << "the tune goes on from where it was paused";
    EXPECT_EQ(room->getTopLightMode(), 0);
    seconds(0.4);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped);
}

TEST_F(Scene06ShowTest, ThePauseLeavesTheLeftEndFigureBlinkingAndTheDialStopsIt) {
    startAfterOpening();
    Sprite* endFace = part(leftEndFigure(), Scene06::kFaceTag);
    tapCurrentToy();
    // The second tap pauses at once, so the end figure was set blinking by the start of the tune
    // and nothing since has stopped it.
    tapCurrentToy();
    seconds(1);
    EXPECT_EQ(endFace->numberOfRunningActions(), 1u) << "a pause does not touch the left end figure";
    tapCurrentToy();
    EXPECT_EQ(endFace->numberOfRunningActions(), 1u) << "started afresh, not twice";
    seconds(1);
    // The tune was resumed above, so this tap finds it playing and really stops it, unlike a dial
    // tap during a pause.
    tap(kDialPoint);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped);
    EXPECT_EQ(endFace->numberOfRunningActions(), 0u);
    const auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_FALSE(stops.empty());
    // Earlier stops may be in the list, so only the last one is tied to the dial tap.
    EXPECT_EQ(stops.back().file, kTunes[0]);
    EXPECT_FALSE(stops.back().release);
    EXPECT_EQ(room->getCurrentToy(), 1);
    ASSERT_TRUE(waitForTouch());
    tapCurrentToy();
    EXPECT_EQ(musicPlayed().back(), kTunes[1]);
}

// Overlapping turns add up, so the hint's wiggle and the dial's full turn end straight together.
TEST_F(Scene06ShowTest, ADialTapDuringThePauseHintLeavesTheDialStraight) {
    startAfterOpening();
    tapCurrentToy();
    seconds(1);
    tapCurrentToy();
    seconds(0.9);
    // The case exists only if the dial is leaning when it is tapped, so the test gives up here if
    // the wiggle is not under way.
    ASSERT_GT(std::fabs(dial()->getRotation()), 5) << "mid-wiggle";
    const size_t stops = audio(AudioEvent::Kind::MusicStop).size();
    tap(kDialPoint);
    EXPECT_EQ(room->getCurrentToy(), 1);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicStop).size(), stops)
        << "a paused tune is not playing: it is not stopped";
    seconds(4);
    // The wiggle adds up to 0 and the selection to 360, whatever their overlap. If the dial tap
    // cut the wiggle short, the lean of that moment would stay in the result.
    EXPECT_NEAR(dial()->getRotation(), 360, 1e-3);
    EXPECT_EQ(dial()->numberOfRunningActions(), 0u);
    ASSERT_TRUE(waitForTouch());
    tapCurrentToy();
    // The paused tune belonged to toy 0. A tap on toy 1 must not resume it, so the last start has
    // to be the tune of toy 1.
    EXPECT_EQ(musicPlayed().back(), kTunes[1]) << "the next toy plays its own tune from the start";
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPlaying);
}

TEST_F(Scene06ShowTest, ANoteDancingWhenTheTuneStartsRestsOnItsFirstPictureAfterThePause) {
    startAfterOpening();
    tap(kNotePoint);
    // The dance is half a second old and on some middle picture when the tune sets the note moving
    // again.
    seconds(0.5);
    tapCurrentToy();
    seconds(1.3);
    tapCurrentToy();
    // Nothing is stepped after the pausing tap, so the first picture has to be restored by the
    // pause itself and not by a dance running out. note() searches by prefix and finds the note on
    // whatever picture it shows.
    EXPECT_EQ(note()->fileName(), "scene06/note1.png");
}

TEST_F(Scene06ShowTest, AMissingTuneStopsTheShowOnTheNextFrame) {
    // SetUp() has already put the tune in place, so it is taken away before the room starts.
    std::filesystem::remove(content->root() + "/" + kTunes[0]);
    startAfterOpening();
    tapCurrentToy();
    EXPECT_TRUE(logged("music file not found"));
    // The show begins even though there is no music, and one frame is enough for the room to
    // notice that nothing plays and to stop.
    frames(1);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped);
    EXPECT_TRUE(logged("stopPlaying=============="));
    // Gives the lights that the short start may have begun to show time to fade out.
    seconds(0.5);
    expectShowStill("without a tune");
}

TEST_F(Scene06ShowTest, AnythingThatSetsTheDisplayCancelsThePendingFirstLightStep) {
    startAfterOpening();
    tapCurrentToy();
    seconds(3);
    tap(kDisplayPoint);
    EXPECT_EQ(room->getTopLightMode(), 1);
    // Now 11 s into the tune: past the 8.9 s step, which would have raised the mode to 2, and
    // before the end at 12 s, which would have set the display back to 0.
    seconds(8);
    EXPECT_EQ(room->getTopLightMode(), 1) << "no step of its own 8.9 s after the start";
    EXPECT_EQ(displayedNumber(), 1);
}

TEST_F(Scene06ShowTest, TheModeSurvivesAPauseWhileTheDisplayShowsTheFaceAgain) {
    startAfterOpening();
    tapCurrentToy();
    // Past 8.9 s, so the first light step has set mode 1 without any tap.
    seconds(9);
    ASSERT_EQ(room->getTopLightMode(), 1);
    tap(kDisplayPoint);
    EXPECT_EQ(room->getTopLightMode(), 2);
    tapCurrentToy();
    EXPECT_EQ(displayedNumber(), 0);
    seconds(0.3);
    expectShowStill("paused in mode 2");
    tap(kDisplayPoint);
    // The count goes on from the kept mode 2, although the display had been showing 0. Starting
    // over from the display would have given 1.
    EXPECT_EQ(room->getTopLightMode(), 3);
    EXPECT_EQ(displayedNumber(), 3);
    EXPECT_EQ(lamp(0)->getOpacity(), 255) << "the lights answer the display without a tune too";
}

TEST_F(Scene06ShowTest, TheLightsOffLeaveTheBeamsLeaningAsTheyWere) {
    startAfterOpening();
    tapCurrentToy();
    tap(kDisplayPoint);
    // 0.7 s is 42 frames, less the one already stepped within the tap, so the beams are at the far
    // end of their first swing.
    frames(static_cast<int>(std::lround(0.7 * 60)) - 1);
    ASSERT_NEAR(beam(0)->getSkewX(), -10, 0.1);
    tapCurrentToy();
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(beam(j)->getOpacity(), 0);
        // The wider tolerance allows for the little that a beam may move in the frames of the
        // pausing tap. A beam set upright would read 0 and fail.
        EXPECT_NEAR(beam(j)->getSkewX(), -10, 0.5);
    }
}

TEST_F(Scene06ShowTest, FiveDisplayTapsGoRoundToDarknessAndEachPulsesTheBox) {
    startAfterOpening();
    for (int tapNumber = 1; tapNumber <= 5; ++tapNumber) {
        tap(kDisplayPoint);
        // Modes go 1, 2, 3, 4 and then 0 at the fifth tap, which turns the lights off.
        EXPECT_EQ(room->getTopLightMode(), tapNumber % 5);
        EXPECT_EQ(displayedNumber(), tapNumber % 5);
        EXPECT_TRUE(logged("setTopLight: " + std::to_string(tapNumber % 5)));
    }
    // No time is stepped after the fifth tap, so going to mode 0 has to put everything out at once
    // rather than through a fade.
    expectShowStill("mode 0");
    seconds(1);
    EXPECT_GT(lightBox()->getScale(), 1.01f) << "pulsing";
    seconds(4);
    // The five taps come close together and their pulses would overlap. About 5 s after the last
    // tap, two pulses (4.1 s) are over and the box must be back at exactly its own size.
    EXPECT_FLOAT_EQ(lightBox()->getScale(), 1) << "two pulses of 2.05 s";
}

namespace {

/// One moment of a mode's beam pattern: seconds since the pattern started, each beam's opacity
/// and lean.
struct BeamMoment {
    // Also the number of display taps that lead to this mode from 0.
    int mode;
    double at;
    int opacity[4];
    float skew[4];
};

// GoogleTest finds this by argument lookup and uses it to describe the failing row, so it must
// stay in the same namespace as BeamMoment. Without it the row would be printed as raw bytes.
void PrintTo(const BeamMoment& m, std::ostream* os) { *os << "mode " << m.mode << " at " << m.at << " s"; }

// The base is already a test fixture, so only the parameter interface is added to it.
class Scene06BeamTest : public Scene06ShowTest, public ::testing::WithParamInterface<BeamMoment> {};

}  // namespace

TEST_P(Scene06BeamTest, BeamsFollowTheirModesPattern) {
    const BeamMoment& m = GetParam();
    startAfterOpening();
    // Each tap moves on one mode, and the last one starts the pattern being measured. No tune
    // plays, so no light step of its own can change the mode meanwhile.
    for (int i = 0; i < m.mode; ++i) tap(kDisplayPoint);
    ASSERT_EQ(room->getTopLightMode(), m.mode);
    // The pattern took its first step in the frame of the tap.
    frames(static_cast<int>(std::lround(m.at * 60)) - 1);
    for (size_t j = 0; j < 4; ++j) {
        SCOPED_TRACE("beam " + std::to_string(j));
        EXPECT_EQ(lamp(j)->getOpacity(), 255);
        // The tolerance is tighter than one frame: a fade over 0.56 s changes by about 7.6 a
        // frame. The frame count above therefore has to be exact, and being one frame off would
        // fail the rows taken in the middle of a fade.
        EXPECT_NEAR(beam(j)->getOpacity(), m.opacity[j], 3);
        EXPECT_NEAR(beam(j)->getSkewX(), m.skew[j], 0.1);
    }
}

// Each row becomes a test with a fresh room, so no pattern inherits the lean or light of another.
// Modes 1, 2 and 4 are sampled at multiples of 0.7 s, where they reach their extremes, and the
// third sample proves that they repeat. Mode 3 is caught inside its fades: 255 * 0.5 / 0.56 is
// about 228. Its flashes are 0.7 s apart, and beam 0 comes round again at 0.5 + 2.8 = 3.3 s.
INSTANTIATE_TEST_SUITE_P(Scene06, Scene06BeamTest,
                         ::testing::Values(
                             // Mode 1: every beam swings from 10° to −10° and back, at full light.
                             BeamMoment{1, 0.7, {255, 255, 255, 255}, {-10, -10, -10, -10}},
                             BeamMoment{1, 1.4, {255, 255, 255, 255}, {10, 10, 10, 10}},
                             BeamMoment{1, 2.1, {255, 255, 255, 255}, {-10, -10, -10, -10}},
                             // Mode 2: the outer pair and the inner pair take turns, straight.
                             BeamMoment{2, 0.7, {255, 0, 0, 255}, {0, 0, 0, 0}},
                             BeamMoment{2, 1.4, {0, 255, 255, 0}, {0, 0, 0, 0}},
                             BeamMoment{2, 2.1, {255, 0, 0, 255}, {0, 0, 0, 0}},
                             // Mode 3: one flash after the other from left to right, every 2.8 s; 0.5 s into
                             // its 0.56 s fade in a beam is at 228.
                             BeamMoment{3, 0.5, {228, 0, 0, 0}, {0, 0, 0, 0}},
                             BeamMoment{3, 1.2, {0, 228, 0, 0}, {0, 0, 0, 0}},
                             BeamMoment{3, 1.9, {0, 0, 228, 0}, {0, 0, 0, 0}},
                             BeamMoment{3, 2.6, {0, 0, 0, 228}, {0, 0, 0, 0}},
                             BeamMoment{3, 3.3, {228, 0, 0, 0}, {0, 0, 0, 0}},
                             // Mode 4: all beams pulse together.
                             BeamMoment{4, 0.7, {255, 255, 255, 255}, {0, 0, 0, 0}},
                             BeamMoment{4, 1.4, {0, 0, 0, 0}, {0, 0, 0, 0}},
                             BeamMoment{4, 2.1, {255, 255, 255, 255}, {0, 0, 0, 0}}));
