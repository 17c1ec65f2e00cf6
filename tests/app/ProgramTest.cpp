/*
 * Runs the whole program inside the test process and checks what a user would see: exit status,
 * standard output and error text. A table covers the runs that end early, with 0 for help and
 * version and 2 for a refused command line. The other tests use script files and temporary folders
 * to check script errors, log levels, the default run and odd frame sizes. State that outlives one
 * run, such as the environment and log level, is put back by the test that changes it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <ostream>

#include "AppFixture.h"
#include "engine/core/Log.h"
#include "shell/NativeEntry.h"
#include "shell/ScreenRegistry.h"

namespace {

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* stdoutHas;  // "" = stdout must be empty
    const char* stderrHas;  // "" = stderr must be empty
};

// Test names and failure messages show the case by name.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// AppTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ProgramExit : public AppTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ProgramExit, StatusAndMessages) {
    const ExitCase& c = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
        if (a == "$TMP") a = tempDir;
    }
    EXPECT_EQ(run(args), c.status) << err;
    // An empty expectation is checked as strictly as a filled one: help must leave the error text
    // empty, and a refusal must print nothing to standard output.
    if (*c.stdoutHas) {
        EXPECT_NE(out.find(c.stdoutHas), std::string::npos) << out;
    } else {
        EXPECT_EQ(out, "");
    }
    if (*c.stderrHas) {
        EXPECT_NE(err.find(c.stderrHas), std::string::npos) << err;
    } else {
        EXPECT_EQ(err, "");
    }
}

// The version text is joined from neighbouring literals, so PLAYROOM_VERSION must be a string
// literal. An unknown screen is tried both with and without --headless, and is refused with status
// 2 either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramExit,
    ::testing::Values(
        ExitCase{"help", {"--help"}, 0, "Usage: playroom", ""},
        ExitCase{"version", {"--version"}, 0, "playroom " PLAYROOM_VERSION "\n", ""},
        ExitCase{
            "unknownOptionPointsToHelp", {"--fly"}, 2, "", "unknown option '--fly'\nTry 'playroom --help'."},
        ExitCase{"badValue", {"--headless", "--size", "0x0"}, 2, "", "bad --size '0x0'"},
        ExitCase{"unknownScreenListsTheKnownOnes",
                 {"--headless", "--scene", "Nowhere"},
                 2,
                 "",
                 "no screen named 'Nowhere'; known screens: "},
        ExitCase{"knownScreensIncludeTheTitle", {"--scene", "Nowhere"}, 2, "", "IntroScene"},
        ExitCase{
            "missingScript", {"--headless", "--script", "$TMP/none.txt"}, 2, "", "cannot read the script"},
        ExitCase{
            "missingContentDir", {"--headless", "--content", "$TMP/none"}, 2, "", "no content directory"},
        ExitCase{"unwritableEvents",
                 {"--headless", "--events", "$TMP/no/such/dir/e.jsonl"},
                 2,
                 "",
                 "cannot write the events"}),
    [](const auto& info) { return std::string(info.param.name); });

class ProgramTest : public AppTest {};

TEST_F(ProgramTest, ABadScriptLineStopsTheRunBeforeAnythingHappens) {
    // The first two lines are valid and the third is not, so a program that ran lines as it read
    // them would already have printed events.
    const std::string script = writeFile("bad.txt", "wait 1\ntap 1 2\nhop 3\n");
    EXPECT_EQ(run({"--headless", "--content", tempDir, "--script", script}), 2);
    EXPECT_NE(err.find("line 3 (\"hop 3\"): unknown command 'hop'"), std::string::npos) << err;
    EXPECT_EQ(out, "") << "no events: the app never started";
}

TEST_F(ProgramTest, ABadCommandLineIsOneLineAndAPointerToTheHelp) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--fly"}, {"--size", "huge"}, {"--seed"}}) {
        EXPECT_EQ(run(args), 2) << args[0];
        EXPECT_EQ(out, "") << args[0];
        ASSERT_EQ(err.rfind("playroom: ", 0), 0u) << err;
        // Two line ends: one for the message itself and one for the pointer to the help.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_TRUE(err.ends_with("\nTry 'playroom --help'.\n")) << err;
    }
}

TEST_F(ProgramTest, HelpListsEveryScreenTheSceneOptionAccepts) {
    ASSERT_EQ(run({"--help"}), 0);
    const std::vector<std::string> names = ScreenRegistry::names();
    // Without this an empty registry would let the loop pass without checking anything.
    ASSERT_FALSE(names.empty());
    // The leading space keeps a name from matching as the tail of a longer one.
    for (const std::string& name : names) EXPECT_NE(out.find(" " + name), std::string::npos) << name;
}

// The title's steps are debug lines; an empty content folder makes every picture a warning.
TEST_F(ProgramTest, DebugLinesPrintOnlyWhenAskedWarningsAlways) {
    struct Case {
        const char* name;
        std::vector<std::string> extraArgs;
        const char* environment;  // PLAYROOM_LOG, nullptr = unset
        bool debugPrinted;
    };
    const Case cases[] = {
        {"quietByDefault", {}, nullptr, false},
        {"verboseOption", {"--verbose"}, nullptr, true},
        {"environment", {}, "debug", true},
        {"environmentAnyCase", {}, "DEBUG", true},
        {"unknownEnvironmentValue", {}, "chatty", false},
    };
    const std::string script = writeFile("s.txt", "wait 0.5\n");
    for (const Case& c : cases) {
        if (c.environment) {
            setenv("PLAYROOM_LOG", c.environment, 1);
        } else {
            // Clears a value left by the previous case or set in the shell that started the tests.
            unsetenv("PLAYROOM_LOG");
        }
        std::vector<std::string> args = {"--headless", "--content", tempDir, "--script", script};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        // The lines are looked for in the captured standard error, so the log sink is emptied
        // before each run.
        engine::setLogSink({});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(args), 0) << c.name << err;
        // Ends the capture, which has to happen before the next case starts another one.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.find("enable Touch") != std::string::npos, c.debugPrinted) << c.name << printed;
        EXPECT_EQ(printed.find("Intro content size: ") != std::string::npos, c.debugPrinted) << c.name;
        EXPECT_NE(printed.find("missing picture: introscene/bg.png"), std::string::npos) << c.name << printed;
        // All five cases launch the app in this one process, so each leaves it ready for the next
        // launch.
        playroom_resetForRelaunch();
    }
    unsetenv("PLAYROOM_LOG");
    // The --verbose and environment cases change the printed level for the whole process; this
    // keeps debug lines out of later tests.
    engine::setPrintedLogLevel(engine::LogLevel::Warning);
}

TEST_F(ProgramTest, WithoutAScriptTheAppStartsAndTheRunEnds) {
    EXPECT_EQ(run({"--headless", "--content", tempDir, "--size", "640x480"}), 0) << err;
    // With no --events option the events arrive on standard output.
    const std::vector<JsonValue> scenes = eventsOf(parseEventLines(out), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(textOf(scenes[0], "name"), "IntroScene");
}

TEST_F(ProgramTest, OddFrameSizesRunWithoutTrouble) {
    const std::string script =
        writeFile("s.txt", "tap 1023 767\ndrag 0 0 1024 768 0.2\nscreenshot " + tempDir + "/odd.png\ndump\n");
    for (const char* size : {"1x1", "3x1000", "1000x3"}) {
        EXPECT_EQ(run({"--headless", "--content", tempDir, "--size", size, "--script", script}), 0)
            << size << err;
        // The dump is the last line of the script, so its single event shows that the tap, drag
        // and screenshot before it were got through.
        EXPECT_EQ(eventsOf(parseEventLines(out), "dump").size(), 1u) << size;
    }
}

}  // namespace
