/*
 * Drives the title screen through the ScreenTest fixture: a test starts the scene, feeds it taps,
 * keys or time, and reads the result from the sprites in the layer, the audio events, the log and
 * the director. SetUp puts the screen's pictures and sounds into the test content, so a start has
 * to come after it. The director, audio engine and settings are shared singletons that outlive a
 * scene, so tests with a second start reset what could carry over.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Settings.h"
#include "shell/NativeEntry.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

const std::vector<TestPicture> kTitlePictures = {
    {"introscene/bg.png", 1024, 768},          {"introscene/bg_4.png", 960, 640},
    {"introscene/play_btn.png", 240, 120},     {"introscene/store_btn.png", 140, 184},
    {"introscene/music_on_btn.png", 80, 80},   {"introscene/music_off_btn.png", 80, 80},
};

// Looks at direct children only and returns the first one showing the file, or null. Null
// therefore means the button shows its other picture, which is how the tests tell on from off. The
// layer keeps ownership.
Sprite* spriteShowing(Node* layer, const std::string& file) {
    for (const auto& child : layer->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName() == file) return sprite;
    }
    return nullptr;
}

}  // namespace

class IntroSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const TestPicture& p : kTitlePictures) content->addPicture(p);
        content->addSound("sounds/intro/bgm.mp3", 20);
        content->addSound("sounds/intro/button_start.mp3", 1);
    }
    // Either sign counts, so the check holds whether the next screen can be opened or is only
    // reported in the log.
    bool homeRequested() const {
        return Director::instance().isInTransition() || logged("the door carousel home is not built yet");
    }
    bool storeRequested() const {
        return Director::instance().isInTransition() || logged("the more-apps page is not built yet");
    }
};

TEST_F(IntroSceneTest, FirstStartShowsMusicOnAndPlaysTheTitleTrackAtFullVolume) {
    ZelLayer* title = start("IntroScene");
    frames(1);
    Sprite* music = spriteShowing(title, "introscene/music_on_btn.png");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getTag(), 1);
    EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
    auto plays = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "sounds/intro/bgm.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(logged("Intro content size: 1024.000000 768.000000"));
}

TEST_F(IntroSceneTest, MusicOffIsRememberedAcrossRestartsAndOnlyTheVolumeChanges) {
    ZelLayer* title = start("IntroScene");
    frames(1);
    tap({50, 50});
    Sprite* off = spriteShowing(title, "introscene/music_off_btn.png");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->getTag(), 0);
    EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying()) << "the music keeps playing";
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());

    // A new process: settings read from disk again, the title built anew.
    Director::instance().reset();
    // The volume of 0 could otherwise be left over from the first run, and the check below would
    // say nothing about the saved setting.
    AudioEngine::instance().reset();
    Settings::instance().reload();
    title = start("IntroScene");
    frames(1);
    EXPECT_NE(spriteShowing(title, "introscene/music_off_btn.png"), nullptr);
    EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);

    tap({50, 50});
    EXPECT_NE(spriteShowing(title, "introscene/music_on_btn.png"), nullptr);
    EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
    // Reloading drops the values held in memory, and the default is false, so the true below must
    // have been read from disk.
    Settings::instance().reload();
    EXPECT_TRUE(Settings::instance().getBool("sound_on", false));
}

TEST_F(IntroSceneTest, StoreButtonCountsOnlyOnceItShowsAboveTheBottomEdge) {
    start("IntroScene");
    seconds(1.0);
    tap({940, 60});
    EXPECT_FALSE(storeRequested()) << "still below the screen";
    seconds(0.9);  // the slide started at 1.4 s and is halfway up
    // The same point is tapped again, so only the button's place has changed: 1.9 s have passed,
    // 0.5 s of them since the slide began.
    tap({940, 60});
    EXPECT_TRUE(storeRequested());
}

TEST_F(IntroSceneTest, PlayButtonSoundsAndGoesHomeWithoutStoppingTheMusic) {
    start("IntroScene");
    frames(1);
    tap({712, 240});
    ASSERT_FALSE(effectFiles().empty());
    EXPECT_EQ(effectFiles().front(), "sounds/intro/button_start.mp3");
    EXPECT_TRUE(homeRequested());
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
}

TEST_F(IntroSceneTest, TapsOutsideTheControlsAndTouchBeginsDoNothing) {
    start("IntroScene");
    frames(1);
    touch(TouchPhase::Began, {712, 240});
    EXPECT_TRUE(effectFiles().empty()) << "controls answer on touch end";
    touch(TouchPhase::Cancelled, {712, 240});
    tap({400, 600});
    EXPECT_TRUE(effectFiles().empty());
    EXPECT_FALSE(homeRequested());
}

TEST_F(IntroSceneTest, BackKeyEndsTheAppWhereThePlatformCanEndIt) {
    for (const bool canEnd : {true, false}) {
        SCOPED_TRACE(canEnd ? "can end" : "cannot end (a page)");
        Director::instance().reset();
        playroom_setCanEnd(canEnd);
        int refused = 0;
        playroom_setEndRefusedHandler([&refused] { ++refused; });
        start("IntroScene");
        frames(1);
        backKey();
        frames(1);
        EXPECT_EQ(Director::instance().hasEnded(), canEnd);
        EXPECT_EQ(refused, canEnd ? 0 : 1) << "the platform is told what it cannot do";
        if (!canEnd) {
            EXPECT_EQ(runningClass(), "IntroScene");
        }
    }
    // Both are process-wide, and the handler refers to a counter local to the loop, so it must not
    // stay installed after the test.
    playroom_setCanEnd(true);
    playroom_setEndRefusedHandler({});
}

TEST_F(IntroSceneTest, TitlePictureDependsOnAnExact960x640Frame) {
    struct Case {
        Size frame;
        const char* picture;
    };
    // 1136x640 shares the height and 960x641 is one pixel too tall, so neither a test of the
    // height alone nor an "at least" comparison would pass.
    for (const Case& c : {Case{{960, 640}, "introscene/bg_4.png"}, Case{{1136, 640}, "introscene/bg.png"},
                          Case{{960, 641}, "introscene/bg.png"}, Case{{1024, 768}, "introscene/bg.png"}}) {
        Director::instance().reset();
        // The frame size must be in place before the start, as the picture is looked up right
        // after it without a frame in between.
        Director::instance().getOpenGLView()->setFrameSize(c.frame.width, c.frame.height);
        ZelLayer* title = start("IntroScene");
        EXPECT_NE(spriteShowing(title, c.picture), nullptr) << c.frame.width << "x" << c.frame.height;
    }
}
