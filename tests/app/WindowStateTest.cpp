// The window as the user left it, kept in the settings for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "app/Options.h"
#include "app/WindowState.h"
#include "engine/platform/Settings.h"

using engine::Settings;

namespace {

// Keeps only the options and drops any parse error, so a mistyped argument in a test would go
// unnoticed here.
Options commandLine(const std::vector<std::string>& args) { return parseOptions(args).options; }

}  // namespace

class WindowStateTest : public AppTest {};

TEST_F(WindowStateTest, AWindowLeftFullscreenOrResizedOpensSoAgainAfterARestart) {
    // With no saved window and no arguments the default applies: 1024x768, not fullscreen.
    const WindowState first = windowStateToOpen(commandLine({}));
    EXPECT_EQ(first.width, 1024);
    EXPECT_EQ(first.height, 768);
    EXPECT_FALSE(first.fullscreen);

    saveWindowState({1280, 900, true});
    Settings::instance().reload();  // as a new start reads the file
    const WindowState again = windowStateToOpen(commandLine({}));
    EXPECT_EQ(again.width, 1280);
    EXPECT_EQ(again.height, 900);
    EXPECT_TRUE(again.fullscreen);
    EXPECT_TRUE(Settings::instance().getBool("sound_on", true)) << "the sound setting is left alone";
}

// The saved state is fullscreen at first, so --size alone must switch that off, while --size with
// --fullscreen keeps both.
TEST_F(WindowStateTest, TheCommandLineWinsForOneRunAndChangesNothingSaved) {
    saveWindowState({1280, 900, true});
    const WindowState sized = windowStateToOpen(commandLine({"--size", "800x600"}));
    EXPECT_EQ(sized.width, 800);
    EXPECT_EQ(sized.height, 600);
    EXPECT_FALSE(sized.fullscreen) << "a size asked for is a window of that size";
    EXPECT_TRUE(windowStateToOpen(commandLine({"--size", "800x600", "--fullscreen"})).fullscreen);

    // Saved again as a plain window, so that fullscreen below can only come from the argument,
    // while the width still comes from the settings.
    saveWindowState({1280, 900, false});
    const WindowState full = windowStateToOpen(commandLine({"--fullscreen"}));
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(full.width, 1280) << "leaving fullscreen goes back to the saved window";
    // Reading the file again shows that the --fullscreen run did not write its choice back.
    Settings::instance().reload();
    EXPECT_FALSE(windowStateToOpen(commandLine({})).fullscreen);
}

// An unusable size falls back to 1024x768, but the fullscreen flag from the same file still
// counts.
TEST_F(WindowStateTest, ASavedSizeNoWindowCanHaveOpensTheDefault) {
    struct Case {
        const char* name;
        const char* lines;
    };
    const Case cases[] = {
        {"zero", "window_width=0\nwindow_height=768\n"},
        {"negative", "window_width=1024\nwindow_height=-40\n"},
        {"larger than any screen", "window_width=99999\nwindow_height=768\n"},
        {"a word where a number belongs", "window_width=true\nwindow_height=768\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = Settings::instance().directory();
        std::filesystem::create_directories(dir);
        // Written straight to the file, because these values stand for damaged settings. The
        // temporary stream closes at the end of the statement, so reload sees the full text.
        // sound_on is false here while the lookup below defaults to true, so reading false proves
        // that the line survived.
        std::ofstream(dir + "/settings.txt") << "sound_on=false\n" << c.lines << "window_fullscreen=true\n";
        Settings::instance().reload();
        const WindowState state = windowStateToOpen(commandLine({}));
        EXPECT_EQ(state.width, 1024);
        EXPECT_EQ(state.height, 768);
        EXPECT_TRUE(state.fullscreen) << "what could be read is kept";
        EXPECT_FALSE(Settings::instance().getBool("sound_on", true)) << "and nothing the user set is lost";
    }
}
