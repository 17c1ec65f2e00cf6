/*
 * Runs the random-input monkey against the app without a window and checks its report together
 * with the event log. Small screens made for these tests throw, damage the scene graph or record
 * fingers, so that each kind of outcome can be provoked on purpose. The fixture's monkey() does
 * the shared work: fresh settings, a fixed seed, launch, run and clean-up. The last test goes
 * through the command line instead and looks at exit status and printed text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "AppFixture.h"
#include "TestContent.h"
#include "app/HeadlessRunner.h"
#include "app/Launch.h"
#include "app/Monkey.h"
#include "engine/core/Director.h"
#include "engine/platform/Settings.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

const std::vector<TestPicture> kTitlePictures = {
    {"introscene/bg.png", 1024, 768},         {"introscene/play_btn.png", 240, 120},
    {"introscene/store_btn.png", 140, 184},   {"introscene/music_on_btn.png", 80, 80},
    {"introscene/music_off_btn.png", 80, 80},
};

// A screen whose touches throw, as a bug escaping a handler would.
class ThrowingScreen : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(ThrowingScreen)
    bool init() override {
        if (!ZelLayer::init()) return false;
        enableTouch();
        return true;
    }
    void touchesEnded(const TouchSet&) override { throw std::runtime_error("touch handler broke"); }
};
// Registering makes the screen reachable by its class name, both as the first screen of a monkey
// run and through --scene.
REGISTER_SCREEN(ThrowingScreen);

// A screen that corrupts a node's geometry on a touch.
class CorruptingScreen : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(CorruptingScreen)
    bool init() override {
        if (!ZelLayer::init()) return false;
        // The touch handler takes the front child, so there must be one before touches are
        // enabled.
        addChild(Node::create());
        enableTouch();
        return true;
    }
    void touchesEnded(const TouchSet&) override {
        getChildren().front()->setPosition(std::numeric_limits<float>::quiet_NaN(), 0);
    }
};
REGISTER_SCREEN(CorruptingScreen);

// A screen that watches how many fingers are down at once and which of two lifts first.
class FingerWatchingScreen : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(FingerWatchingScreen)
    bool init() override {
        if (!ZelLayer::init()) return false;
        enableTouch();
        return true;
    }
    void touchesBegan(const TouchSet& touches) override {
        for (const Touch& t : touches) held.insert(t.id);
        // The set holds each finger id once, so its size is the number of fingers down at this
        // moment.
        mostHeld = std::max(mostHeld, held.size());
    }
    void touchesEnded(const TouchSet& touches) override {
        for (const Touch& t : touches) {
            // Looks before erasing, while both fingers still count. If both lift in one call, the
            // first sets its flag and the second finds only one held, so a single flag is set. Id
            // 1 counts as the second finger's partner: its lift sets firstLiftedFirst, any other
            // id sets the other flag.
            if (held.size() == 2) (t.id == 1 ? firstLiftedFirst : secondLiftedFirst) = true;
            held.erase(t.id);
        }
    }
    // Static, so the test can read the results after the run without holding the screen itself.
    // Nothing resets them between runs.
    static inline std::set<int> held;
    static inline size_t mostHeld = 0;
    static inline bool firstLiftedFirst = false;
    static inline bool secondLiftedFirst = false;
};
REGISTER_SCREEN(FingerWatchingScreen);

int countOf(const std::vector<JsonValue>& events, const std::string& ev) {
    return static_cast<int>(eventsOf(events, ev).size());
}

}  // namespace

// Builds the test pictures after the base set-up and drops them before the base tear-down, so they
// live entirely inside the base fixture's lifetime.
class MonkeyTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        content = std::make_unique<TestContent>(kTitlePictures);
    }
    void TearDown() override {
        content.reset();
        AppTest::TearDown();
    }
    /// A monkey run of `n` events from a fresh install (no settings yet); its events in `log`.
    MonkeyReport monkey(long n, uint64_t seed, const std::string& firstScreen = "",
                        std::optional<bool> lock = std::nullopt) {
        Settings::instance().setDirectory(makeTempDir("playroom-monkey-settings"));
        // The same seed goes to the app here and to the Monkey below, so that neither side draws
        // from a changing one.
        applyFixedSeed(static_cast<long>(seed));
        std::ostringstream events;
        MonkeyReport report;
        {
            HeadlessSetup setup;
            setup.contentRoot = content->root();
            setup.firstScreen = firstScreen;
            setup.lock = lock;
            HeadlessRunner runner(setup, events);
            EXPECT_TRUE(runner.launch());
            report = Monkey(seed).run(runner, n);
            // Has to be asked while the runner still exists. True only if the app has not ended
            // and a scene is on show.
            stillRunning = !runner.appEnded() && Director::instance().getRunningScene();
        }
        // Removal comes first because the path is read back from Settings, and the next line
        // replaces it.
        removeTree(Settings::instance().directory());
        Settings::instance().setDirectory("");
        log = events.str();
        return report;
    }

    std::unique_ptr<TestContent> content;
    std::string log;
    bool stillRunning = false;
};

TEST_F(MonkeyTest, ShortRunKeepsTheAppRunningAndRelaunchesWhenBackEndsTheTitle) {
    const MonkeyReport report = monkey(300, 1);
    EXPECT_EQ(report.fault, "");
    EXPECT_EQ(report.events, 300);
    EXPECT_TRUE(stillRunning);
    EXPECT_GT(report.relaunches, 0) << "the back key on the title ends the app at least once in 300 events";

    const std::vector<JsonValue> events = parseEventLines(log);
    EXPECT_EQ(countOf(events, "end"), report.relaunches);
    int launches = 0;  // a launch starts the title without a fade
    for (const JsonValue& e : eventsOf(events, "scene")) {
        // Adds 1 for each title scene with a fade of 0. The name is tested first, so only title
        // events need to carry a fade; find() would return null without one.
        launches += textOf(e, "name") == "IntroScene" && e.find("fade")->number == 0;
    }
    // One launch by monkey() itself, plus one for each relaunch.
    EXPECT_EQ(launches, report.relaunches + 1);
    EXPECT_GT(countOf(events, "setting"), 0) << "taps aimed at nodes find the music button";
    const std::string summary = monkeySummary(report);
    // rfind with position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(summary.rfind("monkey: 300 events, scenes visited: ", 0), 0u) << summary;
    EXPECT_NE(summary.find("IntroScene (" + std::to_string(report.scenes.at("IntroScene")) + ")"),
              std::string::npos)
        << summary;
}

TEST_F(MonkeyTest, WithTheLockOnItNeverPassesTheParentsGate) {
    // The lock is the only setting that differs in kind from the short run; the larger count gives
    // the gate many chances to open.
    const MonkeyReport report = monkey(2000, 4, "", true);
    EXPECT_EQ(report.fault, "");
    EXPECT_GT(report.gatesOpened, 10) << "the back key on the title opens the gate again and again";
    EXPECT_EQ(report.gatesPassed, 0);
    EXPECT_EQ(report.relaunches, 0) << "it never quits";
    const std::vector<JsonValue> events = parseEventLines(log);
    EXPECT_EQ(countOf(events, "end"), 0);
    EXPECT_EQ(countOf(events, "url"), 0);
    EXPECT_EQ(countOf(events, "setting"), 0) << "the title's music button is the grown-ups' when locked";
    EXPECT_NE(monkeySummary(report).find(", gates opened: " + std::to_string(report.gatesOpened) + ", passed: 0"),
              std::string::npos);
}

TEST_F(MonkeyTest, AnExceptionFromTheAppIsAFaultNamingTheEvent) {
    const MonkeyReport report = monkey(100, 1, "ThrowingScreen");
    EXPECT_NE(report.fault.find("exception: touch handler broke"), std::string::npos) << report.fault;
    EXPECT_NE(report.fault.find("event "), std::string::npos) << report.fault;
    // The run stops at the fault and does not go on to use up its 100 events.
    EXPECT_LT(report.events, 100);
}

TEST_F(MonkeyTest, ASecondFingerComesDownWhileOneIsHeldAndEitherLiftsFirst) {
    const MonkeyReport report = monkey(400, 3, "FingerWatchingScreen");
    EXPECT_EQ(report.fault, "");
    // Exactly two: a second finger does join the first, but a third never does.
    EXPECT_EQ(FingerWatchingScreen::mostHeld, 2u);
    EXPECT_TRUE(FingerWatchingScreen::firstLiftedFirst);
    EXPECT_TRUE(FingerWatchingScreen::secondLiftedFirst);
    EXPECT_TRUE(FingerWatchingScreen::held.empty()) << "every finger lifted";
}

TEST_F(MonkeyTest, ABrokenSceneGraphIsAFault) {
    const MonkeyReport report = monkey(100, 1, "CorruptingScreen");
    EXPECT_NE(report.fault.find("not a number"), std::string::npos) << report.fault;
}

TEST_F(MonkeyTest, ProgramPrintsTheSummaryAndFailsOnAFault) {
    ASSERT_EQ(
        run({"--headless", "--content", content->root(), "--monkey", "50", "--events", tempDir + "/e.jsonl"}),
        0)
        << err;
    EXPECT_EQ(out.rfind("monkey: 50 events, scenes visited: ", 0), 0u) << out;

    // The same command on the throwing screen: a fault gives status 1 and goes to the error text.
    EXPECT_EQ(run({"--headless", "--content", content->root(), "--scene", "ThrowingScreen", "--monkey", "50",
                   "--events", tempDir + "/e.jsonl"}),
              1);
    EXPECT_NE(err.find("monkey fault"), std::string::npos) << err;
}
