// Level 0, the heap garden: the fences and heaps, shaking, a flower per tapped heap, and the
// earthworm that clears them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Scene05Fixture.h"

using namespace engine;
using namespace scene05_test;

namespace {

/// The colour the newest effect says, or 0.
int lastSaidColour(const std::vector<std::string>& effects) {
    // back() on an empty vector is undefined, so an empty list is answered first.
    return effects.empty() ? 0 : colourOfVoice(effects.back());
}

}  // namespace

class Scene05HeapsTest : public Scene05Test {
protected:
    /// Taps every heap, returning the colours they said, in order.
    std::vector<int> growAllFlowers() {
        // Reads the newest effect right after each tap, which works because the colour's voice is
        // the last sound a growing flower starts. A heap that already has a flower plays nothing,
        // and would repeat the colour heard before it.
        std::vector<int> colours;
        for (Sprite* heap : heaps()) {
            tapNode(heap);
            colours.push_back(lastSaidColour(effectFiles()));
        }
        return colours;
    }
    // The worm's anchor is its bottom-right corner and its picture is 130 by 150, so (-65, 75)
    // leads to its middle: (493, 255).
    void tapEarthworm() { tap(kEarthwormPlace + Vec2(-65, 75)); }
};

TEST_F(Scene05HeapsTest, FencesFieldAndFourHeapsWithHiddenFlowers) {
    startInLevel(0);
    struct Decoration {
        const char* file;
        Vec2 position, anchor;
        bool mirrored;
    };
    // Listed in the order the loop below collects the sprites: back fences, field, front fences.
    // The right-hand copies are mirrored and anchored at their right edge, so they sit flush with
    // x = 1024.
    const Decoration decorations[] = {
        {"scene05/level1_fence_back.png", {0, 290}, {0, 0}, false},
        {"scene05/level1_fence_back.png", {1024, 290}, {1, 0}, true},
        {"scene05/field.png", {512, 0}, {0.5f, 0}, false},
        {"scene05/level1_fence.png", {0, 0}, {0, 0}, false},
        {"scene05/level1_fence.png", {1024, 0}, {1, 0}, true},
    };
    std::vector<Sprite*> shown;
    for (const char* file :
         {"scene05/level1_fence_back.png", "scene05/field.png", "scene05/level1_fence.png"}) {
        for (Sprite* s : sprites(file)) shown.push_back(s);
    }
    // Must stop the test on a wrong count, because the loop uses the same index into both lists.
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->getPosition(), decorations[i].position) << decorations[i].file;
        EXPECT_EQ(shown[i]->getAnchorPoint(), decorations[i].anchor) << decorations[i].file;
        EXPECT_EQ(shown[i]->isFlipX(), decorations[i].mirrored) << decorations[i].file;
        EXPECT_EQ(shown[i]->getZOrder(), 0);
    }

    const Vec2 places[4] = {{194, 210}, {364, 40}, {660, 40}, {830, 210}};
    ASSERT_EQ(heaps().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Sprite* heap = heaps()[i];
        EXPECT_EQ(heap->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(heap->getZOrder(), 20);
        // A shake moves a heap up to 3 points on each axis, at most about 4.24 along the diagonal,
        // hence 4.3.
        EXPECT_NEAR(heap->getPosition().distance(places[i]), 0, 4.3f) << "at its place, give or take a shake";
        Sprite* flower = flowerOf(heap);
        ASSERT_NE(flower, nullptr);
        EXPECT_FALSE(flower->isVisible());
        EXPECT_EQ(flower->fileName(), "scene05/flower_level1_1_1.png");
        EXPECT_EQ(flower->getPosition(), Vec2(85, 70));
        EXPECT_EQ(flower->getAnchorPoint(), Vec2(0.5f, 0));
    }
    EXPECT_EQ(earthworm(), nullptr);
}

TEST_F(Scene05HeapsTest, EachHeapShakesAfterItsOwnPauseAndStopsWhenItsFlowerGrows) {
    startRoom();
    // Stops just before the level is due and then goes frame by frame, so that the places noted
    // below are those of heaps that have not shaken yet.
    seconds(0.8);
    while (heaps().empty()) frames(1);
    const std::vector<Sprite*> all = heaps();
    std::vector<Vec2> places;
    for (Sprite* heap : all) places.push_back(heap->getPosition());
    std::vector<int> firstShake(all.size(), -1);
    // 120 frames are 2 s at 60 frames a second, longer than the longest pause of 1.5 s.
    for (int frame = 1; frame <= 120; ++frame) {
        frames(1);
        for (size_t i = 0; i < all.size(); ++i) {
            const Vec2 offset = all[i]->getPosition() - places[i];
            EXPECT_LE(std::fabs(offset.x), 3.0f);
            EXPECT_LE(std::fabs(offset.y), 3.0f);
            // Keeps the first frame with an offset; later shakes leave the number alone.
            if (firstShake[i] < 0 && offset != Vec2()) firstShake[i] = frame;
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(firstShake[i], 60) << "heap " << i << " waits at least 1 s";
        // 1.5 s are 90 frames; two more allow for rounding to whole frames.
        EXPECT_LE(firstShake[i], 92) << "heap " << i << " waits at most 1.5 s";
        EXPECT_EQ(all[i]->numberOfRunningActions(), 1u) << "one shaking loop";
    }
    // The pauses are random, so two may agree by chance; it is enough that the four are not all
    // the same.
    EXPECT_GT(std::set<int>(firstShake.begin(), firstShake.end()).size(), 1u) << "each its own pause";

    tapNode(all[0]);
    EXPECT_EQ(all[0]->numberOfRunningActions(), 0u);
    EXPECT_EQ(all[0]->getPosition(), places[0]) << "a stopped shake puts the heap back";
    EXPECT_EQ(all[0]->getTag(), Scene05::kGrownHeapTag);
}

TEST_F(Scene05HeapsTest, ATappedHeapGrowsAFlowerOfTheDrawnColourAndSaysItsNameLast) {
    startInLevel(0);
    Sprite* heap = heaps()[2];
    // The count before the tap is also the index of the first effect the tap starts.
    const size_t before = effectFiles().size();
    tapNode(heap);
    const std::vector<std::string> said = effectsFrom(before);
    ASSERT_EQ(said.size(), 1u);
    const int colour = colourOfVoice(said[0]);
    ASSERT_NE(colour, 0) << said[0];
    EXPECT_EQ(label()->getString(), Scene05::colourName(colour));

    Sprite* flower = flowerOf(heap);
    EXPECT_TRUE(flower->isVisible());
    seconds(0.02);
    EXPECT_EQ(flower->getOpacity(), 255) << "faded in over 0.01 s";
    // The checks fall at 0.02 s, 0.22 s and so on to 1.02 s, just after each change of picture, so
    // a small timing error does not matter.
    for (int step = 1; step <= 6; ++step) {
        EXPECT_EQ(flower->fileName(), formatText("scene05/flower_level1_%d_%d.png", colour, step)) << step;
        seconds(0.2);
    }
    seconds(1);
    EXPECT_EQ(flower->fileName(), formatText("scene05/flower_level1_%d_6.png", colour))
        << "the last frame stays";

    tapNode(heap);
    EXPECT_EQ(effectFiles().size(), before + 1) << "a heap with a flower does nothing";
}

TEST_F(Scene05HeapsTest, TheFourthFlowerBringsTheEarthwormWhoseTapClearsTheHeapsForTheNextFour) {
    startInLevel(0);
    std::vector<int> colours = growAllFlowers();
    Sprite* worm = earthworm();
    ASSERT_NE(worm, nullptr);
    EXPECT_EQ(worm->getPosition(), kEarthwormPlace);
    EXPECT_EQ(worm->getZOrder(), 100);
    EXPECT_EQ(worm->getTag(), 0);
    EXPECT_TRUE(worm->isVisible());
    seconds(0.75);
    EXPECT_EQ(worm->fileName(), "scene05/earthworm1.png") << "waits 0.8 s";
    // 1.35 s after the fourth flower: 0.8 s of waiting and 0.5 s of rising are over.
    seconds(0.6);
    EXPECT_EQ(worm->fileName(), "scene05/earthworm5.png") << "up in 0.5 s";

    const size_t before = effectFiles().size();
    // Every heap has its flower by now, so these taps must neither draw a colour nor speak.
    for (Sprite* heap : heaps()) tapNode(heap);
    EXPECT_EQ(effectFiles().size(), before) << "a fifth tap grows nothing";

    tapEarthworm();
    EXPECT_EQ(worm->getTag(), Scene05::kWormGoingDownTag);
    for (Sprite* heap : heaps()) {
        EXPECT_EQ(heap->getTag(), 0);
        // Exactly one action: the shaking loop has to start again, and a second loop beside it
        // would count as two.
        EXPECT_EQ(heap->numberOfRunningActions(), 1u) << "shaking again, once";
    }
    seconds(0.25);
    for (Sprite* heap : heaps()) EXPECT_EQ(flowerOf(heap)->getOpacity(), 0) << "faded out over 0.2 s";
    // Going down shows a picture for 0.1 s each: 5 from the start, 4 from 0.1 s, 3 from 0.2 s, so
    // 3 is showing at 0.25 s.
    EXPECT_EQ(worm->fileName(), "scene05/earthworm3.png") << "5, 4, 3 on the way down";
    seconds(0.3);
    EXPECT_FALSE(worm->isVisible());
    EXPECT_EQ(worm->fileName(), "scene05/earthworm1.png");

    std::vector<int> more = growAllFlowers();
    EXPECT_EQ(earthworm(), worm) << "the same earthworm comes up again";
    EXPECT_TRUE(worm->isVisible());
    EXPECT_EQ(worm->getTag(), 0);
    colours.insert(colours.end(), more.begin(), more.end());
    // The bag hands out eight colours before it repeats one, so two rounds of four flowers have to
    // cover them all.
    EXPECT_EQ(std::set<int>(colours.begin(), colours.end()).size(), 8u) << "two cycles show every colour";
}

TEST_F(Scene05HeapsTest, TheEarthwormAnswersDuringItsWaitAndOnceTappedLetsTapsThrough) {
    startInLevel(0);
    growAllFlowers();
    // Halfway through the worm's 0.8 s wait, with its rise still pending. The tap has to cancel
    // that rise, or it would show the worm again after it has gone down.
    seconds(0.4);
    tapEarthworm();
    Sprite* worm = earthworm();
    EXPECT_EQ(worm->getTag(), Scene05::kWormGoingDownTag);
    seconds(2);
    EXPECT_FALSE(worm->isVisible()) << "the rise it was waiting for does not bring it back";
    EXPECT_EQ(worm->fileName(), "scene05/earthworm1.png");
    EXPECT_EQ(worm->numberOfRunningActions(), 0u);

    const size_t before = effectFiles().size();
    // The worm is hidden but still a child of the room. The tap lands where it stood and must
    // leave tag and sounds as they are.
    tapEarthworm();
    EXPECT_EQ(worm->getTag(), Scene05::kWormGoingDownTag);
    EXPECT_EQ(effectFiles().size(), before);
}

TEST_F(Scene05HeapsTest, AHeapRegrownWhileItsOldFlowerFadesEndsFullyVisible) {
    startInLevel(0);
    growAllFlowers();
    seconds(1.5);
    tapEarthworm();
    // Halfway through the old flower's 0.2 s fade. If the fade went on beside the new growth, it
    // would end by taking the new flower to opacity 0.
    seconds(0.1);
    Sprite* heap = heaps()[1];
    tapNode(heap);
    const int colour = lastSaidColour(effectFiles());
    seconds(1.5);
    EXPECT_EQ(flowerOf(heap)->getOpacity(), 255);
    EXPECT_TRUE(flowerOf(heap)->isVisible());
    EXPECT_EQ(flowerOf(heap)->fileName(), formatText("scene05/flower_level1_%d_6.png", colour));
}

TEST_F(Scene05HeapsTest, AnEarthwormRisingAgainSoonAfterItsTapStaysUp) {
    startInLevel(0);
    growAllFlowers();
    seconds(1.5);
    tapEarthworm();
    growAllFlowers();  // within 0.2 s of the tap: the way down is still under way
    Sprite* worm = earthworm();
    EXPECT_EQ(worm->getTag(), 0);
    // Long enough for the old way down to have ended and for the new wait and rise, 1.3 s
    // together, to finish. Had the way down not been stopped, its last step would have hidden the
    // worm.
    seconds(2);
    EXPECT_TRUE(worm->isVisible());
    EXPECT_EQ(worm->fileName(), "scene05/earthworm5.png");
    tapEarthworm();
    EXPECT_EQ(worm->getTag(), Scene05::kWormGoingDownTag) << "and can be tapped again";
}

TEST_F(Scene05HeapsTest, LeavingTheGardenTakesItsEarthwormAlong) {
    startInLevel(0);
    growAllFlowers();
    // Holding a reference keeps the worm alive after the room drops it. That makes getParent()
    // valid below, and a new worm cannot get the same address, so the last comparison means
    // something.
    Ptr<Sprite> worm(earthworm());
    tap(kDialPoint);
    EXPECT_EQ(earthworm(), worm.get()) << "fading";
    seconds(0.25);
    EXPECT_EQ(worm->getParent(), nullptr);
    // On through the field and round to a new level 0.
    nextLevel();
    nextLevel();
    ASSERT_EQ(room->currentLevel(), 0);
    EXPECT_EQ(earthworm(), nullptr) << "a new garden has no earthworm yet";
    growAllFlowers();
    ASSERT_NE(earthworm(), nullptr);
    EXPECT_NE(earthworm(), worm.get());
}
