// The duck's letter bubbles, the big letter card and the dolphin's leap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "Scene03Fixture.h"
#include "engine/nodes/Label.h"

using namespace engine;
using namespace scene03_test;

namespace {

// Plays the path from a tap on the duck through four letter bubbles, a burst and a letter card to
// the dolphin's leap. The steps form a chain: a card needs a burst bubble, the leap needs the
// set's last card closed, and the next set needs the leap to end. Tests therefore reach a late
// stage by playing the earlier ones, with blowFourBubbles, popLetterBubble and
// popAllAndCloseCards. Results are read from the sprites in the room and from the list of effects
// played, often as a difference from a count taken just before.
const std::string kDuckMouth = "sounds/scene03/duck_mouth.mp3";
const std::string kDolphinJump = "sounds/scene03/dolphin_jump.mp3";

std::string voiceOf(char letter) { return std::string("sounds/scene03/voice_") + letter + ".mp3"; }

// The tag is the letter counted from zero, so tag 3 gives 'd'. It still names the letter during a
// burst, when the file name shows only an animation number.
char letterOf(const PhysicsSprite* bubble) { return static_cast<char>('a' + bubble->getTag()); }

// Keeps the order of the vector, so the result also checks the order in which the bubbles were
// blown.
std::string lettersOf(const std::vector<PhysicsSprite*>& bubbles) {
    std::string letters;
    for (const PhysicsSprite* b : bubbles) letters += letterOf(b);
    return letters;
}

}  // namespace

// The tap itself brings out the first bubble and turns touch off, so the frame loop only has the
// other three to wait for. Touch must return 60 frames after the fourth, not earlier and not
// later.
TEST_F(Scene03Test, DuckBlowsFourConsecutiveLettersAndTouchComesBackASecondAfterTheLast) {
    startRoom();
    frames(1);
    tap(kDuckPoint);
    ASSERT_EQ(letterBubbles().size(), 1u);
    EXPECT_FALSE(room->isTouchEnabled());

    // Watch the series frame by frame: each bubble 0.2 to 1 s after the one before.
    int lastBubbleFrame = 0, frame = 0;
    // Runs on for 120 frames after the fourth bubble, so that both the second with touch off and
    // the time after its return are seen. The 600 frame cap ends the loop if a bubble never comes.
    for (size_t seen = 1; frame < 600 && (seen < 4 || frame < lastBubbleFrame + 120); ++frame) {
        frames(1);
        if (letterBubbles().size() > seen) {
            ++seen;
            const int gap = frame - lastBubbleFrame;
            // Zero means that no bubble has been timed yet. The gap before the second bubble is
            // skipped, because the first came out before the counting began.
            if (lastBubbleFrame) {
                // At 60 frames a second, 0.2 s is 12 frames and 1 s is 60, with one more allowed
                // for rounding to whole frames.
                EXPECT_TRUE(gap >= 12 && gap <= 61) << gap;
            }
            lastBubbleFrame = frame;
        }
        // Checked in each frame, so touch coming back between two bubbles fails as well, with the
        // frame number in the message.
        EXPECT_EQ(room->isTouchEnabled(), seen == 4 && frame >= lastBubbleFrame + 60) << "frame " << frame;
    }
    EXPECT_EQ(lettersOf(letterBubbles()), "abcd");
    EXPECT_EQ(count(kDuckMouth), 4u);
    for (PhysicsSprite* b : letterBubbles()) {
        EXPECT_EQ(b->getZOrder(), 1);
        EXPECT_EQ(b->fileName(), std::string("scene03/bubble_") + letterOf(b) + ".png");
    }
}

// Two sets are needed to show that the sideways speed follows the letter modulo 4: e, with tag 4,
// starts at -10 just as a does. A set is watched while it is blown, and measured once it has come
// to rest.
TEST_F(Scene03Test, LetterBubblesStartSidewaysByTheirLetterAndSettleAgainstTheTopWall) {
    startRoom();
    frames(1);
    const std::array<float, 4> sidewaysByLetter = {-10, -5, 0, 5};  // a, b, c, d (then e, f, g, h)
    for (int set = 0; set < 2; ++set) {
        tap(kDuckPoint);
        size_t seen = 0;
        for (int frame = 0; frame < 300; ++frame) {
            const std::vector<PhysicsSprite*> bubbles = letterBubbles();
            if (bubbles.size() > seen) {
                // Read in the frame it was blown, before anything bumped it.
                PhysicsSprite* fresh = bubbles.back();
                const int letter = fresh->getTag();
                // Here seen still holds the number of bubbles before this one. The third bubble of
                // the second set finds seen at 2 and must have tag 1 * 4 + 2 = 6, which is g.
                EXPECT_EQ(letter, set * 4 + static_cast<int>(seen));
                EXPECT_EQ(fresh->getBody()->GetLinearVelocity().x, sidewaysByLetter[letter % 4]) << letterOf(fresh);
                EXPECT_FALSE(fresh->getBody()->GetFixtureList()->IsSensor());
                // A negative scale turns gravity round, so the bubble rises to the top wall
                // instead of sinking.
                EXPECT_EQ(fresh->getBody()->GetGravityScale(), -1);
                seen = bubbles.size();
            }
            frames(1);
        }
        ASSERT_EQ(seen, 4u);
        seconds(5);
        // Caught by the top wall, inside the side walls, not on top of each other.
        const float radius = kLetterBubbleSize * 0.4f;
        const std::vector<PhysicsSprite*> bubbles = letterBubbles();
        // The radius is 130 * 0.4 = 52, less than half the picture. A bubble at rest under the top
        // wall thus has its centre near 768 - 52 = 716, and two that touch are about 104 apart;
        // the margins leave room for the physics to settle.
        for (PhysicsSprite* b : bubbles) {
            EXPECT_NEAR(b->getPositionY(), 768 - radius, 12) << letterOf(b);
            EXPECT_GE(b->getPositionX(), radius - 2) << letterOf(b);
            EXPECT_LE(b->getPositionX(), 1024 - radius + 2) << letterOf(b);
        }
        for (size_t i = 0; i < bubbles.size(); ++i) {
            for (size_t j = i + 1; j < bubbles.size(); ++j) {
                EXPECT_GE(bubbles[i]->getPosition().distance(bubbles[j]->getPosition()), 2 * radius - 4);
            }
        }
        // Closing the last card starts the dolphin's 3 second leap, and the duck does not blow
        // during it. The wait of 3.5 s lets the next set begin.
        popAllAndCloseCards();
        seconds(3.5);
    }
}

// Follows one bubble on a single clock, so each wait adds to those before it. The card is still
// absent when the burst starts and is up 0.45 s later; the voice and then the arrow's sound are
// each checked both before and after they are due.
TEST_F(Scene03Test, PoppedBubbleBurstsThenItsCardShowsSaysAndOffersTheArrow) {
    startRoom();
    frames(1);
    blowFourBubbles();
    PhysicsSprite* bubble = letterBubbles()[1];  // b
    const size_t effectsBefore = effectFiles().size();
    popLetterBubble(bubble);
    EXPECT_EQ(effectFiles()[effectsBefore], "sounds/scene03/bubble_abc_pop.mp3");
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(bubble->getBody()->GetGravityScale(), 0);
    EXPECT_EQ(card(), nullptr);
    seconds(0.2);
    EXPECT_EQ(bubble->fileName().rfind("scene03/pop2_", 0), 0u) << bubble->fileName() << ": b bursts with animation 2";

    seconds(0.25);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->getColor(), (Color3B{234, 218, 28}));
    EXPECT_EQ(card()->getOpacity(), 255);
    EXPECT_EQ(card()->getZOrder(), 1000);
    EXPECT_EQ(card()->getContentSize(), Size(1024, 768));
    ASSERT_EQ(card()->getChildrenCount(), 1u);
    auto* label = dynamic_cast<Label*>(card()->getChildren().front().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "B b");
    EXPECT_EQ(label->getFontSize(), 340);
    EXPECT_EQ(label->getTag(), 1);
    EXPECT_EQ(label->getPosition(), Vec2(512, 384));
    EXPECT_EQ(letterBubbles().size(), 3u) << "the burst bubble is gone";
    EXPECT_TRUE(room->isTouchEnabled());

    Sprite* arrow = sprite("common/go_next.png");
    ASSERT_NE(arrow, nullptr);
    // Anchored at the middle of its right edge, the 90 wide arrow covers x from 934 to 1024, so
    // kArrowPoint at x 1000 lies on it.
    EXPECT_EQ(arrow->getPosition(), Vec2(1024, 384));
    EXPECT_EQ(arrow->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(arrow->getOpacity(), 0);
    EXPECT_EQ(count(voiceOf('b')), 0u);
    seconds(0.85);
    EXPECT_EQ(count(voiceOf('b')), 1u) << "said 0.8 s after the card";
    EXPECT_EQ(count("sounds/scene03/right_button.mp3"), 0u);
    seconds(1.0);
    EXPECT_EQ(count("sounds/scene03/right_button.mp3"), 1u);
    seconds(0.25);
    EXPECT_EQ(arrow->getOpacity(), 255);
}

// The wait of 2.5 s lets the card's own voice and the arrow's sound pass first, so every effect
// counted later comes from the touches.
TEST_F(Scene03Test, CardTakesEveryTouchBeginAndRepeatsItsLetterOnTouchEnd) {
    startRoom();
    frames(1);
    blowFourBubbles();
    popLetterBubble(letterBubbles()[0]);
    seconds(2.5);
    ASSERT_NE(card(), nullptr);
    room->createBGBubble({300, 300});
    const Vec2 bubblePoint = backgroundBubbles().back()->getPosition();
    const size_t effectsBefore = effectFiles().size();

    // The back button, the duck, the foam, a background bubble, the bare card: none answers.
    const std::vector<Vec2> targets = {kBackButtonPoint, kDuckPoint, kFoamPoint, bubblePoint, kEmptyWaterPoint};
    // Each touch gets its own finger number, so all five are down together before the first is
    // lifted.
    for (size_t i = 0; i < targets.size(); ++i) touch(TouchPhase::Began, targets[i], static_cast<int>(i));
    EXPECT_EQ(effectFiles().size(), effectsBefore);
    EXPECT_FALSE(Director::instance().isInTransition());

    for (size_t i = 0; i < targets.size(); ++i) touch(TouchPhase::Ended, targets[i], static_cast<int>(i));
    const std::vector<std::string> all = effectFiles();
    const std::vector<std::string> played(all.begin() + static_cast<long>(effectsBefore), all.end());
    // Five lifted fingers give five repeats of the letter and no other sound, whatever lies under
    // the card.
    EXPECT_EQ(played, std::vector<std::string>(targets.size(), voiceOf('a')));

    tap(kArrowPoint);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(sprite("common/go_next.png"), nullptr);
    EXPECT_EQ(effectFiles().size(), effectsBefore + targets.size()) << "closing says nothing";

    popLetterBubble(letterBubbles()[0]);
    seconds(1);
    backKey();
    EXPECT_TRUE(Director::instance().isInTransition()) << "the back key leaves even with the card up";
}

// At 0.5 s the card is up but its voice is still to come. The 2 s after closing run past the times
// at which the voice and the arrow's sound would have played.
TEST_F(Scene03Test, ArrowClosesTheCardBeforeItHasFadedInAndTheVoiceThenStaysSilent) {
    startRoom();
    frames(1);
    blowFourBubbles();
    popLetterBubble(letterBubbles()[0]);
    seconds(0.5);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(sprite("common/go_next.png")->getOpacity(), 0);
    tap(kArrowPoint);
    EXPECT_EQ(card(), nullptr);
    seconds(2);
    EXPECT_EQ(count(voiceOf('a')), 0u);
    EXPECT_EQ(count("sounds/scene03/right_button.mp3"), 0u);
}

// Covers both times when touch is off. The count is taken after the tap on the duck, so the sound
// of the first bubble is already in it.
TEST_F(Scene03Test, NothingAnswersWhileTheDuckBlowsOrABubbleBursts) {
    startRoom();
    frames(1);
    room->createBGBubble(kEmptyWaterPoint);
    tap(kDuckPoint);
    const size_t effectsBefore = effectFiles().size();
    tap(kFoamPoint);
    tap(backgroundBubbles().back()->getPosition());
    tap(kBackButtonPoint);
    EXPECT_EQ(effectFiles().size(), effectsBefore);
    EXPECT_FALSE(Director::instance().isInTransition());

    seconds(5);
    // Returns as soon as the burst begins, so the taps that follow fall within it.
    popLetterBubble(letterBubbles()[0]);
    const size_t whileBursting = effectFiles().size();
    tap(letterBubbles()[1]->getPosition());
    tap(kFoamPoint);
    EXPECT_EQ(effectFiles().size(), whileBursting);
}

TEST_F(Scene03Test, DolphinLeapsOnlyAfterTheLastCardAndIsBackInItsCorner3SecondsLater) {
    startRoom();
    seconds(2);  // resting long enough to fall asleep
    blowFourBubbles();
    PhysicsSprite* leaper = dolphin();
    const std::array<Color3B, 4> cardColors = {{{240, 83, 35}, {234, 218, 28}, {165, 206, 57}, {111, 122, 187}}};
    std::string cardLetters;
    while (!letterBubbles().empty()) {
        PhysicsSprite* bubble = letterBubbles().front();
        // Read before the pop, because the bubble leaves the room when its card comes up.
        const int letter = bubble->getTag();
        popLetterBubble(bubble);
        seconds(2.5);
        ASSERT_NE(card(), nullptr);
        EXPECT_EQ(card()->getColor(), cardColors[static_cast<size_t>(letter % 4)]);
        cardLetters += static_cast<char>('a' + letter);
        // Taken before the arrow is tapped: the burst bubble is already gone, so an empty list
        // means that this is the set's last card.
        const bool last = letterBubbles().empty();
        tap(kArrowPoint);
        EXPECT_EQ(count(kDolphinJump), last ? 1u : 0u) << "after card " << cardLetters;
    }
    EXPECT_EQ(cardLetters.size(), 4u);

    // Up and away, turning.
    seconds(0.5);
    EXPECT_GT(leaper->getPositionY(), 300);
    EXPECT_GT(leaper->getPositionX(), 60);
    EXPECT_NE(leaper->getRotation(), 0);
    const size_t wiggles = count("sounds/scene03/duck_move.mp3");
    tap(kDuckPoint);
    EXPECT_EQ(count(kDuckMouth), 4u) << "the duck waits for the dolphin";

    // A leap across the bath: up near the top edge, never off the screen, and down again by the
    // time it is put back.
    float highest = 0;
    // The first 30 frames passed in the half second above. Stopping at 177 leaves 3 of the 180
    // frames that make 3 s, so the dolphin's height is read before it is put back.
    for (int frame = 30; frame < 177; ++frame) {
        frames(1);
        highest = std::max(highest, leaper->getPositionY());
    }
    EXPECT_GT(highest, 600);
    EXPECT_LT(highest, 800);
    EXPECT_LT(leaper->getPositionY(), 150) << "back at about its starting height";
    frames(3);
    EXPECT_EQ(leaper->getPosition(), Vec2(60, 60));
    EXPECT_EQ(leaper->getRotation(), 0);
    EXPECT_EQ(leaper->getBody()->GetGravityScale(), 0);
    EXPECT_EQ(leaper->getBody()->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(count("sounds/scene03/duck_move.mp3"), wiggles + 1) << "ready again: it wiggles at once";
    seconds(1);
    EXPECT_EQ(leaper->getPosition(), Vec2(60, 60)) << "it rests";

    blowFourBubbles();
    // The letters go on from where the last set ended instead of starting at a again.
    EXPECT_EQ(lettersOf(letterBubbles()), "efgh");
}

// Six sets use the 24 letters from a to x. The seventh has only y and z left, so it must go on
// with a and b within the same set.
TEST_F(Scene03Test, SeventhSetWrapsFromZBackToA) {
    startRoom();
    frames(1);
    std::vector<std::string> sets;
    for (int set = 0; set < 7; ++set) {
        blowFourBubbles();
        sets.push_back(lettersOf(letterBubbles()));
        popAllAndCloseCards();
        seconds(3.5);
    }
    EXPECT_EQ(sets, (std::vector<std::string>{"abcd", "efgh", "ijkl", "mnop", "qrst", "uvwx", "yzab"}));
}
