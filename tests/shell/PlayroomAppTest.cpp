/*
 * Drives the app through its native entry points, as a device launch would, and checks the picture
 * set, search paths, scale, first screen and music that result. Fixture tests start from
 * playroom_resetForRelaunch with LaunchProbe named as first screen, then call playroom_nativeInit
 * with a frame size and read the shared director, file and audio objects. Loops over several sizes
 * reset before each init, because an init without a reset keeps the existing app and scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ScreenFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Application.h"
#include "shell/NativeEntry.h"
#include "shell/PlayroomApp.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

// An empty screen registered under its own class name, so a launch can be recognised through
// runningClass without any real screen's pictures or sounds.
class LaunchProbe : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(LaunchProbe)
};
REGISTER_SCREEN(LaunchProbe);

}  // namespace

// The cases at 769 and 768 pin the boundary: 768 still takes the standard set, one pixel more
// takes the double one.
TEST(PictureSetTest, ChosenByFrameHeightAlone) {
    struct Case {
        float height;
        const char* directory;
        float scale;
    };
    for (const Case& c : {Case{1536, "images-ipadhd", 2}, Case{800, "images-ipadhd", 2}, Case{769, "images-ipadhd", 2},
                          Case{768, "images-ipad", 1}, Case{640, "images-ipad", 1}, Case{480, "images-ipad", 1}}) {
        PlayroomApp::PictureSet set = PlayroomApp::pictureSetForHeight(c.height);
        EXPECT_STREQ(set.directory, c.directory) << c.height;
        EXPECT_EQ(set.contentScale, c.scale) << c.height;
    }
}

class PlayroomAppTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        playroom_resetForRelaunch();
        // Must be set before playroom_nativeInit, which runs the named screen.
        playroom_setFirstScreen("LaunchProbe");
        // Three seconds outlasts the half second that the background test plays before it
        // interrupts the music.
        content->addSound("sounds/test/song.wav", 3.0);
    }
    void TearDown() override {
        playroom_resetForRelaunch();
        // The name outlives this fixture, so it is put back to keep the probe from becoming the
        // first screen of later tests.
        playroom_setFirstScreen("IntroScene");
        ScreenTest::TearDown();
    }
};

TEST_F(PlayroomAppTest, LaunchAdaptsTheScreenAndRunsTheFirstScreen) {
    EXPECT_EQ(playroom_onLoad(nullptr, nullptr), 0x00010004);
    playroom_nativeInit(1280, 800);
    auto& director = Director::instance();
    // The design size stays 1024 x 768 points on a 1280 x 800 frame; the height of 800 only moves
    // the content scale to 2.
    EXPECT_EQ(director.getWinSize(), Size(1024, 768));
    EXPECT_EQ(director.getContentScaleFactor(), 2.0f);
    EXPECT_EQ(FileUtils::instance().searchPaths(), (std::vector<std::string>{"images-ipadhd", "sounds"}));
    EXPECT_TRUE(logged("frame size: 1280.000000 x 800.000000"));
    EXPECT_TRUE(logged("ipadhd detected, 2.000000, largeResource is being loaded"));
    EXPECT_EQ(runningClass(), "LaunchProbe");
    EXPECT_NEAR(director.getAnimationInterval(), 1.0 / 60, 1e-9);
}

TEST_F(PlayroomAppTest, PictureMissingFromTheChosenSetComesFromTheOtherAtItsDesignSize) {
    // 40 x 20 pixels: 40 x 20 points in the standard set, 20 x 10 in the double one.
    content->addPicture({"test/standard_only.png", 40, 20});
    const std::filesystem::path root = content->root();
    std::filesystem::create_directories(root / "images-ipadhd/test");
    // addPicture writes only into images-ipad, so the double-only picture is made by copying under
    // a new name. Each name then exists in exactly one set.
    std::filesystem::copy_file(root / "images-ipad/test/standard_only.png", root / "images-ipadhd/test/double_only.png");
    struct Case {
        int w, h;
        const char* file;
        Size points;
    };
    // A height of 800 picks the double set, yet the standard picture keeps its 40 x 20 points. A
    // height of 768 picks the standard set, and the 40 x 20 pixel double picture is halved to 20 x
    // 10.
    for (const Case& c : {Case{1280, 800, "test/standard_only.png", {40, 20}},
                          Case{1024, 768, "test/double_only.png", {20, 10}}}) {
        SCOPED_TRACE(c.file);
        playroom_resetForRelaunch();
        Director::instance().textureCache().clear();
        playroom_nativeInit(c.w, c.h);
        EXPECT_EQ(Sprite::create(c.file)->getContentSize(), c.points);
    }
}

TEST_F(PlayroomAppTest, LogLinesNameTheScreenClass) {
    struct Case {
        int w, h;
        const char* line;
    };
    // The logged number can differ from the content scale: 960 x 700 logs 0.911458, which is 700 /
    // 768, while the scale factor stays 1.
    for (const Case& c : {Case{1024, 768, "ipad detected 1.000000, mediumResource is being loaded"},
                          Case{1136, 640, "iphone detected: 1.000000, mediumResource is being loaded"},
                          Case{960, 700, "ipad detected 0.911458, mediumResource is being loaded"}}) {
        playroom_resetForRelaunch();
        // logged() searches every line gathered so far, so earlier launches are cleared out first.
        logLines.clear();
        playroom_nativeInit(c.w, c.h);
        EXPECT_TRUE(logged(c.line)) << c.w << "x" << c.h;
        EXPECT_EQ(Director::instance().getContentScaleFactor(), 1.0f);
    }
}

TEST_F(PlayroomAppTest, LaterNativeInitRebuildsResourcesButKeepsAppAndScene) {
    playroom_nativeInit(1024, 768);
    frames(1);
    Application* app = Application::instance();
    Scene* scene = Director::instance().getRunningScene();
    int foregroundNotes = 0;
    // Added after the first init, so only the second one is counted. The lambda holds a reference
    // to a local and must be removed before the test returns.
    NotificationCenter::instance().addObserver(this, "event_come_to_foreground", [&](Ref*) { ++foregroundNotes; });
    playroom_nativeInit(1024, 768);
    frames(1);
    NotificationCenter::instance().removeAllObservers(this);
    EXPECT_EQ(Application::instance(), app);
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    EXPECT_EQ(foregroundNotes, 1);
}

TEST_F(PlayroomAppTest, BackgroundPausesMusicAndForegroundResumesOnlyWhatWasPlaying) {
    playroom_nativeInit(1024, 768);
    auto& music = AudioEngine::instance();
    music.playBackgroundMusic("sounds/test/song.wav", true);
    frames(30);
    Application::instance()->applicationDidEnterBackground();
    EXPECT_FALSE(music.isBackgroundMusicPlaying());
    EXPECT_FALSE(Director::instance().isAnimating());
    EXPECT_TRUE(Director::instance().isPaused());
    Application::instance()->applicationWillEnterForeground();
    EXPECT_TRUE(music.isBackgroundMusicPlaying());
    EXPECT_TRUE(Director::instance().isAnimating());

    music.stopBackgroundMusic();
    Application::instance()->applicationDidEnterBackground();
    Application::instance()->applicationWillEnterForeground();
    EXPECT_FALSE(music.isBackgroundMusicPlaying()) << "stopped music stays silent";
    // Events pile up over the whole test, so a count of one means the first return resumed the
    // music and the second did not.
    EXPECT_EQ(audio(AudioEvent::Kind::MusicResume).size(), 1u);
}
