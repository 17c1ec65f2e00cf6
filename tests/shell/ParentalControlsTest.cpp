// The parents' gate, panel and play-time limit over a running app: the gate's ways to pass and
// close, the screen held still under it, the panel's settings across restarts and a broken
// settings file, and the play time counted only in the foreground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Application.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/Settings.h"
#include "shell/Language.h"
#include "shell/NativeEntry.h"
#include "shell/ParentalControls.h"
#include "shell/RestScreen.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

using namespace engine;
using Button = ParentsPanel::Button;

namespace {

// A screen that moves, counts its timer and plays music, to see it held and let go.
class HeldProbe : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(HeldProbe)
    bool init() override {
        if (!ZelLayer::init()) return false;
        mover = Node::create();
        addChild(mover);
        // Moves one unit a second, so for its first 100 s a held screen shows as a position that
        // stays put and a running one as a position that grows.
        mover->runAction(MoveBy::create(100, {100, 0}));
        schedule([this](float) { ++ticks; }, "count", 0);
        // The song loops, so in a test that runs for minutes silence means the music was stopped
        // or paused, not that it came to its end.
        AudioEngine::instance().playBackgroundMusic("sounds/test/song.wav", true);
        // Touches and keys are both switched on so that any that slip past an overlay are counted
        // here. Without this the counters would stay at 0 whatever the gate did.
        enableTouch();
        setKeypadEnabled(true);
        return true;
    }
    void touchesEnded(const TouchSet&) override { ++touchesSeen; }
    void keyBackClicked() override { ++backKeys; }

    Ptr<Node> mover;
    int ticks = 0;
    int touchesSeen = 0;
    int backKeys = 0;
};
// Registered by name because launch() names it as the first screen and the language test creates
// it through ScreenRegistry.
REGISTER_SCREEN(HeldProbe);

/// Every label in `node`'s tree.
std::vector<const Label*> labelsUnder(const Node* node) {
    std::vector<const Label*> labels;
    // The node itself is checked before its children, so the labels come out in tree order. The
    // pointers are borrowed and hold only as long as the tree does.
    if (const auto* label = dynamic_cast<const Label*>(node)) labels.push_back(label);
    for (const auto& child : node->getChildren()) {
        const std::vector<const Label*> below = labelsUnder(child.get());
        labels.insert(labels.end(), below.begin(), below.end());
    }
    return labels;
}

// The comparison by value lets a test compare the whole event list at once, which checks the
// number and the order of the events and not just that one of them happened.
struct GateEvent {
    std::string op, reason;
    bool operator==(const GateEvent&) const = default;
};
void PrintTo(const GateEvent& e, std::ostream* os) { *os << e.op << " for " << e.reason; }

}  // namespace

// Runs the app around HeldProbe and records each gate event in gateEvents. A test usually calls
// launch(), asks for something through ParentalControls, and then taps the gate or panel that
// appears. The helpers that use controls() need a launch first.
class ParentalControlsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        content->addSound("sounds/test/song.wav", 30);
        setGateListener([this](const char* op, const char* what) { gateEvents.push_back({op, what}); });
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture, so it has to go before the fixture does.
        // The calendar, first screen, lock and ability to end are process-wide as well and would
        // otherwise reach the next test; a lock of -1 makes the stored setting count again.
        setGateListener({});
        setCalendar(nullptr);
        playroom_resetForRelaunch();
        playroom_setFirstScreen("IntroScene");
        playroom_setLockForThisRun(-1);
        playroom_setCanEnd(true);
        ScreenTest::TearDown();
    }
    /// Starts the app in the probe screen, as a new process would; lock 1 on, 0 off, -1 stored.
    void launch(int lock = 1) {
        // The order matters: the reset comes first, then the first screen and the lock are set,
        // and only then does playroom_nativeInit start the app with them.
        playroom_resetForRelaunch();
        playroom_setFirstScreen("HeldProbe");
        playroom_setLockForThisRun(lock);
        // Dropping the values in memory makes each launch see only what reached the disk. Restart
        // tests prove by this that something was saved, and a setInt before launch() counts only
        // because the setter writes it out.
        Settings::instance().reload();
        playroom_nativeInit(1024, 768);
        // One frame lets the first screen start running, so that probe() finds it.
        frames(1);
    }
    ParentalControls& controls() const { return *ParentalControls::current(); }
    // An overlay does not take the running layer's place, so this still reaches the screen under
    // an open gate, panel or rest screen. The cast would give null for a screen of another class.
    HeldProbe& probe() const { return *dynamic_cast<HeldProbe*>(runningLayer()); }
    // A gate is handed the order of its keys when it is made, so the place of a digit must be
    // asked of the gate that is open now.
    void tapDigit(int digit) { tap(controls().gate()->keyCentre(digit)); }
    void passGate() {
        ASSERT_TRUE(controls().gate());
        // The digits are copied because the last right tap closes the gate, and the loop must not
        // read from it after that.
        const ParentsGate::Digits digits = controls().gate()->digits();
        for (int d : digits) tapDigit(d);
    }
    /// Opens the panel through the gate.
    void openPanel() {
        // This shows a gate even with the lock off: tests that launch with 0 use this helper too.
        // The lock only decides about requests made through whenAllowed.
        ParentalControls::openPanelThroughGate();
        passGate();
        ASSERT_TRUE(controls().panel());
    }
    void pressPanel(Button button) { tap(ParentsPanel::buttonCentre(button)); }
    /// Opens a gate in front of a link and taps a wrong key.
    void answerWrong() {
        ParentalControls::whenAllowed(GateFor::Link, [] {});
        ASSERT_TRUE(controls().gate());
        // The formula gives a key that exists and is never the right one: 1 becomes 2, 8 becomes
        // 9, and 9 wraps round to 1. One such tap is enough to close the gate.
        tapDigit(controls().gate()->digits()[0] % 9 + 1);
        ASSERT_EQ(controls().gate(), nullptr);
    }
    /// Turns the calendar to `today`.
    void setToday(Date today) { setCalendar(std::make_unique<FixedCalendar>(today)); }
    std::string panelText(Button button) const { return controls().panel()->text(button); }
    /// The text on `button` as it is drawn, in the language on.
    std::string drawn(Button button) const {
        // The label is found by its English text, which it keeps in any language, and the drawn
        // text is returned. A missing row gives "(no label)", so the comparison fails with a
        // readable message.
        for (const Label* label : labelsUnder(controls().panel())) {
            if (label->getString() == panelText(button)) return label->getShownString();
        }
        return "(no label)";
    }
    void enterBackground() { Application::instance()->applicationDidEnterBackground(); }
    void enterForeground() { Application::instance()->applicationWillEnterForeground(); }

    std::vector<GateEvent> gateEvents;
};

// --- the gate ---------------------------------------------------------------------------------

class ParentsGatePath;
// What a grown-up sees of an open gate: the digits asked for and where each key is.
struct GateView {
    ParentsGate::Digits digits;
    // The digit itself is the index, so slot 0 stays empty: the keys run from 1 to 9.
    std::array<Vec2, 10> key;  // by digit
    Vec2 at(int digit) const { return key[static_cast<size_t>(digit)]; }
};
// One way of handling the open gate and whether it should let the request through. The act takes
// the test by reference, so the forward declaration above is enough at this point.
struct GatePath {
    const char* name;
    std::function<void(ParentsGatePath&, const GateView&)> act;
    bool passes;
};
void PrintTo(const GatePath& c, std::ostream* os) { *os << c.name; }

// The using lines make the fixture's helpers public, because the acts are lambdas outside the
// class and could not call protected members.
class ParentsGatePath : public ParentalControlsTest, public ::testing::WithParamInterface<GatePath> {
public:
    using ParentalControlsTest::backKey;
    using ParentalControlsTest::seconds;
    using ParentalControlsTest::tap;
    using ParentalControlsTest::touch;
};

TEST_P(ParentsGatePath, PassesOnlyOnTheRightTapsAndResumesTheScreenWhereItWas) {
    launch();
    bool ran = false;
    ParentalControls::whenAllowed(GateFor::Quit, [&] { ran = true; });
    ASSERT_TRUE(controls().gate());
    EXPECT_FALSE(ran) << "the request waits for the gate";
    // Position and ticks are noted while the gate is already open. The 30 frames below must leave
    // both as they are, and the last check measures the screen's progress from the same position.
    const float x = probe().mover->getPositionX();
    const int ticks = probe().ticks;

    // The view copies everything an act needs, since a passing or failing tap takes the gate away
    // and the act could no longer ask it.
    GateView view{controls().gate()->digits(), {}};
    for (int d = 1; d <= 9; ++d) view.key[static_cast<size_t>(d)] = controls().gate()->keyCentre(d);
    frames(30);
    EXPECT_EQ(probe().mover->getPositionX(), x) << "the screen's actions stand still under the gate";
    EXPECT_EQ(probe().ticks, ticks) << "and so do its timers";
    EXPECT_FALSE(AudioEngine::instance().isBackgroundMusicPlaying()) << "and its music";

    GetParam().act(*this, view);
    EXPECT_EQ(probe().touchesSeen, 0) << "every touch is the gate's, the last one too";
    EXPECT_EQ(probe().backKeys, 0);

    EXPECT_EQ(ran, GetParam().passes);
    EXPECT_EQ(controls().gate(), nullptr);
    EXPECT_EQ(Director::instance().getOverlay(), nullptr);
    // The list must hold exactly two events. A wrong digit, a tap beside the keys, a second
    // finger, the close button, the back key and the timeout all end as the same "closed".
    EXPECT_EQ(gateEvents,
              (std::vector<GateEvent>{{"open", "quit"}, {GetParam().passes ? "passed" : "closed", "quit"}}));
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying()) << "the music goes on after the gate";
    frames(2);
    EXPECT_GT(probe().mover->getPositionX(), x) << "the screen runs again from where it stood";
}

INSTANTIATE_TEST_SUITE_P(
    Gate, ParentsGatePath,
    ::testing::Values(
        GatePath{"RightDigits",
                 [](ParentsGatePath& test, const GateView& g) {
                     for (int d : g.digits) test.tap(g.at(d));
                 },
                 true},
        GatePath{"WrongSecondDigit",
                 [](ParentsGatePath& test, const GateView& g) {
                     test.tap(g.at(g.digits[0]));
                     test.tap(g.at(g.digits[1] % 9 + 1));
                 },
                 false},
        GatePath{"TapBesideTheKeys",
                 [](ParentsGatePath& test, const GateView& g) {
                     test.tap({100, 100});
                 },
                 false},
        GatePath{"SecondFinger",
                 [](ParentsGatePath& test, const GateView& g) {
                     // Both fingers press the right keys in the right order, yet the gate must
                     // close, because the second comes down while the first is still on the
                     // screen.
                     test.touch(TouchPhase::Began, g.at(g.digits[0]), 1);
                     test.touch(TouchPhase::Began, g.at(g.digits[1]), 2);
                     test.touch(TouchPhase::Ended, g.at(g.digits[0]), 1);
                     test.touch(TouchPhase::Ended, g.at(g.digits[1]), 2);
                 },
                 false},
        GatePath{"CloseButton",
                 [](ParentsGatePath& test, const GateView&) { test.tap(ParentsGate::closeCentre()); }, false},
        GatePath{"BackKey", [](ParentsGatePath& test, const GateView&) { test.backKey(); }, false},
        GatePath{"FifteenSecondsWithoutATap",
                 [](ParentsGatePath& test, const GateView&) { test.seconds(ParentsGate::kTimeoutSeconds); },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParentalControlsTest, EachTapStartsTheFifteenSecondsAgain) {
    launch();
    ParentalControls::whenAllowed(GateFor::Link, [] {});
    const ParentsGate::Digits digits = controls().gate()->digits();
    // The tap at 10 s moves the limit from 15 s to 25 s after opening. The gate is therefore still
    // there at 20 s and gone at 25 s.
    seconds(10);
    tapDigit(digits[0]);
    seconds(10);
    ASSERT_TRUE(controls().gate()) << "20 s open, but never 15 s without a tap";
    seconds(5);
    EXPECT_EQ(controls().gate(), nullptr);
}

TEST_F(ParentalControlsTest, AFingerDownBeforeTheGateLiftsOnNothing) {
    launch();
    // This finger goes down while the screen still has the touches, so its end arrives after the
    // gate has taken them over.
    touch(TouchPhase::Began, {512, 384});
    ParentalControls::whenAllowed(GateFor::Quit, [] {});
    frames(1);
    const ParentsGate::Digits digits = controls().gate()->digits();
    // Lifting the finger over a key is neither the screen's tap nor the gate's.
    touch(TouchPhase::Ended, controls().gate()->keyCentre(digits[0]));
    EXPECT_EQ(probe().touchesSeen, 0);
    ASSERT_TRUE(controls().gate());
    // All three digits are tapped from the first one on. Had the stray lift counted as the first
    // digit, this tap of it would stand in second place and the sequence would be off.
    for (int d : digits) tapDigit(d);
    EXPECT_EQ(gateEvents.back(), (GateEvent{"passed", "quit"}));
}

TEST_F(ParentalControlsTest, WithTheLockOffRequestsRunAtOnceAndASecondGateRequestIsDropped) {
    launch(0);
    int ran = 0;
    ParentalControls::whenAllowed(GateFor::Quit, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Director::instance().getOverlay(), nullptr);
    EXPECT_TRUE(gateEvents.empty());

    launch(1);
    ParentalControls::whenAllowed(GateFor::Quit, [&] { ++ran; });
    ParentalControls::whenAllowed(GateFor::Link, [&] { ran += 10; });
    passGate();
    // One run comes from the unlocked half and one from the gate just passed. The link request
    // would have added 10, so 12 would show that it had been kept and run too.
    EXPECT_EQ(ran, 2) << "only the first request went through";
    EXPECT_EQ(gateEvents, (std::vector<GateEvent>{{"open", "quit"}, {"passed", "quit"}}));
}

TEST_F(ParentalControlsTest, MusicPausedInTheBackgroundUnderTheGateWaitsForTheGate) {
    launch();
    enterBackground();
    // The gate opens while the music is already paused by the background. Returning to the
    // foreground would normally resume it, so the two reasons for silence must be kept apart: only
    // closing the gate may end the second one.
    ParentalControls::whenAllowed(GateFor::Quit, [] {});
    enterForeground();
    EXPECT_FALSE(AudioEngine::instance().isBackgroundMusicPlaying()) << "no music under the gate";
    backKey();
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
}

// --- the panel ---------------------------------------------------------------------------------

TEST_F(ParentalControlsTest, PanelChoicesTakeEffectAtOnceAndSurviveARestart) {
    // The lock is taken from the settings here, so the panel's own choice is what the relaunch
    // below has to find.
    launch(-1);
    openPanel();
    EXPECT_EQ(panelText(Button::Lock), "Lock: off");
    EXPECT_EQ(panelText(Button::Music), "Music: on");
    EXPECT_EQ(panelText(Button::Volume), "Voices and sounds: 100%");
    EXPECT_EQ(panelText(Button::PlayTime), "Play time: no limit");

    pressPanel(Button::Lock);
    pressPanel(Button::Music);
    // Each press moves a row on by one state and the rows start again after the last. Two presses
    // thus lead from 100% to 25%, and two on the play time from no limit over 10 to 20 minutes.
    pressPanel(Button::Volume);
    pressPanel(Button::Volume);
    pressPanel(Button::PlayTime);
    pressPanel(Button::PlayTime);
    EXPECT_TRUE(controls().locked());
    EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(AudioEngine::instance().getEffectsVolume(), 0.25f);
    EXPECT_EQ(panelText(Button::Volume), "Voices and sounds: 25%");
    EXPECT_EQ(panelText(Button::PlayTime), "Play time: 20 minutes");
    pressPanel(Button::Close);
    EXPECT_EQ(controls().panel(), nullptr);
    EXPECT_EQ(Director::instance().getOverlay(), nullptr);
    EXPECT_EQ(gateEvents.back(), (GateEvent{"panel-closed", "button"}));

    // The engine would otherwise still hold the volume of 0.25 from the first run, and the check
    // after the launch would not show that it was read from the settings.
    AudioEngine::instance().reset();
    launch(-1);
    EXPECT_TRUE(controls().locked());
    EXPECT_EQ(AudioEngine::instance().getEffectsVolume(), 0.25f) << "applied at start";
    openPanel();
    EXPECT_EQ(panelText(Button::Lock), "Lock: on");
    EXPECT_EQ(panelText(Button::Music), "Music: off");
    EXPECT_EQ(panelText(Button::PlayTime), "Play time: 20 minutes");
    // The music row writes the same setting as the title's music button. The default given here is
    // true, so a missing value would fail.
    EXPECT_FALSE(Settings::instance().getBool("sound_on", true)) << "the title's own setting";
    pressPanel(Button::Quit);
    EXPECT_TRUE(Director::instance().hasEnded());
}

TEST_F(ParentalControlsTest, WhereTheAppCannotEndThePanelHasNoQuitButton) {
    playroom_setCanEnd(false);
    launch(1);
    openPanel();
    EXPECT_FALSE(controls().panel()->shows(Button::Quit));
    EXPECT_TRUE(controls().panel()->shows(Button::Close));
    // buttonCentre needs no panel object and gives the place even of a button that is not shown,
    // so the tap lands exactly where the button would have been.
    pressPanel(Button::Quit);
    frames(1);
    EXPECT_FALSE(Director::instance().hasEnded());
    EXPECT_TRUE(controls().panel()) << "a tap where the button would be does nothing";
    pressPanel(Button::Close);
    EXPECT_EQ(controls().panel(), nullptr);
}

TEST_F(ParentalControlsTest, TheLanguageRowCyclesTheSettingForTheNextScreenAndKeepsTheRest) {
    // Any setting other than the language would do: it is stored first so that the end of the test
    // can show that saving the language left it alone.
    Settings::instance().setBool("sound_on", false);
    // A language set for the run would outrank the stored setting, and the panel's choice could
    // then not be seen to take effect.
    language::setForThisRun("");
    launch(-1);
    EXPECT_EQ(language::current(), "en");
    openPanel();
    EXPECT_EQ(panelText(Button::Language), "Language: English");
    pressPanel(Button::Language);
    EXPECT_EQ(panelText(Button::Language), "Language: Deutsch");
    EXPECT_EQ(Settings::instance().getWord(language::kSetting, ""), "de");
    EXPECT_EQ(language::current(), "en") << "this screen keeps its language";
    pressPanel(Button::Close);

    // The choice is only stored when the row is pressed and is put on when the next screen comes,
    // so a screen is never left half in one language and half in another.
    Director::instance().replaceScene(ScreenRegistry::create("HeldProbe"));
    frames(2);
    EXPECT_EQ(language::current(), "de") << "the next screen speaks German";
    EXPECT_EQ(FileUtils::instance().languageRoot(), "lang/de");
    openPanel();
    EXPECT_EQ(drawn(Button::Language), "Sprache: Deutsch") << "the panel is written in it too";
    EXPECT_EQ(drawn(Button::Music), "Musik: aus");
    pressPanel(Button::Close);

    Settings::instance().reload();
    EXPECT_EQ(Settings::instance().getWord(language::kSetting, ""), "de") << "saved";
    EXPECT_FALSE(Settings::instance().getBool("sound_on", true)) << "nothing else lost";
    launch(-1);
    EXPECT_EQ(language::current(), "de") << "chosen again at the next start";
    openPanel();
    // Five presses lead from German through Spanish, French, Italian and Portuguese to English.
    // The label is still drawn in German, because no new screen has come since.
    for (int i = 0; i < 5; ++i) pressPanel(Button::Language);
    EXPECT_EQ(panelText(Button::Language), "Language: English") << "round through all six";
    EXPECT_EQ(drawn(Button::Language), "Sprache: English") << "written in the language still on";
}

// Every text the gate, the panel (each row in each of its states) and the rest screen write is
// drawn in each language, none left in English.
TEST_F(ParentalControlsTest, EveryTextOfTheGatePanelAndRestScreenIsWrittenInEachLanguage) {
    for (const std::string_view code : language::kCodes) {
        if (code == language::kEnglish) continue;
        SCOPED_TRACE(std::string(code));
        startInLanguage(std::string(code));
        launch(0);
        ASSERT_EQ(language::current(), code);
        std::map<std::string, std::string> shown;  // the English text -> as drawn
        auto note = [&shown](Node* layer) {
            // The texts are copied into the map, so nothing in it depends on the layer, which may
            // be a temporary that is gone after the call.
            for (const Label* label : labelsUnder(layer)) shown[label->getString()] = label->getShownString();
        };
        // Between them the three gates ask for every digit.
        for (const ParentsGate::Digits& digits : {ParentsGate::Digits{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})
            note(ParentsGate::create(digits, {1, 2, 3, 4, 5, 6, 7, 8, 9}, [](GateEnd) {}).get());
        openPanel();
        // Each row round all its states and back.
        for (const auto& [button, states] : {std::pair{Button::Lock, 2},
                                             {Button::Music, 2},
                                             {Button::Volume, 5},
                                             {Button::PlayTime, 6},
                                             {Button::Language, 6}}) {
            // The text is noted before each press, so as many presses as the row has states record
            // each state once and bring the row back to where it began. A row that gains a state
            // needs its number above raised, or that state goes unchecked.
            for (int i = 0; i < states; ++i) {
                note(controls().panel());
                pressPanel(button);
            }
        }
        pressPanel(Button::Close);
        note(RestScreen::create([] {}).get());

        // These samples, at least one for each screen, prove that the collecting worked. With an
        // empty map the loop below would pass without checking anything.
        for (const char* english :
             {"Grown-ups only", "Tap seven, then eight, then nine", "Lock: off", "Voices and sounds: 25%",
              "Play time: 45 minutes", "Language: Italiano", "Quit Playroom", "Time for a rest!"})
            EXPECT_TRUE(shown.count(english)) << "\"" << english << "\" was not seen";
        for (const auto& [english, drawnText] : shown) {
            // Texts without a letter, such as a key's bare digit, are the same in each language
            // and are left out. The parameter is an unsigned char because isalpha must not be
            // given a negative value.
            const bool hasWords =
                std::any_of(english.begin(), english.end(), [](unsigned char c) { return std::isalpha(c); });
            if (hasWords) {
                EXPECT_NE(drawnText, english) << "\"" << english << "\" has no " << code;
            }
        }
    }
}

TEST_F(ParentalControlsTest, ACommandLineLockStandsUntilThePanelChangesIt) {
    launch(1);
    EXPECT_TRUE(controls().locked());
    EXPECT_FALSE(Settings::instance().getBool(ParentalControls::kLockSetting, false))
        << "the setting is untouched";
    openPanel();
    pressPanel(Button::Lock);
    EXPECT_FALSE(controls().locked());
    // The default is true, so the false must have been written by the panel. The press therefore
    // both ends the command line's hold and stores the new state.
    EXPECT_FALSE(Settings::instance().getBool(ParentalControls::kLockSetting, true));
}

TEST_F(ParentalControlsTest, ABrokenOrOddSettingsFileGivesDefaultsAndLosesNothing) {
    struct Case {
        const char* text;
        const char* volume;
        const char* playTime;
        bool setAside;
    };
    // A file that is set aside gives up its good lines too: in the first case effects_volume=50
    // also falls back to 100%. In the files that stay, only the odd value is replaced, so 25
    // survives next to "oops". A volume of 33 is kept although the panel's row does not step to
    // it.
    const Case cases[] = {
        {"sound_on=false\neffects_volume=50\nplay_minutes=an hour\n", "Voices and sounds: 100%",
         "Play time: no limit", true},
        {"\x89PNG\r\n", "Voices and sounds: 100%", "Play time: no limit", true},
        {"effects_volume=250\nplay_minutes=-5\n", "Voices and sounds: 100%", "Play time: no limit", false},
        {"effects_volume=true\nplay_minutes=45\n", "Voices and sounds: 100%", "Play time: 45 minutes", false},
        {"effects_volume=33\n", "Voices and sounds: 33%", "Play time: no limit", false},
        {"effects_volume=25\nplay_minutes=oops\n", "Voices and sounds: 25%", "Play time: no limit", false},
        {"play_minutes=1\n", "Voices and sounds: 100%", "Play time: 1 minute", false},
    };
    for (const Case& c : cases) {
        // The folder is emptied for each case, so a ".corrupt-1" file found later belongs to this
        // case and not to an earlier one.
        std::filesystem::remove_all(settingsDir);
        std::filesystem::create_directories(settingsDir);
        const std::string file = settingsDir + "/settings.txt";
        std::ofstream(file, std::ios::binary) << c.text;
        logLines.clear();
        launch(-1);
        openPanel();
        EXPECT_EQ(panelText(Button::Volume), c.volume) << c.text;
        EXPECT_EQ(panelText(Button::PlayTime), c.playTime) << c.text;
        EXPECT_FALSE(logLines.empty()) << c.text << ": a log line says what was wrong";
        EXPECT_EQ(std::filesystem::exists(file + ".corrupt-1"), c.setAside) << c.text;
        // After a broken file the settings must still be writable: the press saves a volume, and
        // the reload with -1 as default shows that it reached the disk.
        pressPanel(Button::Volume);
        pressPanel(Button::Close);
        Settings::instance().reload();
        EXPECT_NE(Settings::instance().getInt(ParentalControls::kVolumeSetting, -1), -1)
            << c.text << ": saved again";
    }
}

// --- play time ---------------------------------------------------------------------------------

TEST_F(ParentalControlsTest, PlayTimeCountsOnlyInTheForegroundThenRestsUntilAGrownUpGivesMore) {
    Settings::instance().setInt(ParentalControls::kPlayTimeSetting, 10);
    launch(0);
    seconds(9 * 60);
    enterBackground();
    seconds(30 * 60);
    enterForeground();
    // The half hour in the background must not count, so the 9 minutes played stand at 540 s and
    // not at 2340 s.
    EXPECT_NEAR(controls().playedSeconds(), 9 * 60, 0.1);
    EXPECT_EQ(controls().rest(), nullptr);
    // 540 s and 59 s make 599 s, just short of the 600 s allowed. The next 1.5 s carry the count
    // to 600.5 s and bring up the rest screen.
    seconds(59);
    EXPECT_EQ(controls().rest(), nullptr) << "a minute before the end nothing changes";
    seconds(1.5);
    ASSERT_NE(controls().rest(), nullptr);
    EXPECT_FALSE(AudioEngine::instance().isBackgroundMusicPlaying()) << "the music stops for the rest";
    const float x = probe().mover->getPositionX();
    tap({512, 384});
    backKey();
    seconds(RestScreen::kFadeSeconds);
    EXPECT_EQ(probe().touchesSeen, 0);
    EXPECT_EQ(probe().mover->getPositionX(), x);
    EXPECT_EQ(controls().gate(), nullptr) << "touches do nothing";

    touch(TouchPhase::Began, {300, 300});
    seconds(3.1);
    ASSERT_TRUE(controls().gate()) << "a press held still asks for the grown-ups";
    // The finger lifts only after the gate has opened. That lift belongs to the rest screen's
    // press, so it must not count as a tap on the gate, and passGate still starts from the first
    // digit.
    touch(TouchPhase::Ended, {300, 300});
    passGate();
    ASSERT_TRUE(controls().panel());
    pressPanel(Button::Close);
    EXPECT_NE(controls().rest(), nullptr) << "closing without more time goes back to the rest";

    touch(TouchPhase::Began, {300, 300});
    seconds(3.1);
    touch(TouchPhase::Ended, {300, 300});
    passGate();
    // One press moves the limit from 10 to 20 minutes and starts the count afresh. The child gets
    // the full 20 minutes and not just the 10 that would be left of them.
    pressPanel(Button::PlayTime);
    pressPanel(Button::Close);
    EXPECT_EQ(controls().rest(), nullptr);
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_EQ(Settings::instance().getInt(ParentalControls::kPlayTimeSetting, 0), 20);
    EXPECT_LT(controls().playedSeconds(), 1) << "the chosen time counts from now";

    launch(0);
    EXPECT_LT(controls().playedSeconds(), 1) << "a restart goes on from the time chosen";
}

TEST_F(ParentalControlsTest, ARestartTheSameDayGoesOnCountingAndTheNextDayStartsAfresh) {
    setToday({2025, 3, 14});
    Settings::instance().setInt(ParentalControls::kPlayTimeSetting, 10);
    launch(0);
    seconds(6 * 60);
    // The program may be ended from the background without another word.
    enterBackground();
    // The app is launched again without being ended first, so the 360 s must have been saved when
    // it went into the background.
    launch(0);
    EXPECT_NEAR(controls().playedSeconds(), 6 * 60, 1);
    // 360 s from the first run and 241 s from this one make 601 s, one more than the limit of 600
    // s.
    seconds(4 * 60 + 1);
    EXPECT_NE(controls().rest(), nullptr) << "ten minutes over two runs";

    setToday({2025, 3, 15});
    launch(0);
    EXPECT_LT(controls().playedSeconds(), 0.1);
    EXPECT_EQ(controls().rest(), nullptr);
}

TEST_F(ParentalControlsTest, PlayTimePassingMidnightStartsTheNewDayFromNothing) {
    setToday({2025, 3, 14});
    Settings::instance().setInt(ParentalControls::kPlayTimeSetting, 10);
    launch(0);
    seconds(5 * 60);
    setToday({2025, 3, 15});
    seconds(60);
    // Carried on from the day before, the count would stand at 360 s. Anything under 60 s shows
    // that it began again after the date changed, without a restart.
    EXPECT_LT(controls().playedSeconds(), 60);
    Settings::instance().reload();
    EXPECT_EQ(Settings::instance().getDate(ParentalControls::kPlayedDateSetting, {}), (Date{2025, 3, 15}));
}

struct StoredDay {
    const char* name;
    const char* stored;  // the play-time lines of the settings file
    Date today;
    int playedAtStart;  // seconds
    Date keptDate;      // what the settings say after 40 s of play
};
void PrintTo(const StoredDay& c, std::ostream* os) { *os << c.name; }

class PlayTimeAcrossRestarts : public ParentalControlsTest,
                               public ::testing::WithParamInterface<StoredDay> {};

// The settings file is written by hand before the launch, which then reads it from disk. After 40
// s of play the file is read again to see what the app itself has saved.
TEST_P(PlayTimeAcrossRestarts, GoesOnFromTheDaysCountAndKeepsEveryOtherSetting) {
    const StoredDay& c = GetParam();
    std::filesystem::create_directories(settingsDir);
    // The limit of 30 minutes is 1800 s, so even 600 s already played and 40 s more stay well
    // below it and no rest screen stops the count.
    const std::string others = "sound_on=false\nwindow_width=800\neffects_volume=50\nplay_minutes=30\n";
    std::ofstream(settingsDir + "/settings.txt") << others << c.stored;
    setToday(c.today);
    launch(0);
    EXPECT_NEAR(controls().playedSeconds(), c.playedAtStart, 0.1) << "a frame has run";
    seconds(40);
    Settings& settings = Settings::instance();
    settings.reload();
    EXPECT_EQ(settings.getDate(ParentalControls::kPlayedDateSetting, {}), c.keptDate);
    // The count is saved at 30 s, so after 40 s the file holds the state of ten seconds ago: 600 s
    // at the start gives about 630 and not 640.
    EXPECT_NEAR(settings.getInt(ParentalControls::kPlayedSecondsSetting, -1), c.playedAtStart + 30, 1)
        << "kept every 30 s of play";
    EXPECT_FALSE(settings.getBool("sound_on", true));
    EXPECT_EQ(settings.getInt("window_width", 0), 800);
    EXPECT_EQ(settings.getInt(ParentalControls::kVolumeSetting, 0), 50);
    EXPECT_EQ(settings.getInt(ParentalControls::kPlayTimeSetting, 0), 30);
}

// Only a later date starts a new day. With an earlier one the count goes on and the stored date
// stays, so turning the clock back gains nothing. Seconds without a date, below zero or above the
// 86400 of a day are not believed and count as 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, PlayTimeAcrossRestarts,
    ::testing::Values(
        StoredDay{
            "SameDay", "played_date=2025-03-14\nplayed_seconds=600\n", {2025, 3, 14}, 600, {2025, 3, 14}},
        StoredDay{"NextDay", "played_date=2025-03-14\nplayed_seconds=600\n", {2025, 3, 15}, 0, {2025, 3, 15}},
        StoredDay{"NewYear", "played_date=2024-12-31\nplayed_seconds=600\n", {2025, 1, 1}, 0, {2025, 1, 1}},
        // A clock turned back gives no fresh day.
        StoredDay{
            "EarlierDate", "played_date=2025-03-14\nplayed_seconds=600\n", {2025, 3, 13}, 600, {2025, 3, 14}},
        StoredDay{"NothingStored", "", {2025, 3, 14}, 0, {2025, 3, 14}},
        StoredDay{"SecondsWithoutADate", "played_seconds=600\n", {2025, 3, 14}, 0, {2025, 3, 14}},
        StoredDay{"NegativeSeconds",
                  "played_date=2025-03-14\nplayed_seconds=-5\n",
                  {2025, 3, 14},
                  0,
                  {2025, 3, 14}},
        StoredDay{"MoreThanADay",
                  "played_date=2025-03-14\nplayed_seconds=90000\n",
                  {2025, 3, 14},
                  0,
                  {2025, 3, 14}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the panel left alone and a gate guessed at -------------------------------------------------

TEST_F(ParentalControlsTest, APanelLeftUntouchedForAMinuteClosesBackToWhereTheChildWas) {
    launch();
    openPanel();
    // Opening the panel has already left events for the gate, so they are cleared to let the list
    // below hold the closing alone.
    gateEvents.clear();
    // Twice one second less than the limit is longer than the limit in all, so the panel can only
    // still be open because the tap between them started the time again. The 1.5 s that follow go
    // half a second past it.
    seconds(ParentsPanel::kIdleSeconds - 1);
    tap({100, 740});  // beside the buttons: still a grown-up's touch
    seconds(ParentsPanel::kIdleSeconds - 1);
    ASSERT_TRUE(controls().panel()) << "never a minute untouched";
    seconds(1.5);
    EXPECT_EQ(controls().panel(), nullptr);
    EXPECT_EQ(Director::instance().getOverlay(), nullptr);
    EXPECT_EQ(gateEvents, (std::vector<GateEvent>{{"panel-closed", "idle"}}));
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying()) << "the screen goes on";

    bool quit = false;
    // Having passed the gate for the panel earlier gives no lasting permission: with the lock on,
    // each new request meets a gate of its own.
    ParentalControls::whenAllowed(GateFor::Quit, [&] { quit = true; });
    EXPECT_FALSE(quit) << "the window's close asks for the gate again";
    EXPECT_TRUE(controls().gate());
}

TEST_F(ParentalControlsTest, APanelLeftAloneAtTheRestScreenGoesBackToTheRest) {
    Settings::instance().setInt(ParentalControls::kPlayTimeSetting, 10);
    launch(0);
    seconds(10 * 60 + 1);
    ASSERT_NE(controls().rest(), nullptr);
    openPanel();
    // The time limit is still used up and the idle panel changed nothing, so closing it has to
    // bring back the rest and not the screen.
    seconds(ParentsPanel::kIdleSeconds + 1);
    EXPECT_EQ(controls().panel(), nullptr);
    EXPECT_NE(controls().rest(), nullptr);
}

// The waits are chosen around the window of 300 s: two of 100 s keep the first wrong answer inside
// it, while 201 s and 100 s make 301 s and leave it just outside.
enum class Step { Wrong, Unanswered, Passed, Wait100, Wait201 };
struct Guessing {
    const char* name;
    std::vector<Step> steps;
    bool shut;
};
void PrintTo(const Guessing& c, std::ostream* os) { *os << c.name; }

class GateGuessing : public ParentalControlsTest, public ::testing::WithParamInterface<Guessing> {};

TEST_P(GateGuessing, ThreeWrongAnswersWithinFiveMinutesShutTheGateForAMinute) {
    launch();
    for (Step step : GetParam().steps) {
        switch (step) {
            case Step::Wrong:
                answerWrong();
                break;
            case Step::Unanswered:
                ParentalControls::whenAllowed(GateFor::Link, [] {});
                backKey();
                break;
            case Step::Passed:
                ParentalControls::whenAllowed(GateFor::Link, [] {});
                passGate();
                break;
            case Step::Wait100:
                seconds(100);
                break;
            case Step::Wait201:
                seconds(201);
                break;
        }
    }
    // The steps have left events of their own, so only the request that follows is looked at.
    gateEvents.clear();
    bool ran = false;
    ParentalControls::whenAllowed(GateFor::Quit, [&] { ran = true; });
    // This holds in both outcomes: an open gate keeps the request waiting, and a shut one drops
    // it.
    EXPECT_FALSE(ran);
    if (!GetParam().shut) {
        EXPECT_TRUE(controls().gate());
        EXPECT_EQ(gateEvents, (std::vector<GateEvent>{{"open", "quit"}}));
        return;
    }
    EXPECT_EQ(controls().gate(), nullptr) << "nothing shows";
    EXPECT_EQ(Director::instance().getOverlay(), nullptr);
    EXPECT_EQ(gateEvents, (std::vector<GateEvent>{{"cooldown", "quit"}}));
    // One second before the end the gate must still be shut, and for the panel as much as for
    // quitting, since the pause belongs to the gate and not to one kind of request.
    seconds(ParentalControls::kCooldownSeconds - 1);
    ParentalControls::openPanelThroughGate();
    EXPECT_EQ(controls().gate(), nullptr);
    EXPECT_EQ(gateEvents.back(), (GateEvent{"cooldown", "panel"}));
    // This goes half a second past the end of the pause. The two requests refused in the meantime
    // must not have made it longer.
    seconds(1.5);
    ParentalControls::openPanelThroughGate();
    EXPECT_TRUE(controls().gate()) << "open again a minute later";
}

// Wrong answers are counted by their time alone. A pass between them does not clear the count, so
// one wrong, a pass and two more wrong still make three and shut the gate.
INSTANTIATE_TEST_SUITE_P(
    Gate, GateGuessing,
    ::testing::Values(
        Guessing{"ThreeWrongInFiveMinutes",
                 {Step::Wrong, Step::Wait100, Step::Wrong, Step::Wait100, Step::Wrong},
                 true},
        Guessing{"ThreeWrongOverMoreThanFiveMinutes",
                 {Step::Wrong, Step::Wait201, Step::Wrong, Step::Wait100, Step::Wrong},
                 false},
        Guessing{"TwoWrong", {Step::Wrong, Step::Wrong}, false},
        // Closing a gate unanswered is no guess.
        Guessing{"UnansweredGates",
                 {Step::Unanswered, Step::Unanswered, Step::Unanswered, Step::Wrong, Step::Wrong},
                 false},
        Guessing{
            "APassInBetweenForgivesNothing", {Step::Wrong, Step::Passed, Step::Wrong, Step::Wrong}, true}),
    [](const auto& info) { return std::string(info.param.name); });
