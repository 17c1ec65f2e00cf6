/*
 * Tests the script language in two halves: parseScript turns text into commands or one error, and
 * runScript plays commands against a ScriptHost. Parsing is checked by two tables, one of lines
 * that must give exactly one command and one of scripts that must be refused with a message naming
 * the line. Running is checked with RecordingHost, which logs each call as a string, so a test
 * compares the whole sequence of touches, frames and other steps. Durations are written in seconds
 * but become whole frames during parsing, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "app/Script.h"

using engine::TouchPhase;
using engine::Vec2;
using Kind = ScriptCommand::Kind;

namespace {

// One accepted line and every field its command must have. An empty {} or "" and a 0 are checked
// too: a command must leave the fields it does not use at those values.
struct GoodLine {
    const char* name;
    const char* line;
    Kind kind;
    Vec2 from;
    Vec2 to;
    int frames;
    const char* file;
};

// Test names and failure messages show the case by name.
void PrintTo(const GoodLine& c, std::ostream* os) { *os << c.name; }

class ScriptGoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLines, ParseToOneCommand) {
    const GoodLine& c = GetParam();
    // The newline is added here, so the rows hold the bare line; the "windowsLineEnd" row thereby
    // ends in \r\n.
    const ScriptParse parse = parseScript(std::string(c.line) + "\n");
    ASSERT_EQ(parse.error, "");
    ASSERT_EQ(parse.commands.size(), 1u);
    const ScriptCommand& command = parse.commands[0];
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.from, c.from);
    EXPECT_EQ(command.to, c.to);
    EXPECT_EQ(command.frames, c.frames);
    EXPECT_EQ(command.file, c.file);
    // Lines count from 1, not 0.
    EXPECT_EQ(command.line, 1);
}

// Seconds are multiplied by 60 and rounded to the nearest frame: 1.5 gives 90, 0.01 gives 0.6 and
// so 1, 0.008 gives 0.48 and so 0. A wait may therefore last no frames at all. A # starts a
// comment even when it touches the word before it, and spaces, tabs and a trailing \r are ignored.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptGoodLines,
    ::testing::Values(
        GoodLine{"wait", "wait 1.5", Kind::Wait, {}, {}, 90, ""},
        GoodLine{"waitRoundsToFrames", "wait 0.01", Kind::Wait, {}, {}, 1, ""},
        GoodLine{"waitShorterThanHalfAFrame", "wait 0.008", Kind::Wait, {}, {}, 0, ""},
        GoodLine{"waitZero", "wait 0", Kind::Wait, {}, {}, 0, ""},
        GoodLine{"waitExponent", "wait 2e-1", Kind::Wait, {}, {}, 12, ""},
        GoodLine{"tap", "tap 40 40", Kind::Tap, {40, 40}, {}, 0, ""},
        GoodLine{"tapFractionsAndNegatives", "tap -1.5 767.25", Kind::Tap, {-1.5f, 767.25f}, {}, 0, ""},
        GoodLine{"down", "down 1 2", Kind::Down, {1, 2}, {}, 0, ""},
        GoodLine{"move", "move 3 4", Kind::Move, {3, 4}, {}, 0, ""},
        GoodLine{"up", "up 5 6", Kind::Up, {5, 6}, {}, 0, ""},
        GoodLine{"drag", "drag 10 20 110 220 0.5", Kind::Drag, {10, 20}, {110, 220}, 30, ""},
        GoodLine{"back", "back", Kind::Back, {}, {}, 0, ""},
        GoodLine{"background", "background", Kind::Background, {}, {}, 0, ""},
        GoodLine{"foreground", "foreground", Kind::Foreground, {}, {}, 0, ""},
        GoodLine{"screenshot", "screenshot out/title.png", Kind::Screenshot, {}, {}, 0, "out/title.png"},
        GoodLine{"dump", "dump", Kind::Dump, {}, {}, 0, ""}, GoodLine{"end", "end", Kind::End, {}, {}, 0, ""},
        GoodLine{"commentAfter", "tap 1 2 # the corner", Kind::Tap, {1, 2}, {}, 0, ""},
        GoodLine{"commentGluedOn", "back#now", Kind::Back, {}, {}, 0, ""},
        GoodLine{"spacesAndTabs", "  \twait\t 1  ", Kind::Wait, {}, {}, 60, ""},
        GoodLine{"windowsLineEnd", "dump\r", Kind::Dump, {}, {}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused script. Both lineAndText and problem are searched for inside the error, so the
// wording around them may change without breaking the row.
struct BadLine {
    const char* name;
    const char* script;
    const char* lineAndText;  // what the message must name
    const char* problem;
};

// Test names and failure messages show the case by name.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class ScriptBadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLines, StopTheWholeScriptNamingTheLine) {
    const BadLine& c = GetParam();
    const ScriptParse parse = parseScript(c.script);
    EXPECT_TRUE(parse.commands.empty()) << "nothing runs from a script with a bad line";
    EXPECT_NE(parse.error.find(c.lineAndText), std::string::npos) << parse.error;
    EXPECT_NE(parse.error.find(c.problem), std::string::npos) << parse.error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptBadLines,
    ::testing::Values(
        BadLine{"unknownCommand", "wait 1\njump 3\n", "line 2 (\"jump 3\")", "unknown command 'jump'"},
        BadLine{"commandsAreLowerCase", "TAP 1 2", "line 1", "unknown command 'TAP'"},
        BadLine{"notANumber", "tap 1 two", "line 1 (\"tap 1 two\")", "bad number 'two'"},
        BadLine{"trailingGarbage", "wait 1s", "line 1", "bad number '1s'"},
        BadLine{"notFinite", "tap nan 1", "line 1", "bad number 'nan'"},
        BadLine{"infinite", "wait inf", "line 1", "bad number 'inf'"},
        BadLine{"overflow", "tap 1e999 1", "line 1", "bad number '1e999'"},
        BadLine{"negativeWait", "wait -1", "line 1", "seconds must be"},
        BadLine{"hugeWait", "wait 1e7", "line 1", "seconds must be"},
        BadLine{"negativeDrag", "drag 0 0 1 1 -0.5", "line 1", "seconds must be"},
        BadLine{"tooFewArguments", "tap 1", "line 1 (\"tap 1\")", "tap takes 2 arguments (X Y), got 1"},
        BadLine{"tooManyArguments", "back now", "line 1", "back takes 0 arguments, got 1"},
        BadLine{"screenshotWithoutFile", "screenshot", "line 1", "screenshot takes 1 argument (FILE), got 0"},
        BadLine{"dragShort", "drag 1 2 3 4", "line 1", "takes 5 arguments"},
        BadLine{"fingerTooMany", "down 1 2 3 4", "line 1", "down takes 2 or 3 arguments (X Y [F]), got 4"},
        BadLine{"fingerNegative", "up 1 2 -1", "line 1", "the finger must be a whole number from 0 to 9"},
        BadLine{"fingerFraction", "move 1 2 0.5", "line 1", "the finger must be"},
        BadLine{"fingerOutOfRange", "down 1 2 10", "line 1", "the finger must be"},
        BadLine{"tapTakesNoFinger", "tap 1 2 1", "line 1", "tap takes 2 arguments (X Y), got 3"},
        BadLine{"afterCommentsAndBlanks", "# intro\n\n   \nwait 1 # ok\nwait x # bad\n",
                "line 5 (\"wait x # bad\")", "bad number 'x'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParse, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    const ScriptParse parse = parseScript("# a run\n\nwait 1\n   # more\ntap 1 2\n");
    ASSERT_EQ(parse.error, "");
    ASSERT_EQ(parse.commands.size(), 2u);
    EXPECT_EQ(parse.commands[0].line, 3);
    EXPECT_EQ(parse.commands[1].line, 5);
    EXPECT_TRUE(parseScript("").commands.empty());
}

// Records what a script does, as one string a step.
class RecordingHost : public ScriptHost {
public:
    void frame() override {
        steps.push_back("frame");
        // With endAfterFrames at -1 the counter, which starts at 0 and only rises, does not match,
        // so the app does not end by itself. The frame is logged before the check, so the ending
        // frame is part of the record.
        if (++frames == endAfterFrames) ended = true;
    }
    void touch(TouchPhase phase, int id, Vec2 p) override {
        // Indexed by the numeric value of the phase, so this list must follow the order of the
        // TouchPhase enum.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        std::ostringstream s;
        s << names[static_cast<int>(phase)] << " " << id << " " << p.x << " " << p.y;
        steps.push_back(s.str());
    }
    void backKey() override { steps.push_back("back"); }
    void enterBackground() override { steps.push_back("background"); }
    void enterForeground() override { steps.push_back("foreground"); }
    void screenshot(const std::string& file) override { steps.push_back("screenshot " + file); }
    void dump() override { steps.push_back("dump"); }
    bool appEnded() const override { return ended; }

    std::vector<std::string> steps;
    int frames = 0;
    int endAfterFrames = -1;
    bool ended = false;
};

// Drops both the parse error and the outcome: a script that does not parse shows up as an empty
// list of steps. Tests that need the outcome or the frame count create their own host.
std::vector<std::string> play(const std::string& script) {
    RecordingHost host;
    runScript(parseScript(script).commands, host);
    return host.steps;
}

using Steps = std::vector<std::string>;

// A frame follows the lift as well, so the next command starts on a fresh frame.
TEST(ScriptRun, TapIsDownAndUpOneFrameApart) {
    EXPECT_EQ(play("tap 40 30"), (Steps{"began 0 40 30", "frame", "ended 0 40 30", "frame"}));
}

TEST(ScriptRun, SingleTouchPhasesEachTakeOneFrame) {
    EXPECT_EQ(play("down 1 2\nmove 3 4\nup 5 6"),
              (Steps{"began 0 1 2", "frame", "moved 0 3 4", "frame", "ended 0 5 6", "frame"}));
}

// The last "up 7 8" names no finger and so acts on finger 0, although fingers 1 and 2 were used
// before it.
TEST(ScriptRun, TouchPhasesCanNameTheirFinger) {
    // Finger 1 holds while finger 2 taps; the lifts come in the other order.
    EXPECT_EQ(play("down 1 2 1\ndown 3 4 2\nmove 5 6 1\nup 3 4 2\nup 5 6 1\nup 7 8"),
              (Steps{"began 1 1 2", "frame", "began 2 3 4", "frame", "moved 1 5 6", "frame", "ended 2 3 4",
                     "frame", "ended 1 5 6", "frame", "ended 0 7 8", "frame"}));
}

// 0.05 seconds make 3 frames, so each move covers a third of the way: (10, 20), (20, 40), (30,
// 60). The lift then repeats the end point and gets a frame of its own, making 5 frames in all.
TEST(ScriptRun, DragMovesEveryFrameAlongTheLineAndEndsExactlyAtItsEnd) {
    EXPECT_EQ(play("drag 0 0 30 60 0.05"),
              (Steps{"began 0 0 0", "frame", "moved 0 10 20", "frame", "moved 0 20 40", "frame",
                     "moved 0 30 60", "frame", "ended 0 30 60", "frame"}));
}

// With 0 frames there is no move to divide the line into; the finger goes down at the start and
// lifts at the end point.
TEST(ScriptRun, DragOfNoTimeIsDownThenUp) {
    EXPECT_EQ(play("drag 0 0 30 60 0"), (Steps{"began 0 0 0", "frame", "ended 0 30 60", "frame"}));
}

// The first six frames are the wait, 0.1 * 60. Background, foreground, dump and screenshot follow
// with no frame between them; the closing frame belongs to the back key.
TEST(ScriptRun, WaitTicksItsFramesAndOtherCommandsNone) {
    const Steps steps = play("wait 0.1\nbackground\nforeground\ndump\nscreenshot a.png\nback");
    EXPECT_EQ(steps, (Steps{"frame", "frame", "frame", "frame", "frame", "frame", "background", "foreground",
                            "dump", "screenshot a.png", "back", "frame"}));
}

TEST(ScriptRun, EndStopsTheScript) {
    RecordingHost host;
    EXPECT_EQ(runScript(parseScript("dump\nend\ndump").commands, host), ScriptOutcome::EndCommand);
    EXPECT_EQ(host.steps, (Steps{"dump"}));
}

// The wait asks for 60 frames, but the host reports the end after its third. The script must
// notice this inside the wait rather than at the next command, so exactly 3 frames run and the
// dump is not reached.
TEST(ScriptRun, TheAppEndingStopsTheScriptMidWait) {
    RecordingHost host;
    host.endAfterFrames = 3;
    EXPECT_EQ(runScript(parseScript("wait 1\ndump").commands, host), ScriptOutcome::AppEnded);
    EXPECT_EQ(host.frames, 3);
    EXPECT_EQ(std::count(host.steps.begin(), host.steps.end(), "dump"), 0);
}

// Running out of commands has its own outcome, distinct from an end command and from the app
// ending.
TEST(ScriptRun, RunningOffTheEndFinishes) {
    RecordingHost host;
    EXPECT_EQ(runScript(parseScript("wait 0.05").commands, host), ScriptOutcome::Finished);
}

}  // namespace
