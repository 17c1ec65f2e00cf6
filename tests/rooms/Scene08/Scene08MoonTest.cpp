// The moon, its snores and songs, and the note stars: their entrance, the scale, the dance and
// the sparkle, pausing and resuming, and the moon and stars coming back to rest.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scene08Fixture.h"

using namespace engine;
using namespace scene08_test;

namespace {

/// Lowest and highest heights of a node over some frames.
struct Span {
    // The limits start the wrong way round so that the first height added becomes both low and
    // high.
    float low = 1e9f, high = -1e9f;
    void add(float y) {
        low = std::min(low, y);
        high = std::max(high, y);
    }
};

}  // namespace

// Records every star's height frame by frame and then reads the shape of the fall from the
// extremes. A star resting at 374 starts at 668, drops to 344, bounces to 414 and settles at 374.
TEST_F(Scene08Test, NoteStarsHangOnStringsAndDropToTheirRestHeightsAfterHalfASecond) {
    startRoom();
    const std::vector<Sprite*> stars = noteStars();
    ASSERT_EQ(stars.size(), 8u);
    for (size_t k = 0; k < stars.size(); ++k) {
        EXPECT_EQ(stars[k]->fileName(), kNoteStarPlaces[k].picture);
        EXPECT_EQ(stars[k]->getPosition(), Vec2(kNoteStarPlaces[k].x, kBuiltStarY));
        const std::vector<Sprite*> strings = childSprites(stars[k], "scene08/line.png");
        ASSERT_EQ(strings.size(), 1u);
        EXPECT_EQ(strings[0]->getZOrder(), -1);
        EXPECT_EQ(strings[0]->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(strings[0]->getPosition(), Vec2(48, 48)) << "from the star's centre";
        // The string's picture is one point high, so a scale of 768 makes it as long as the screen
        // is high.
        EXPECT_EQ(strings[0]->getScaleY(), 768) << "up beyond the top wherever the star goes";
    }

    // Each star falls below its rest height, bounces above it and settles.
    std::vector<Span> before(8), after(8);
    // Frames are counted from 1, which leaves 0 free to mean "not yet".
    std::vector<int> firstMove(8, 0), settled(8, 0);
    std::vector<float> lowestAt(8, 0);
    // 90 frames are 1.5 s, enough for the 1.1 s entrance and some rest after it.
    for (int frame = 1; frame <= 90; ++frame) {
        frames(1);
        for (size_t k = 0; k < 8; ++k) {
            const float y = stars[k]->getPositionY(), rest = kNoteStarPlaces[k].restY;
            if (!firstMove[k] && y != kBuiltStarY) firstMove[k] = frame;
            if (!settled[k] && y == rest && after[k].high > rest) settled[k] = frame;
            before[k].add(y);
            // Each new lowest height restarts `after`, so in the end it covers only the time from
            // the lowest point on. Without this its high would be the starting height of 668 and
            // not the top of the bounce.
            if (y == before[k].low) after[k] = Span{};
            after[k].add(y);
        }
    }
    for (size_t k = 0; k < 8; ++k) {
        const float rest = kNoteStarPlaces[k].restY;
        EXPECT_EQ(before[k].low, rest - 30) << k;
        EXPECT_EQ(after[k].high, rest + 40) << k;
        EXPECT_EQ(stars[k]->getPositionY(), rest) << k;
        // The 0.5 s wait takes 30 frames, so the first move shows at frame 31; 1.1 s in all gives
        // frame 66 for the landing.
        EXPECT_NEAR(firstMove[k], 31, 1) << k;
        EXPECT_NEAR(settled[k], 66, 1) << k;
    }
    // One sound serves all eight stars.
    EXPECT_EQ(count(kStarAppear), 1u);
}

TEST_F(Scene08Test, EveryNoteStarDipsAndPlaysItsNoteOfTheScaleWithABurst) {
    startRoom();
    waitForStarsAtRest();
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        Sprite* star = noteStars()[static_cast<size_t>(k)];
        tap(restPointOf(k));
        EXPECT_EQ(effectFiles().back(), kNoteStarPlaces[k].note);
        EXPECT_EQ(starBursts(star), 1);
        Span dip;
        // The height is read before each step, so the state right after the tap is included. Half
        // a second is enough for the way down and back: the first star goes from 374 to 288 and
        // returns.
        for (int f = 0; f < 30; ++f) {
            dip.add(star->getPositionY());
            frames(1);
        }
        EXPECT_EQ(dip.low, kNoteStarPlaces[k].restY - 86);
        EXPECT_EQ(star->getPositionY(), kNoteStarPlaces[k].restY);
        // With the frames of the tap and the half second above, this passes the burst's one
        // second.
        seconds(0.6);
        EXPECT_EQ(starBursts(star), 0) << "the burst lasts a second";
    }
    EXPECT_EQ(count(kPangPang), 0u);
}

TEST_F(Scene08Test, NoteStarsCanBeTappedBeforeTheirEntrance) {
    startRoom();
    tap({130, 640});  // the first star, still hanging high, clear of the back button
    EXPECT_EQ(effectFiles().back(), "scene08/do_low.mp3");
    waitForStarsAtRest();
    // The dip must not shift the end of the entrance: the star still arrives at its own rest
    // point.
    EXPECT_EQ(noteStars()[0]->getPosition(), restPointOf(0));
}

TEST_F(Scene08Test, AStarTappedAsItsEntranceEndsStillSettlesAtItsRestHeight) {
    startRoom();
    seconds(1);  // the first star is on its way down from its bounce
    Sprite* star = noteStars()[0];
    // Guards the set-up: a star that had already landed would make the rest of the test prove
    // nothing.
    ASSERT_GT(star->getPositionY(), 374);
    tap(star->getPosition());
    EXPECT_EQ(effectFiles().back(), "scene08/do_low.mp3");
    Span dip;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        dip.add(star->getPositionY());
    }
    // The depth is measured from the rest height, 374 - 86 = 288, and not from the higher spot
    // where the tap caught the star.
    EXPECT_EQ(dip.low, 374 - 86) << "a whole dip";
    EXPECT_EQ(star->getPosition(), restPointOf(0));
}

TEST_F(Scene08Test, MoonSnoresEvery12To20SecondsAndATapCutsTheSnore) {
    startRoom();
    std::vector<int> snoreFrames;
    // 75 s are sure to hold three snores: at the latest they come at about 16, 36 and 56 s.
    for (int frame = 1; frame <= 75 * 60; ++frame) {
        // Comparing the count around every single step gives the exact frame at which a snore
        // starts.
        const size_t before = count(kSnore);
        frames(1);
        if (count(kSnore) == before) continue;
        snoreFrames.push_back(frame);
        EXPECT_EQ(moon()->fileName(), "scene08/moon_sleep.png");
        Node* bubble = moon()->getChildByTag(Scene08::kSnoreBubbleTag);
        ASSERT_NE(bubble, nullptr);
        // The bubble's bottom right corner is pinned at (110, 104), counted from the moon's own
        // corner.
        EXPECT_EQ(bubble->getAnchorPoint(), Vec2(1, 0));
        EXPECT_EQ(bubble->getPosition(), Vec2(110, 104));
        // One child means that the bubble of the snore before is gone.
        EXPECT_EQ(moon()->getChildrenCount(), 1u);
    }
    ASSERT_GE(snoreFrames.size(), 3u);
    // The first wait is shorter than the later ones, 12 to 16 s against 12 to 20 s. The extra
    // frame in the limits allows for rounding to whole frames.
    EXPECT_GE(snoreFrames[0], 12 * 60);
    EXPECT_LE(snoreFrames[0], 16 * 60 + 1);
    for (size_t i = 1; i < snoreFrames.size(); ++i) {
        EXPECT_GE(snoreFrames[i] - snoreFrames[i - 1], 12 * 60 - 1);
        EXPECT_LE(snoreFrames[i] - snoreFrames[i - 1], 20 * 60 + 1);
    }
    seconds(0.65);
    EXPECT_EQ(moon()->getChildByTag(Scene08::kSnoreBubbleTag), nullptr) << "the bubble is gone after 0.6 s";

    // Wait for the next snore and tap the moon in the middle of it.
    const size_t snores = count(kSnore);
    // 21 s is longer than the longest gap, so the loop ends at a snore and not at its limit.
    for (int f = 0; f < 21 * 60 && count(kSnore) == snores; ++f) frames(1);
    ASSERT_GT(count(kSnore), snores);
    seconds(0.2);
    // Only events after this mark belong to the tap; an earlier stop of the effects must not
    // count.
    const size_t eventsBefore = audioEvents.size();
    tap(kMoonPoint);
    bool effectsStopped = false;
    for (size_t i = eventsBefore; i < audioEvents.size(); ++i)
        effectsStopped = effectsStopped || audioEvents[i].kind == AudioEvent::Kind::EffectsStop;
    EXPECT_TRUE(effectsStopped);
    // The song follows the parity of the snores so far.
    EXPECT_EQ(songsPlayed().back(), count(kSnore) % 2 == 0 ? kSong1 : kSong2);
}

// Follows one whole round: song, dance, rest, snore and the next song. The song depends on the
// number of snores so far: none gives the first song, one gives the second.
TEST_F(Scene08Test, MoonSingsBothSongsInTurnWithTheStarsDancingAndSleepsAfterEach) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    ASSERT_EQ(songsPlayed(), std::vector<std::string>{kSong1}) << "before the first snore, the first song";
    // The song must not loop, because its end is what sends the moon back to rest.
    EXPECT_FALSE(audio(AudioEvent::Kind::MusicPlay).back().loop);
    EXPECT_EQ(moon()->getTag(), Scene08::kSinging);
    EXPECT_EQ(moon()->fileName(), "scene08/moon.png");
    EXPECT_EQ(moon()->numberOfRunningActions(), 0u) << "the bob stopped";
    // Listed in drawing order, the glow first and the rays second. Use these pointers only while
    // the moon sings, as it has no children left once the song is over.
    const std::vector<Sprite*> glowAndRays = childSprites(moon(), "scene08/moon_bg_");
    ASSERT_EQ(glowAndRays.size(), 2u);
    EXPECT_EQ(glowAndRays[0]->fileName(), "scene08/moon_bg_onoff.png");
    EXPECT_EQ(glowAndRays[1]->fileName(), "scene08/moon_bg_rotate.png");
    for (Sprite* s : glowAndRays) {
        EXPECT_EQ(s->getZOrder(), -1);
        EXPECT_EQ(s->getPosition(), Vec2(85, 85));
    }

    std::vector<Span> dance(8);
    float glowLargest = 0;
    for (int f = 0; f < 72; ++f) {
        frames(1);
        for (size_t k = 0; k < 8; ++k) dance[k].add(noteStars()[k]->getPositionY());
        glowLargest = std::max(glowLargest, glowAndRays[0]->getScale());
    }
    for (size_t k = 0; k < 8; ++k) {
        const float rest = kNoteStarPlaces[k].restY;
        EXPECT_TRUE(dancing(noteStars()[k]));
        // Even stars swing up from their rest height and odd ones down: the first moves between
        // 374 and 460, the second between 358 and 444.
        EXPECT_NEAR(dance[k].low, k % 2 == 0 ? rest : rest - 86, 0.01f) << k;
        EXPECT_NEAR(dance[k].high, k % 2 == 0 ? rest + 86 : rest, 0.01f) << k;
    }
    EXPECT_NEAR(glowLargest, 1.4f, 0.01f);
    EXPECT_NE(glowAndRays[1]->getRotation(), 0);

    ASSERT_TRUE(waitForSongEnd());
    // 1.2 s of waiting, one frame for the tap to arrive and 8 s of song make about 9.2 s on the
    // clock.
    EXPECT_NEAR(Director::instance().elapsedTime(), 1.2 + 1.0 / 60 + kSong1Seconds, 0.1);
    EXPECT_EQ(moon()->getTag(), Scene08::kNoSong);
    EXPECT_EQ(moon()->getChildrenCount(), 0u);
    EXPECT_EQ(moon()->fileName(), "scene08/moon.png") << "awake until the first snore";
    EXPECT_GT(moon()->numberOfRunningActions(), 0u) << "bobbing again";
    // Gives the stars time to glide back, yet stays short of the first snore, which comes a full
    // second after the song.
    seconds(0.5);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_FALSE(dancing(noteStars()[k]));
        EXPECT_EQ(noteStars()[k]->getPosition(), restPointOf(static_cast<int>(k))) << k;
    }
    const size_t snores = count(kSnore);
    // Together with the half second above this is 1.05 s, just past the moment of the snore.
    seconds(0.55);
    EXPECT_EQ(count(kSnore), snores + 1) << "the first snore a second after the song";
    EXPECT_EQ(moon()->fileName(), "scene08/moon_sleep.png");

    // One snore has been heard by now, so the count is odd and the second song is due.
    tap(kMoonPoint);
    EXPECT_EQ(songsPlayed(), (std::vector<std::string>{kSong1, kSong2}));
    ASSERT_TRUE(waitForSongEnd());
    EXPECT_EQ(moon()->getTag(), Scene08::kNoSong);
    seconds(1.1);
    EXPECT_EQ(moon()->fileName(), "scene08/moon_sleep.png");
    EXPECT_EQ(count(kSnore), snores + 2);
}

TEST_F(Scene08Test, ATapRightAfterASongEndsSingsTheSameSongAgain) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    ASSERT_TRUE(waitForSongEnd());
    // Stops halfway to the snore that follows a song. The snore count is still 0, and the choice
    // stays with the first song.
    seconds(0.5);
    tap(kMoonPoint);
    EXPECT_EQ(songsPlayed(), (std::vector<std::string>{kSong1, kSong1})) << "no snore came between";
}

TEST_F(Scene08Test, PausingStopsTheDanceAndResumingGoesOnWhereTheSongStopped) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    seconds(2);
    tap(kMoonPoint);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicPause).size(), 1u);
    EXPECT_EQ(moon()->getTag(), Scene08::kSongPaused);
    EXPECT_EQ(moon()->getChildrenCount(), 0u);
    // Time for the stars to glide home; their positions are then compared exactly.
    seconds(0.5);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_FALSE(dancing(noteStars()[k]));
        EXPECT_EQ(noteStars()[k]->getPosition(), restPointOf(static_cast<int>(k))) << "glided back " << k;
    }

    // A paused moon stays awake and silent; the stars play their notes again.
    const size_t snores = count(kSnore);
    // Longer than the longest gap of 20 s between snores, so a snore timer still running would
    // show up here.
    seconds(30);
    EXPECT_EQ(count(kSnore), snores);
    EXPECT_EQ(moon()->getTag(), Scene08::kSongPaused);
    EXPECT_EQ(moon()->fileName(), "scene08/moon.png");
    tap(restPointOf(4));
    EXPECT_EQ(effectFiles().back(), "scene08/sol.mp3");
    // Lets the tapped star finish its dip before the dance starts again.
    seconds(0.5);

    tap(kMoonPoint);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicResume).size(), 1u);
    EXPECT_EQ(songsPlayed().size(), 1u) << "resumed, not restarted";
    EXPECT_EQ(moon()->getTag(), Scene08::kSinging);
    EXPECT_EQ(childSprites(moon(), "scene08/moon_bg_").size(), 2u);
    for (Sprite* star : noteStars()) EXPECT_TRUE(dancing(star));
    const double resumedAt = Director::instance().elapsedTime();
    ASSERT_TRUE(waitForSongEnd());
    // About 2 s and two frames of the song were heard before this point, which leaves nearly 6 s.
    // A song begun again would take almost 8, and one that ran on through the pause would be long
    // over.
    EXPECT_NEAR(Director::instance().elapsedTime() - resumedAt, kSong1Seconds - 2 - 2.0 / 60, 0.1);
}

TEST_F(Scene08Test, DuringASongATappedStarOnlySparklesAndDancesOn) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    seconds(0.3);
    Sprite* star = noteStars()[2];
    // The star is in motion, so the tap goes to where it is now and not to its rest point.
    tap(star->getPosition());
    EXPECT_EQ(effectFiles().back(), kPangPang);
    EXPECT_EQ(count("scene08/mi.mp3"), 0u);
    // No particle burst during a song: the sparkle is a sprite of its own on the star, found by
    // its picture.
    EXPECT_EQ(starBursts(star), 0);
    const std::vector<Sprite*> sparkles = childSprites(star, "scene08/star_pang");
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(sparkles[0]->getPosition(), Vec2(48, 48));
    EXPECT_TRUE(dancing(star));
    seconds(0.4);
    EXPECT_TRUE(childSprites(star, "scene08/star_pang").empty()) << "four frames of 0.1 s";
}

TEST_F(Scene08Test, TheMoonBobsFromItsRestSpotAfterEverySong) {
    startRoom();
    waitForStarsAtRest();
    Span moonHeights;
    // Several rounds are needed, because a small shift after each song would only become clear
    // when it adds up.
    for (int song = 0; song < 4; ++song) {
        SCOPED_TRACE(song);
        // Tapped at the top of its bob, the moon stops 20 points above its rest spot.
        for (int f = 0; f < 3 * 60 && moon()->getPositionY() < 673; ++f) {
            // The bob runs between 654 and 674, so waiting for 673 catches the moon close to the
            // top, where a wrong restart would show most.
            frames(1);
            moonHeights.add(moon()->getPositionY());
        }
        tap(kMoonPoint);
        ASSERT_TRUE(waitForSongEnd());
        EXPECT_EQ(moon()->getPosition(), Vec2(914, 654));
        for (int f = 0; f < 4 * 60; ++f) {
            frames(1);
            moonHeights.add(moon()->getPositionY());
        }
    }
    // If the bob began again where the tap had stopped it, the moon would climb by up to 20 points
    // a song and leave this range.
    EXPECT_GE(moonHeights.low, 654 - 0.01f);
    EXPECT_LE(moonHeights.high, 674 + 0.01f) << "the moon does not creep up";
}

TEST_F(Scene08Test, ResumedBeforeTheStarsAreBackTheyStillDanceAroundTheirRestHeights) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    seconds(0.3);
    tap(kMoonPoint);
    seconds(0.1);  // the stars are still gliding back
    // Makes sure that the resume really comes in the middle of the glide; from the rest heights
    // the test would show nothing new.
    ASSERT_NE(noteStars()[0]->getPositionY(), 374);
    tap(kMoonPoint);
    std::vector<Span> dance(8);
    for (int f = 0; f < 150; ++f) {
        frames(1);
        for (size_t k = 0; k < 8; ++k) dance[k].add(noteStars()[k]->getPositionY());
    }
    // Same ranges as in an undisturbed dance. If the dance took the star's height at the resume as
    // its base, the whole swing would be shifted.
    for (size_t k = 0; k < 8; ++k) {
        const float rest = kNoteStarPlaces[k].restY;
        EXPECT_NEAR(dance[k].low, k % 2 == 0 ? rest : rest - 86, 0.01f) << k;
        EXPECT_NEAR(dance[k].high, k % 2 == 0 ? rest + 86 : rest, 0.01f) << k;
    }
}

TEST_F(Scene08Test, ASongStartedDuringTheEntranceIsDancedAroundTheRestHeights) {
    startRoom();
    // The entrance ends at 1.1 s, so the stars are still moving when the song starts.
    seconds(0.8);
    tap(kMoonPoint);
    std::vector<Span> dance(8);
    // Measuring waits until the entrance is over, since its own drop of 30 and bounce of 40 points
    // would widen the ranges.
    seconds(1.2);
    for (int f = 0; f < 150; ++f) {
        frames(1);
        for (size_t k = 0; k < 8; ++k) dance[k].add(noteStars()[k]->getPositionY());
    }
    for (size_t k = 0; k < 8; ++k) {
        const float rest = kNoteStarPlaces[k].restY;
        EXPECT_NEAR(dance[k].low, k % 2 == 0 ? rest : rest - 86, 0.01f) << k;
        EXPECT_NEAR(dance[k].high, k % 2 == 0 ? rest + 86 : rest, 0.01f) << k;
    }
}
