/*
 * Runs the whole program headless on small scripts and judges it by the events it prints.
 * runScript writes the script to a file, calls run with the test content, and parses the captured
 * output into `events`, which the tests then filter by kind. Content and settings both live in
 * temporary places, so a picture or sound that a test did not supply is reported as missing. Tests
 * that care about the exact text or about files look at `out` or the disk instead.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "AppFixture.h"
#include "TestContent.h"
#include "engine/platform/Settings.h"

namespace {

// Only the music button has a picture: it needs a hit area, everything else stays missing.
const std::vector<TestPicture> kMusicButton = {
    {"introscene/music_on_btn.png", 80, 80},
    {"introscene/music_off_btn.png", 80, 80},
};

// Compares the whole name as logged, relative to the content root.
bool hasMissing(const std::vector<JsonValue>& events, const std::string& file) {
    for (const JsonValue& e : eventsOf(events, "missing")) {
        if (textOf(e, "file") == file) return true;
    }
    return false;
}

// The result points into `dump` and is good for as long as that lives; it is null when no node has
// the class. The dump must have a "nodes" member, as that is used unchecked.
const JsonValue* nodeOfClass(const JsonValue& dump, const std::string& className) {
    for (const JsonValue& node : dump.find("nodes")->array) {
        if (textOf(node, "class") == className) return &node;
    }
    return nullptr;
}

}  // namespace

// The content is made after the base fixture is set up and removed before it is taken down, so it
// exists only while the temporary directory and settings are in place.
class HeadlessRunTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        content = std::make_unique<TestContent>(kMusicButton);
    }
    void TearDown() override {
        content.reset();
        AppTest::TearDown();
    }
    /// Runs `script` headless on the test content; returns the exit status, events in `events`.
    int runScript(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--content", content->root(), "--script",
                                         writeFile("script.txt", script)};
        args.insert(args.end(), extra.begin(), extra.end());
        const int status = run(args);
        events = parseEventLines(out);
        return status;
    }

    std::unique_ptr<TestContent> content;
    std::vector<JsonValue> events;
};

// The music button is the one thing tapped, and it shows in three places: the volume drops from 1
// to 0, "sound_on" is logged as false, and the dump has the "off" picture. Checking the keys as a
// list also fixes their order.
TEST_F(HeadlessRunTest, TitleScenarioLogsSceneMusicSettingDumpAndMissingFiles) {
    ASSERT_EQ(runScript("wait 0.5\n"
                        "tap 40 40   # the music button\n"
                        "dump\n"
                        "end\n"),
              0)
        << err;
    ASSERT_FALSE(events.empty());

    const std::vector<JsonValue> scenes = eventsOf(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].keys(), (std::vector<std::string>{"t", "ev", "name", "fade", "language"}));
    EXPECT_EQ(textOf(scenes[0], "name"), "IntroScene");
    EXPECT_EQ(scenes[0].find("fade")->number, 0);
    EXPECT_EQ(scenes[0].find("t")->number, 0);

    const std::vector<JsonValue> music = eventsOf(events, "music");
    // Looks for the play event by its op, as volume changes are "music" events too.
    const auto play = std::find_if(music.begin(), music.end(),
                                   [](const JsonValue& e) { return textOf(e, "op") == "play"; });
    ASSERT_NE(play, music.end());
    EXPECT_EQ(play->keys(), (std::vector<std::string>{"t", "ev", "op", "file", "loop"}));
    EXPECT_EQ(textOf(*play, "file"), "sounds/intro/bgm.mp3");
    EXPECT_TRUE(play->find("loop")->boolean);

    std::vector<double> volumes;
    for (const JsonValue& e : music) {
        if (textOf(e, "op") == "volume") volumes.push_back(e.find("value")->number);
    }
    EXPECT_EQ(volumes, (std::vector<double>{1, 0})) << "full at start, silent after the tap";

    const std::vector<JsonValue> settings = eventsOf(events, "setting");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].keys(), (std::vector<std::string>{"t", "ev", "key", "value"}));
    EXPECT_EQ(textOf(settings[0], "key"), "sound_on");
    EXPECT_FALSE(settings[0].find("value")->boolean);
    // Half a second, then the press frame: the tap lands on the frame after.
    EXPECT_NEAR(settings[0].find("t")->number, 32.0 / 60, 0.0011);

    const std::vector<JsonValue> dumps = eventsOf(events, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    const JsonValue* layer = nodeOfClass(dumps[0], "IntroScene");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(textOf(*layer, "type"), "Layer");
    std::vector<std::string> files;
    for (const JsonValue& node : dumps[0].find("nodes")->array) {
        if (!textOf(node, "file").empty()) files.push_back(textOf(node, "file"));
    }
    // The background and most buttons have no picture in the content, yet their nodes still carry
    // the file name they asked for.
    for (const char* file : {"introscene/bg.png", "introscene/play_btn.png", "introscene/store_btn.png",
                             "introscene/music_off_btn.png"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;
    }

    // The music was logged as playing above even though its file is missing: the event records the
    // request.
    EXPECT_TRUE(hasMissing(events, "sounds/intro/bgm.mp3"));
    EXPECT_TRUE(hasMissing(events, "introscene/bg.png"));
    EXPECT_FALSE(hasMissing(events, "introscene/music_on_btn.png"));
    EXPECT_TRUE(eventsOf(events, "end").empty()) << "the script's end is not the app's";
}

// The script mixes waiting, touches, a drag and the back key to get events from different sources.
// Equal times are fine, as several events can fall in one frame.
TEST_F(HeadlessRunTest, EveryLineIsAnObjectStartingWithTimeAndKindAndTimeNeverGoesBack) {
    ASSERT_EQ(runScript("wait 0.2\ntap 40 40\ndrag 500 300 600 400 0.5\nback\n"), 0) << err;
    double last = 0;
    for (const JsonValue& e : events) {
        const std::vector<std::string> keys = e.keys();
        // Stops here on a short object, since the next lines index the first two keys.
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys[0], "t");
        EXPECT_EQ(keys[1], "ev");
        EXPECT_GE(e.find("t")->number, last);
        last = e.find("t")->number;
    }
}

// Looks at the raw text, because once parsed 1.400 and 1.4 are the same number.
TEST_F(HeadlessRunTest, TimeIsWrittenWithThreeDecimals) {
    ASSERT_EQ(runScript("wait 1.4\nbackground\n"), 0) << err;
    EXPECT_NE(out.find("{\"t\":1.400,\"ev\":\"music\",\"op\":\"pause\""), std::string::npos) << out;
    EXPECT_NE(out.find("{\"t\":0.000,\"ev\":\"scene\",\"name\":\"IntroScene\",\"fade\":0,\"language\":\"en\"}"),
              std::string::npos)
        << out;
}

// The pause comes at 0.1 and the resume a second later at 1.1, so a wait in the background still
// moves the clock. The times are written as exact thousandths, which allows the tight tolerance.
TEST_F(HeadlessRunTest, TimePassesInTheBackgroundWhileNothingMoves) {
    // A real track, so the music plays and comes back after the background.
    content->addSound("sounds/intro/bgm.mp3", 5);
    ASSERT_EQ(runScript("wait 0.1\nbackground\nwait 1\nforeground\nwait 0.1\ndump\n"), 0) << err;
    const std::vector<JsonValue> music = eventsOf(events, "music");
    std::vector<std::pair<std::string, double>> ops;
    for (const JsonValue& e : music) {
        if (textOf(e, "op") == "pause" || textOf(e, "op") == "resume")
            ops.emplace_back(textOf(e, "op"), e.find("t")->number);
    }
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].first, "pause");
    EXPECT_NEAR(ops[0].second, 0.1, 1e-9);
    EXPECT_EQ(ops[1].first, "resume");
    EXPECT_NEAR(ops[1].second, 1.1, 1e-9);
}

// The second "background" and the second "foreground" find the app already in that state and must
// not log another pause or resume.
TEST_F(HeadlessRunTest, BackgroundTwiceLeavesOnlyOnce) {
    content->addSound("sounds/intro/bgm.mp3", 5);
    ASSERT_EQ(runScript("background\nbackground\nforeground\nforeground\n"), 0) << err;
    int pauses = 0, resumes = 0;
    for (const JsonValue& e : eventsOf(events, "music")) {
        pauses += textOf(e, "op") == "pause";
        resumes += textOf(e, "op") == "resume";
    }
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

// The back key on the title quits the app, so the script stops there: the "wait" and "dump" after
// it do not run, "end" is the last event, and this still counts as a success.
TEST_F(HeadlessRunTest, BackOnTheTitleEndsTheAppAndTheRunWithExitZero) {
    ASSERT_EQ(runScript("wait 0.1\nback\nwait 2\ndump\n"), 0) << err;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(textOf(events.back(), "ev"), "end");
    EXPECT_EQ(events.back().keys(), (std::vector<std::string>{"t", "ev"}));
    EXPECT_TRUE(eventsOf(events, "dump").empty()) << "nothing runs after the app ended";
}

TEST_F(HeadlessRunTest, SceneOptionStartsInThatScreen) {
    ASSERT_EQ(runScript("dump\n", {"--scene", "IntroScene"}), 0) << err;
    ASSERT_EQ(eventsOf(events, "scene").size(), 1u);
    EXPECT_EQ(textOf(eventsOf(events, "scene")[0], "name"), "IntroScene");
}

// With --events the standard output must stay empty, so the test looks for the files themselves
// rather than at `events`.
TEST_F(HeadlessRunTest, EventsGoToTheFileGivenAndScreenshotsAreWritten) {
    const std::string eventsFile = tempDir + "/events.jsonl";
    const std::string picture = tempDir + "/shot.png";
    ASSERT_EQ(
        runScript("wait 0.1\nscreenshot " + picture + "\n", {"--events", eventsFile, "--size", "320x240"}), 0)
        << err;
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_TRUE(std::filesystem::exists(eventsFile));
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

// The directory does not exist, so saving fails. That costs a log line but neither the exit status
// nor the rest of the script, as the dump shows.
TEST_F(HeadlessRunTest, AnUnwritableScreenshotIsLoggedAndTheRunGoesOn) {
    ASSERT_EQ(runScript("screenshot " + tempDir + "/no/such/dir/shot.png\ndump\n"), 0) << err;
    EXPECT_TRUE(logged("shot.png"));
    EXPECT_EQ(eventsOf(events, "dump").size(), 1u);
}

TEST_F(HeadlessRunTest, PlayroomConfigDirOverridesTheConfigHome) {
    const std::string dir = tempDir + "/own-settings";
    setenv("PLAYROOM_CONFIG_DIR", dir.c_str(), 1);
    const int status = runScript("tap 40 40\n");
    // Unset before the assertion, which leaves the test when it fails; otherwise the variable
    // would leak into later tests.
    unsetenv("PLAYROOM_CONFIG_DIR");
    ASSERT_EQ(status, 0) << err;
    // The tap changes "sound_on", which gives the run a setting to write, and it has to land in
    // the given directory and not under the config home.
    EXPECT_TRUE(std::filesystem::exists(dir + "/settings.txt"));
    EXPECT_FALSE(std::filesystem::exists(tempDir + "/config/playroom/settings.txt"));
}

// The stored "sound_on=false" makes the first volume 0, and the tap raises it to 1. That change
// lasts for the run alone: the file must be the same to the byte afterwards, comment line
// included.
TEST_F(HeadlessRunTest, ARunStartsFromTheUsersSettingsAndLeavesThemAsTheyWere) {
    const std::string userFile = tempDir + "/config/playroom/settings.txt";
    std::filesystem::create_directories(tempDir + "/config/playroom");
    const std::string stored = "# playroom settings: one key=true|false a line\nsound_on=false\n";
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before the run reads it.
    std::ofstream(userFile) << stored;
    ASSERT_EQ(runScript("wait 0.5\ntap 40 40   # the music button: sound back on\n"), 0) << err;

    std::vector<double> volumes;
    for (const JsonValue& e : eventsOf(events, "music")) {
        if (textOf(e, "op") == "volume") volumes.push_back(e.find("value")->number);
    }
    EXPECT_EQ(volumes, (std::vector<double>{0, 1})) << "silent as the user left it, then on for this run";
    std::ifstream in(userFile);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, stored) << "the user's file is untouched";
    EXPECT_EQ(engine::Settings::instance().directory(), tempDir + "/config/playroom") << "and in use again after the run";
}

// The tap does change a setting, so a file would appear here if the run saved to the user's
// directory.
TEST_F(HeadlessRunTest, WithoutUserSettingsARunStartsFromTheDefaultsAndWritesNothingThere) {
    ASSERT_EQ(runScript("tap 40 40\n"), 0) << err;
    EXPECT_FALSE(std::filesystem::exists(tempDir + "/config/playroom/settings.txt"));
}
