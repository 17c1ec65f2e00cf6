/*
 * Checks how a list of argument strings becomes an Options value or an error message, which
 * renderer a run ends up asking for, and what the usage text mentions. Two tables drive the
 * parsing: accepted command lines carry the complete Options they must give, refused ones carry a
 * piece of the message they must cause. Each table runs through one parameterised test, so a new
 * case is just a new row. The renderer test installs its own log sink, which is state shared by
 * the whole process, and clears it before it returns.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/Options.h"
#include "engine/core/Log.h"

namespace {

using Args = std::vector<std::string>;

// A command line that must be accepted, with its complete result. Fields a row does not mention
// keep their defaults in `expected`, so an option that also disturbs another compared field fails
// its case.
struct GoodCase {
    const char* name;
    Args args;
    Options expected;
};

// Test names and failure messages show the case by name.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

// Starts from a default Options and applies one change, so a row states only what differs. The
// parameter is a plain function pointer, so the lambdas in the table cannot capture anything.
Options with(void (*change)(Options&)) {
    Options o;
    change(o);
    return o;
}

class OptionsGood : public ::testing::TestWithParam<GoodCase> {};

// The error is asserted first, because comparing the fields of a refused command line would only
// add noise. Fields are compared one by one so that a failure names its field; a field added to
// Options needs its own line here before the table can notice it.
TEST_P(OptionsGood, Parse) {
    const OptionsResult r = parseOptions(GetParam().args);
    ASSERT_EQ(r.error, "");
    const Options& got = r.options;
    const Options& want = GetParam().expected;
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.fullscreen, want.fullscreen);
    EXPECT_EQ(got.stretch, want.stretch);
    EXPECT_EQ(got.verbose, want.verbose);
    EXPECT_EQ(got.parents, want.parents);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.sizeGiven, want.sizeGiven);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.scene, want.scene);
    EXPECT_EQ(got.script, want.script);
    EXPECT_EQ(got.events, want.events);
    EXPECT_EQ(got.contentRoot, want.contentRoot);
    EXPECT_EQ(got.monkeyEvents, want.monkeyEvents);
    EXPECT_EQ(got.monkeyDraws, want.monkeyDraws);
    EXPECT_EQ(got.renderer, want.renderer);
}

// The lambda at the end turns `name` into the last part of the test's name, so names must be
// unique within the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsGood,
    ::testing::Values(
        GoodCase{"nothing", {}, Options{}},
        GoodCase{"help", {"--help"}, with([](Options& o) { o.help = true; })},
        GoodCase{"shortHelp", {"-h"}, with([](Options& o) { o.help = true; })},
        GoodCase{"helpWinsOverMissingHeadless", {"--script", "s.txt", "--help"}, with([](Options& o) {
                     // --script without --headless is refused on its own (scriptNeedsHeadless
                     // below), but --help lifts that rule; the script name is still stored.
                     o.help = true, o.script = "s.txt";
                 })},
        GoodCase{"version", {"--version"}, with([](Options& o) { o.version = true; })},
        GoodCase{"verbose", {"--verbose"}, with([](Options& o) { o.verbose = true; })},
        GoodCase{"parents", {"--parents"}, with([](Options& o) { o.parents = true; })},
        GoodCase{"parentsHeadless", {"--headless", "--parents"}, with([](Options& o) {
                     // --parents is accepted with or without --headless, unlike --fullscreen,
                     // --stretch and --renderer, which are refused beside it.
                     o.headless = true, o.parents = true;
                 })},
        GoodCase{"size", {"--size", "800x600"}, with([](Options& o) {
                     o.width = 800, o.height = 600, o.sizeGiven = true;
                 })},
        GoodCase{"sizeWithEquals", {"--size=640X480"}, with([](Options& o) {
                     // A value may also be joined to its option by an equals sign, and a capital X
                     // separates the sides as well as a small one.
                     o.width = 640, o.height = 480, o.sizeGiven = true;
                 })},
        GoodCase{"oddSmallSize", {"--size", "1x1"}, with([](Options& o) {
                     // One is the smallest side accepted; sizeZero below tries 0.
                     o.width = 1, o.height = 1, o.sizeGiven = true;
                 })},
        GoodCase{"largestSize", {"--size", "8192x8192"}, with([](Options& o) {
                     // 8192 is the largest side accepted; sizeTooLarge below tries 8193.
                     o.width = 8192, o.height = 8192, o.sizeGiven = true;
                 })},
        GoodCase{"fullscreen", {"--fullscreen"}, with([](Options& o) { o.fullscreen = true; })},
        GoodCase{"stretchedFullscreen", {"--fullscreen", "--stretch"}, with([](Options& o) {
                     o.fullscreen = true, o.stretch = true;
                 })},
        GoodCase{
            "sceneOnDesktop", {"--scene", "IntroScene"}, with([](Options& o) { o.scene = "IntroScene"; })},
        GoodCase{
            "contentDir", {"--content", "/opt/pack"}, with([](Options& o) { o.contentRoot = "/opt/pack"; })},
        GoodCase{"seedOnDesktop", {"--seed", "-7"}, with([](Options& o) { o.seed = -7; })},
        GoodCase{"softwareRenderer", {"--renderer", "software"}, with([](Options& o) {
                     o.renderer = engine::RendererRequest::Software;
                 })},
        GoodCase{"glRenderer", {"--renderer=gl"}, with([](Options& o) {
                     o.renderer = engine::RendererRequest::Gl;
                 })},
        GoodCase{"headlessAll",
                 {"--headless", "--size", "320x240", "--seed", "42", "--scene", "IntroScene", "--script",
                  "a.txt", "--events", "e.jsonl", "--monkey", "300", "--no-draw"},
                 with([](Options& o) {
                     // The options that need --headless are given together here, along with ones
                     // that work without it, to show that they do not disturb each other.
                     // --no-draw is stored the other way round, as monkeyDraws = false.
                     o.headless = true, o.width = 320, o.height = 240, o.sizeGiven = true, o.seed = 42;
                     o.scene = "IntroScene";
                     o.script = "a.txt", o.events = "e.jsonl", o.monkeyEvents = 300, o.monkeyDraws = false;
                 })},
        GoodCase{"headlessAfterItsOptions", {"--monkey", "5", "--headless"}, with([](Options& o) {
                     // --monkey stands before the --headless it needs, so that need can only be
                     // judged once the whole list has been read.
                     o.headless = true, o.monkeyEvents = 5;
                 })},
        GoodCase{"lastValueWins", {"--size", "10x10", "--size", "20x30"}, with([](Options& o) {
                     // The second --size replaces both sides of the first: 10x10 and then 20x30
                     // gives 20 by 30.
                     o.width = 20, o.height = 30, o.sizeGiven = true;
                 })}),
    [](const auto& info) { return std::string(info.param.name); });

// A command line that must be refused. `message` may match anywhere in the error, so a row can pin
// the quoted value or just the option concerned.
struct BadCase {
    const char* name;
    Args args;
    const char* message;  // part of the error
};

// Test names and failure messages show the case by name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class OptionsBad : public ::testing::TestWithParam<BadCase> {};

// A command line accepted by mistake fails here as well: its error is empty, so the search for the
// message finds nothing.
TEST_P(OptionsBad, AreRefusedWithAMessage) {
    const OptionsResult r = parseOptions(GetParam().args);
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

// Several rows sit just past a rule: "10x10x" has text left over after a valid size, and the
// twenty-digit numbers do not fit in 64 bits, so they must be reported and not wrapped into some
// smaller value.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsBad,
    ::testing::Values(BadCase{"unknown", {"--fly"}, "unknown option '--fly'"},
                      BadCase{"positional", {"title"}, "unknown option 'title'"},
                      BadCase{"singleDash", {"-headless"}, "unknown option '-headless'"},
                      BadCase{"sizeMissing", {"--size"}, "--size needs a value"},
                      BadCase{"sizeNoX", {"--size", "1024"}, "bad --size '1024'"},
                      BadCase{"sizeZero", {"--size", "0x768"}, "bad --size"},
                      BadCase{"sizeNegative", {"--size", "-1x768"}, "bad --size"},
                      BadCase{"sizeTooLarge", {"--size", "8193x100"}, "bad --size"},
                      BadCase{"sizeFraction", {"--size", "10.5x10"}, "bad --size"},
                      BadCase{"sizeTrailing", {"--size", "10x10x"}, "bad --size"},
                      BadCase{"sizeEmptySide", {"--size", "x10"}, "bad --size"},
                      BadCase{"sizeHuge", {"--size", "99999999999999999999x1"}, "bad --size"},
                      BadCase{"seedWord", {"--seed", "abc"}, "bad --seed 'abc'"},
                      BadCase{"seedMissing", {"--seed"}, "--seed needs a number"},
                      BadCase{"seedOverflow", {"--seed", "99999999999999999999"}, "bad --seed"},
                      BadCase{"monkeyNegative", {"--headless", "--monkey", "-1"}, "bad --monkey '-1'"},
                      BadCase{"monkeyFraction", {"--headless", "--monkey", "2.5"}, "bad --monkey"},
                      BadCase{"sceneMissing", {"--scene"}, "--scene needs a value"},
                      BadCase{"sceneEmpty", {"--scene="}, "--scene needs a non-empty value"},
                      BadCase{"flagWithValue", {"--headless=yes"}, "--headless takes no value"},
                      BadCase{"parentsWithValue", {"--parents=1"}, "--parents takes no value"},
                      BadCase{"scriptNeedsHeadless", {"--script", "a.txt"}, "--script needs --headless"},
                      BadCase{"eventsNeedsHeadless", {"--events", "e.jsonl"}, "--events needs --headless"},
                      BadCase{"monkeyNeedsHeadless", {"--monkey", "10"}, "--monkey needs --headless"},
                      BadCase{"noDrawNeedsHeadless", {"--no-draw"}, "--no-draw needs --headless"},
                      BadCase{"fullscreenHeadless", {"--headless", "--fullscreen"}, "--fullscreen"},
                      BadCase{"stretchHeadless", {"--headless", "--stretch"}, "--stretch has no window"},
                      BadCase{"rendererUnknown", {"--renderer", "vulkan"}, "bad --renderer 'vulkan'"},
                      BadCase{"rendererMissing", {"--renderer"}, "--renderer needs a value"},
                      BadCase{"rendererHeadless", {"--headless", "--renderer=gl"}, "--renderer has no"}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line wins over the environment; a bad environment value is one log line and auto.
TEST(OptionsRenderer, CommandLineThenEnvironmentThenAuto) {
    using R = engine::RendererRequest;
    struct Case {
        // nullopt means the option was not given, which leaves the choice to the environment; Auto
        // means it was asked for by name, which does not. With "software" in the environment the
        // first gives Software and the second stays Auto.
        std::optional<R> commandLine;
        const char* environment;
        R request;
        // Where the choice came from: the option, the environment variable, or "auto" when neither
        // gave a usable value.
        const char* askedBy;
        bool logged;
    };
    const Case cases[] = {
        {std::nullopt, nullptr, R::Auto, "auto", false},
        {std::nullopt, "", R::Auto, "auto", false},
        {std::nullopt, "software", R::Software, "PLAYROOM_RENDERER", false},
        {std::nullopt, "GL", R::Gl, "PLAYROOM_RENDERER", false},
        {std::nullopt, "fast", R::Auto, "auto", true},
        {R::Gl, "software", R::Gl, "--renderer", false},
        {R::Auto, "software", R::Auto, "--renderer", false},
    };
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, so it must be removed before this function returns.
    // The checks in the loop are EXPECT and not ASSERT, so a failing case still reaches the reset.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    for (const Case& c : cases) {
        // Labels failures with the environment value, as all rows share one loop. Three rows have
        // "software", so for those the expected values tell which one failed.
        SCOPED_TRACE(c.environment ? c.environment : "(unset)");
        // Emptied for each row, so that the count below covers this row's call alone.
        lines.clear();
        Options options;
        options.renderer = c.commandLine;
        const auto [request, askedBy] = rendererAsked(options, c.environment);
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(askedBy, c.askedBy);
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
    }
    // Without this, a later log line in the same process would be pushed into a vector that no
    // longer exists.
    engine::setLogSink({});
}

TEST(OptionsUsage, NamesEveryOptionAndScriptCommand) {
    const std::string usage = usageText();
    for (const char* word : {"--size",
                             "--fullscreen",
                             "--scene",
                             "--seed",
                             "--content",
                             "--headless",
                             "--script",
                             "--events",
                             "--monkey",
                             "--no-draw",
                             "--help",
                             "--verbose",
                             "--version",
                             "--renderer",
                             "--parents",
                             "wait S",
                             "tap X Y",
                             "drag X1 Y1 X2 Y2 S",
                             "back",
                             "background",
                             "foreground",
                             "screenshot FILE",
                             "dump",
                             "end"}) {
        // EXPECT keeps the loop going, so one run lists all the missing words. The words are
        // matched exactly, placeholders included, so rewording "wait S" in the usage text means
        // changing it here too.
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

}  // namespace
