// The Counting Birds room's afternoon (count a random flock under falling leaves) and evening
// (pick the card with the right count).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Scene01Fixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"

using namespace engine;
using namespace scene01_test;

namespace {

// The spoken praise may be any one of these four, so the tests check membership instead of a fixed
// name, and use the same set to prove that no praise was heard.
const std::set<std::string> kPraise = {"sounds/scene01/voice_great.mp3", "sounds/scene01/voice_fantastic.mp3",
                                       "sounds/scene01/voice_excellent.mp3",
                                       "sounds/scene01/voice_super.mp3"};

}  // namespace

// Brings the room to its afternoon or evening by way of the dial, as a player would, and keeps in
// landed the moment touch came back on. The timed checks count from that moment, so it is set
// last, after the wait.
class Scene01LaterTest : public Scene01Test {
protected:
    /// Opens the room and turns the dial to the afternoon; returns once its flock has landed.
    void startAfternoon() {
        // A failed ASSERT leaves just this helper, not the test, hence the callers'
        // HasFatalFailure check before they go on.
        startRoom();
        ASSERT_TRUE(waitForTouch());
        // The dial answers while touch is on, and its tap turns touch off at once, so the second
        // wait really lasts until the new flock has landed.
        tap(kDialPoint);
        ASSERT_TRUE(waitForTouch());
        landed = now();
    }
    /// As startAfternoon, then on to the evening.
    void startEvening() {
        startAfternoon();
        if (HasFatalFailure()) return;
        tap(kDialPoint);
        ASSERT_TRUE(waitForTouch());
        landed = now();
    }
    /// Waits until the next evening round's cards are out (the old ones gone first).
    void waitForNextCards() {
        // The answered cards are gone about 1.05 s after the tap, so after 1.5 s three cards mean
        // new ones. Without this pause the loop could end at once on the old three.
        seconds(1.5);
        for (int frame = 0; frame < 20 * 60 && !(cards().size() == 3 && room->isTouchEnabled()); ++frame)
            frames(1);
        ASSERT_EQ(cards().size(), 3u);
        landed = now();
    }
    // A card carries its number as its tag. Gives null when no card shows the number, so callers
    // check before tapping.
    Sprite* cardShowing(int number) const {
        for (Sprite* card : cards()) {
            if (card->getTag() == number) return card;
        }
        return nullptr;
    }
    double landed = 0;
};

TEST_F(Scene01LaterTest, AfternoonFlockIsCountedAloudUnderFallingLeavesAndTheNextFlockTakesTheNextPerches) {
    startAfternoon();
    ASSERT_FALSE(HasFatalFailure());
    const int flock = static_cast<int>(birds().size());
    ASSERT_GE(flock, 1);
    ASSERT_LE(flock, 10);
    for (int i = 0; i < flock; ++i) {
        EXPECT_EQ(birds()[i]->getTag(), i + 1);
        EXPECT_EQ(birds()[i]->getPosition(), kPerches[i]);
    }

    const std::vector<PhysicsSprite*> leaves = physicsSprites("scene01/leaves");
    EXPECT_GE(leaves.size(), 4u);
    EXPECT_LE(leaves.size(), 5u);
    for (PhysicsSprite* leaf : leaves) {
        EXPECT_EQ(leaf->getZOrder(), 9999);
        // The leaves start within 200 of the middle, so x runs from 312 to 712, with 1 to spare on
        // either side.
        EXPECT_GE(leaf->getPositionX(), 512 - 200 - 1);
        EXPECT_LT(leaf->getPositionX(), 512 + 200 + 1);
        EXPECT_GT(leaf->getPositionY(), 768 + 100 - 5) << "it starts above the top edge";
        ASSERT_NE(leaf->getBody(), nullptr);
        EXPECT_TRUE(leaf->getBody()->GetFixtureList()->IsSensor());
        // The body's radius is half the picture's width divided by 32: a leaf 40 wide has 20 / 32
        // = 0.625.
        EXPECT_FLOAT_EQ(leaf->getBody()->GetFixtureList()->GetShape()->m_radius,
                        leaf->getContentSize().width / 2 / 32);
    }
    runUntil(landed + 1.05);
    EXPECT_NEAR(firstPlayed("sounds/scene01/voice_question_2.mp3"), landed + 1, 0.05);

    for (int i = 0; i < flock; ++i) {
        const double tapped = now();
        tapBird(i);
        EXPECT_EQ(effectsSince(tapped),
                  std::vector<std::string>{"sounds/scene01/voice_" + std::to_string(i + 1) + ".mp3"});
        seconds(0.45);
        EXPECT_EQ(number()->fileName(), "scene01/num_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(number()->getOpacity(), 255);
        EXPECT_FLOAT_EQ(number()->getScale(), 1);
    }
    // The loop ends 0.45 s after the last tap, so this goes back to the moment when the flock was
    // fully counted.
    const double done = now() - 0.45;

    runUntil(done + 0.95);
    for (const std::string& effect : effectsSince(done))
        EXPECT_FALSE(kPraise.count(effect)) << "praise waits 1 s";
    runUntil(done + 1.1);
    // The praise must fall between 0.95 s and 1.1 s; starting the window there leaves out the last
    // number's voice, played at the tap.
    const std::vector<std::string> praised = effectsSince(done + 0.95);
    ASSERT_EQ(praised.size(), 1u);
    EXPECT_TRUE(kPraise.count(praised[0])) << praised[0];
    EXPECT_EQ(sun()->fileName(), "scene01/sun_talk.png");
    EXPECT_EQ(birds()[0]->getPosition(), kPerches[0]) << "the birds leave only after 1.2 s";
    runUntil(done + 2.3);
    EXPECT_TRUE(birds().empty());

    // If touch is still on here, this waits for it to go off and on again, where a plain wait for
    // touch would return at once.
    ASSERT_TRUE(waitForLanding());
    ASSERT_FALSE(birds().empty());
    // A flock of 7 leaves the next one starting on kPerches[7] with tag 8; a flock of 10 wraps
    // round to kPerches[0] with tag 1.
    EXPECT_EQ(birds()[0]->getTag(), flock % 10 + 1) << "the perches go on from where the last flock stopped";
    EXPECT_EQ(birds()[0]->getPosition(), kPerches[flock % 10]);
}

TEST_F(Scene01LaterTest, ADialTapDropsTheAfternoonsPraiseAndDepartureStillPending) {
    startAfternoon();
    ASSERT_FALSE(HasFatalFailure());
    // Counting the last bird sets the praise and the departure going, and the dial is tapped
    // before either is due, 1 s and 1.2 s later.
    for (int i = 0; i < static_cast<int>(birds().size()); ++i) tapBird(i);
    const double done = now();
    tap(kDialPoint);
    ASSERT_TRUE(waitForTouch());
    const size_t flock = birds().size();
    const double evening = now();
    // Eight seconds outlast both dropped steps, so a leftover one would show as praise, a larger
    // flock or a second question.
    seconds(8);
    for (const std::string& effect : effectsSince(done))
        EXPECT_FALSE(kPraise.count(effect)) << "no praise in the evening";
    EXPECT_EQ(birds().size(), flock) << "no second flock joins the evening's";
    EXPECT_EQ(timesPlayed("sounds/scene01/voice_question_3.mp3"), 1);
    EXPECT_NE(cardShowing(static_cast<int>(flock)), nullptr);
    EXPECT_LT(firstPlayed("sounds/scene01/voice_question_3.mp3"), evening + 1.1);
}

TEST_F(Scene01LaterTest, EveningBirdsIgnoreTapsAndOnlyTheRightCardEndsTheRound) {
    startEvening();
    ASSERT_FALSE(HasFatalFailure());
    const int flock = static_cast<int>(birds().size());
    ASSERT_EQ(cards().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Sprite* card = cards()[i];
        EXPECT_EQ(card->getPosition(), kCardPoints[i]);
        EXPECT_FLOAT_EQ(card->getScale(), 0.8f);
        EXPECT_EQ(card->getZOrder(), 10);
        auto* label = dynamic_cast<Label*>(card->getChildByTag(12));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(card->getTag()));
        EXPECT_EQ(label->getFontSize(), 96);
    }
    runUntil(landed + 1.05);
    EXPECT_NEAR(firstPlayed("sounds/scene01/voice_question_3.mp3"), landed + 1, 0.05);

    const double birdTapped = now();
    tapBird(0);
    EXPECT_TRUE(effectsSince(birdTapped).empty()) << "in the evening only the cards count";
    EXPECT_EQ(birds()[0]->getTag(), 1);
    EXPECT_EQ(starBursts(), 0);

    Sprite* right = cardShowing(flock);
    ASSERT_NE(right, nullptr);
    Ptr<Sprite> wrong;
    for (Sprite* card : cards()) {
        if (card != right) wrong = card;
    }
    const Vec2 place = wrong->getPosition();
    const double wrongTapped = now();
    tap(place);
    EXPECT_EQ(effectsSince(wrongTapped), std::vector<std::string>{"sounds/scene01/voice_oops.mp3"});
    bool moved = false;
    // Nineteen frames, just under a third of a second, cover the whole shake: at most 5 off in
    // either direction, moved at least once, and exactly back at the end.
    for (int frame = 0; frame < 19; ++frame) {
        frames(1);
        EXPECT_LE(std::fabs(wrong->getPositionX() - place.x), 5);
        EXPECT_LE(std::fabs(wrong->getPositionY() - place.y), 5);
        moved = moved || wrong->getPosition() != place;
    }
    EXPECT_TRUE(moved) << "a wrong card shakes";
    EXPECT_EQ(wrong->getPosition(), place) << "and stays in its place";
    EXPECT_EQ(cards().size(), 3u);

    const double rightTapped = now();
    tap(right->getPosition());
    const std::vector<std::string> answered = effectsSince(rightTapped);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_TRUE(kPraise.count(answered[0]));
    EXPECT_EQ(starBursts(), 1);
    EXPECT_EQ(physicsSprites("scene01/color_paper.png").size(), 120u);
    for (Sprite* card : cards()) {
        EXPECT_EQ(card->getChildByTag(12) != nullptr, card == right)
            << "only the right card keeps its number";
    }

    runUntil(rightTapped + 0.75);
    EXPECT_LT(right->getOpacity(), 255) << "the cards fade";
    const double lateTap = now();
    tap(place);
    tap(right->getPosition());
    EXPECT_TRUE(effectsSince(lateTap).empty()) << "fading cards no longer answer";
    runUntil(rightTapped + 0.95);
    EXPECT_EQ(birds()[0]->getPosition(), kPerches[0]) << "the birds leave 1 s after the answer";
    runUntil(rightTapped + 1.05);
    EXPECT_TRUE(cards().empty());
    EXPECT_NE(birds()[0]->getPosition(), kPerches[0]);
    runUntil(rightTapped + 2.1);
    EXPECT_TRUE(birds().empty());
}

TEST_F(Scene01LaterTest, WrongCardsNeverRepeatNorShowTheCount) {
    startEvening();
    ASSERT_FALSE(HasFatalFailure());
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("evening round " + std::to_string(round + 1));
        const int flock = static_cast<int>(birds().size());
        std::set<int> numbers;
        for (Sprite* card : cards()) {
            EXPECT_GE(card->getTag(), 1);
            EXPECT_LE(card->getTag(), 10);
            numbers.insert(card->getTag());
        }
        // A set drops repeats, so three numbers here mean three different cards; with the right
        // count among them, the other two must be wrong.
        EXPECT_EQ(numbers.size(), 3u);
        EXPECT_TRUE(numbers.count(flock));
        Sprite* right = cardShowing(flock);
        ASSERT_NE(right, nullptr);
        tap(right->getPosition());
        waitForNextCards();
        if (HasFatalFailure()) return;
    }
}

TEST_F(Scene01LaterTest, AWrongCardTappedAgainWhileShakingEndsInItsPlace) {
    startEvening();
    ASSERT_FALSE(HasFatalFailure());
    Sprite* wrong = nullptr;
    for (Sprite* card : cards()) {
        if (card->getTag() != static_cast<int>(birds().size())) wrong = card;
    }
    ASSERT_NE(wrong, nullptr);
    const Vec2 place = wrong->getPosition();
    for (int i = 0; i < 6; ++i) {
        // A shaking card strays at most 5 from its place, so this point still hits it. With 3
        // frames between them the taps land mid-shake; if the shake took its start from where the
        // card happened to be, the card would drift.
        tap(place);
        frames(3);
    }
    seconds(0.4);
    EXPECT_EQ(wrong->getPosition(), place);
    EXPECT_EQ(timesPlayed("sounds/scene01/voice_oops.mp3"), 6);
}
