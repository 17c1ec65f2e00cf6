// The grown-ups' side of the app: the lock, the parents' gate in front of what a child must not
// do alone (quit, links out of the app, leaving fullscreen), the parents' panel and the play-time
// limit with its rest screen. One per run of the app, owned by PlayroomApp. The gate, the panel
// and the rest screen are shown over the running screen as the director's overlay, which holds
// the screen still; the screen's music and sounds pause with it. Three wrong answers at the gate
// within 5 minutes keep it shut for a minute; a panel left untouched for a minute closes.
//
// Settings: "lock" (bool, default off), "effects_volume" (0 to 100 %, default 100) and
// "play_minutes" (0 = no limit, default), beside the title's "sound_on"; "played_date" and
// "played_seconds" keep the day's play time across restarts.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <random>

#include "engine/core/Ref.h"
#include "engine/platform/Calendar.h"
#include "shell/ParentsGate.h"
#include "shell/ParentsPanel.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine
class RestScreen;

/// Told when a gate opens ("open"), is passed ("passed"), closes unpassed ("closed") or is not
/// opened after wrong answers ("cooldown"), each for what it stands in front of (gateForName),
/// and when the panel closes ("panel-closed") by its button ("button") or left alone ("idle").
void setGateListener(std::function<void(const char* op, const char* what)> listener);

class ParentalControls {
public:
    static constexpr const char* kLockSetting = "lock";
    static constexpr const char* kVolumeSetting = "effects_volume";
    static constexpr const char* kPlayTimeSetting = "play_minutes";
    static constexpr const char* kPlayedDateSetting = "played_date";
    static constexpr const char* kPlayedSecondsSetting = "played_seconds";
    /// Wrong answers at the gate within kWrongAnswerSeconds that shut it for kCooldownSeconds.
    static constexpr int kWrongAnswersToCool = 3;
    static constexpr double kWrongAnswerSeconds = 5 * 60;
    static constexpr double kCooldownSeconds = 60;

    /// The running app's controls, or null when no app runs (nothing is locked then).
    static ParentalControls* current();
    /// True when an app runs with the lock on.
    static bool isLocked();
    /// Runs `action` now, or, with the lock on, once the gate for `reason` is passed.
    static void whenAllowed(GateFor reason, std::function<void()> action);
    /// Opens the gate and then the parents' panel (nothing when no app runs).
    static void openPanelThroughGate();

    /// The controls of one run; `lockForThisRun` (--lock, --no-lock) stands in for the setting
    /// until the panel changes it.
    explicit ParentalControls(std::optional<bool> lockForThisRun = std::nullopt);
    ~ParentalControls();
    ParentalControls(const ParentalControls&) = delete;
    ParentalControls& operator=(const ParentalControls&) = delete;

    /// Applies the stored volume and starts counting play time, on from what was played today
    /// (at launch).
    void start();
    /// Writes the day's play time to the settings, when it changed since the last write.
    void keepPlayTime();
    bool locked() const;
    /// Opens the gate for `reason`; `passed` runs only once it is passed. While a gate is open
    /// or cooling down another request is dropped; while the panel is open (a grown-up is
    /// there) it runs at once.
    void ask(GateFor reason, std::function<void()> passed);

    /// The gate, panel and rest screen shown now, or null.
    ParentsGate* gate() const { return gate_.get(); }
    ParentsPanel* panel() const { return panel_.get(); }
    RestScreen* rest() const { return rest_.get(); }
    /// Seconds of play counted today, or since the play time was last chosen.
    double playedSeconds() const { return played_; }
    /// The stored volume of voices and sounds, 0 to 100 %.
    static int effectsVolumePercent();
    /// The stored play-time limit in minutes, 0 for none.
    static int playTimeMinutes();

    /// Coming back to the foreground with music to resume: true when the overlay holds the
    /// screen, which then resumes the music when it goes.
    bool takeMusicOnReturn();

private:
    void show(engine::Node* layer, int z);
    void hide(engine::Node* layer);
    void holdScreen();
    void releaseScreen();
    void step(float dt);
    void showRest();
    void showPanel();
    void closePanel();
    void countWrongAnswer();
    void loadPlayTime();
    void press(ParentsPanel::Button button);
    void refreshPanel();
    ParentsGate::Digits drawDigits();
    ParentsGate::Keypad drawKeypad();

    std::optional<bool> lockForThisRun_;
    std::mt19937 random_;
    engine::Ptr<engine::Layer> overlay_;  // holds whichever of the three are shown
    engine::Ptr<ParentsGate> gate_;
    engine::Ptr<ParentsPanel> panel_;
    engine::Ptr<RestScreen> rest_;
    bool musicWasPlaying_ = false;     // when the overlay came
    double clock_ = 0;                 // seconds ticked since the start
    std::deque<double> wrongAnswers_;  // when the recent wrong answers were given, on clock_
    double coolUntil_ = 0;             // no gate opens before this, on clock_
    double played_ = 0;
    engine::Date playedDate_;  // the day played_ counts for
    double sinceKept_ = 0;     // play seconds since keepPlayTime wrote
    engine::Date keptDate_;    // the play time the settings hold, or that
    int keptSeconds_ = 0;      // needs no writing (nothing played)
    int limitMinutes_ = 0;     // the play-time limit counted against, 0 for none
    bool toldMinuteLeft_ = false;
    int timeListener_ = 0;
};
