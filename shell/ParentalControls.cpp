/*
 * Decides whether a request runs at once or waits behind the gate, and when play has to stop.
 * Requests come in through whenAllowed or openPanelThroughGate and reach ask, whose gate runs the
 * stored action once passed; the panel's buttons come back through press, which writes the
 * settings and refreshes the texts. The director's time listener drives step, which moves the
 * clock used for wrong answers and counts play until the rest screen is due. All three layers
 * share one overlay through show and hide: the first one in pauses the sound, the last one out
 * resumes it. Nothing ticks until start has run.
 */
#include "shell/ParentalControls.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "shell/Language.h"
#include "shell/NativeEntry.h"
#include "shell/PlayroomApp.h"
#include "shell/Random.h"
#include "shell/RestScreen.h"

using namespace engine;

namespace {

// Names both the stored setting and the notification posted when the music button changes it.
constexpr const char* kSoundSetting = "sound_on";
// Both choice lists must stay in ascending order, because nextChoice takes the first entry above
// the current value.
constexpr int kVolumeChoices[] = {0, 25, 50, 75, 100};
constexpr int kPlayTimeChoices[] = {0, 10, 20, 30, 45, 60};
// A hand-edited limit beyond a day is a typing slip, not a wish.
constexpr int kLongestPlayMinutes = 24 * 60;
constexpr const char* kClickSound = "sounds/common/parents_click.mp3";
constexpr int kSecondsInADay = 24 * 60 * 60;
// Play time is written this often while it counts, so a crash or a pulled plug loses little.
constexpr double kKeepPlayTimeEverySeconds = 30;
// Earlier than any date a clock can give: the date of a day never played.
constexpr engine::Date kNoDate{0, 0, 0};

// One listener for the whole process, kept outside the controls so that it outlives a single run
// of the app.
std::function<void(const char*, const char*)> g_gateListener;

// Calls a copy, so a listener that replaces itself through setGateListener does not destroy the
// function being run.
void tell(const char* op, const char* what) {
    if (auto listener = g_gateListener) listener(op, what);
}

/// The choice after `value` in `choices`, back to the first after the last.
template <size_t N>
int nextChoice(const int (&choices)[N], int value) {
    // The value need not be in the list: a hand-set volume of 33 goes to 50, while 100 finds
    // nothing larger and wraps to 0.
    for (int choice : choices) {
        if (choice > value) return choice;
    }
    return choices[0];
}

std::string volumeText(int percent) {
    return percent == 0 ? "Voices and sounds: off" : "Voices and sounds: " + std::to_string(percent) + "%";
}

std::string playTimeText(int minutes) {
    if (minutes == 0) return "Play time: no limit";
    return "Play time: " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace

void setGateListener(std::function<void(const char*, const char*)> listener) {
    g_gateListener = std::move(listener);
}

// Null when no application exists or when it is not a PlayroomApp; the static helpers below treat
// that as unlocked.
ParentalControls* ParentalControls::current() {
    auto* app = dynamic_cast<PlayroomApp*>(Application::instance());
    return app ? app->parentalControls() : nullptr;
}

bool ParentalControls::isLocked() {
    const ParentalControls* controls = current();
    return controls && controls->locked();
}

// An empty action is accepted: it is skipped here when unlocked, and ask's callback checks for it
// after a pass.
void ParentalControls::whenAllowed(GateFor reason, std::function<void()> action) {
    ParentalControls* controls = current();
    if (controls && controls->locked()) {
        controls->ask(reason, std::move(action));
    } else if (action) {
        action();
    }
}

// Asks even when the lock is off, unlike whenAllowed, so the panel stays behind the gate in either
// state.
void ParentalControls::openPanelThroughGate() {
    if (ParentalControls* controls = current())
        controls->ask(GateFor::Panel, [controls] { controls->showPanel(); });
}

ParentalControls::ParentalControls(std::optional<bool> lockForThisRun)
    : lockForThisRun_(lockForThisRun), random_(static_cast<std::mt19937::result_type>(currentRandomSeed())) {}

// The listener captures this, so it must go before the object does. The overlay is cleared only if
// it is still ours, leaving one set by other code alone.
ParentalControls::~ParentalControls() {
    Director& director = Director::instance();
    if (timeListener_) director.removeTimeListener(timeListener_);
    if (overlay_ && director.getOverlay() == overlay_.get()) director.setOverlay(nullptr);
}

// Stored values are applied before the listener is added, so the first tick already counts against
// the right limit and today's total. The listener id doubles as a flag, 0 meaning none, so a
// second call does not count time twice.
void ParentalControls::start() {
    if (const int percent = effectsVolumePercent(); percent != 100) {
        AudioEngine::instance().setEffectsVolume(static_cast<float>(percent) / 100);
    }
    limitMinutes_ = playTimeMinutes();
    loadPlayTime();
    if (!timeListener_) timeListener_ = Director::instance().addTimeListener([this](float dt) { step(dt); });
}

bool ParentalControls::locked() const {
    // Tests whether an override is present, not its value: an override of false unlocks the app
    // even when the setting says on.
    return lockForThisRun_ ? *lockForThisRun_ : Settings::instance().getBool(kLockSetting, false);
}

// A value out of range falls back to the default instead of being clamped, so -5 gives 100, not 0.
int ParentalControls::effectsVolumePercent() {
    const int percent = Settings::instance().getInt(kVolumeSetting, 100);
    if (percent >= 0 && percent <= 100) return percent;
    log("settings: %s=%d is not 0 to 100; using 100", kVolumeSetting, percent);
    return 100;
}

// Accepts any minute count up to 1440, not just the panel's choices, so a hand-set 90 works until
// the button moves it on.
int ParentalControls::playTimeMinutes() {
    const int minutes = Settings::instance().getInt(kPlayTimeSetting, 0);
    if (minutes >= 0 && minutes <= kLongestPlayMinutes) return minutes;
    log("settings: %s=%d is not 0 to %d minutes; using no limit", kPlayTimeSetting, minutes,
        kLongestPlayMinutes);
    return 0;
}

// The order of the tests matters: an open gate wins over everything, then an open panel lets the
// request through even during a cooldown, and only then does the cooldown refuse it.
void ParentalControls::ask(GateFor reason, std::function<void()> passed) {
    if (gate_) {
        logDebug("parents' gate: already open; %s request dropped", gateForName(reason));
        return;
    }
    if (panel_) {
        if (passed) passed();
        return;
    }
    if (clock_ < coolUntil_) {
        logDebug("parents' gate: shut for %.0f s more after wrong answers; %s request dropped",
                 coolUntil_ - clock_, gateForName(reason));
        tell("cooldown", gateForName(reason));
        return;
    }
    // Runs once, from the gate's finish. gate_ stays set while passed runs, so a further request
    // made from inside it is dropped.
    auto done = [this, reason, passed = std::move(passed)](GateEnd end) {
        const bool ok = end == GateEnd::Passed;
        tell(ok ? "passed" : "closed", gateForName(reason));
        if (end == GateEnd::Wrong) countWrongAnswer();
        // The request first, so that a panel it opens takes over the overlay before the gate
        // leaves it and the screen underneath does not wake up in between.
        if (ok && passed) passed();
        // Taking the pointer out of gate_ lets the next request open a new gate, while the local
        // one keeps this gate alive until hide has removed it.
        Ptr<ParentsGate> gate = std::move(gate_);
        hide(gate.get());
    };
    gate_ = ParentsGate::create(drawDigits(), drawKeypad(), std::move(done));
    if (!gate_) return;
    // The z order is rest screen 0, panel 1, gate 2, so a gate asked for from the rest screen
    // appears above it.
    show(gate_.get(), 2);
    tell("open", gateForName(reason));
}

void ParentalControls::countWrongAnswer() {
    // Answers at 10, 200 and 309 s all count, as the cutoff is 309 - 300 = 9, and the gate shuts
    // until 369. Had the third come at 310, the first would have been dropped and two would
    // remain. The entry just added is later than the cutoff, so the loop stops before the list is
    // empty.
    wrongAnswers_.push_back(clock_);
    while (wrongAnswers_.front() <= clock_ - kWrongAnswerSeconds) wrongAnswers_.pop_front();
    if (static_cast<int>(wrongAnswers_.size()) < kWrongAnswersToCool) return;
    // Guessing passes one gate in 729; resting after a few wrong ones makes that take days.
    wrongAnswers_.clear();
    // With the list cleared above, it takes three new wrong answers after the cooldown to shut the
    // gate again.
    coolUntil_ = clock_ + kCooldownSeconds;
    logDebug("parents' gate: %d wrong answers; shut for %.0f s", kWrongAnswersToCool, kCooldownSeconds);
}

ParentsGate::Digits ParentalControls::drawDigits() {
    ParentsGate::Digits digits{};
    // The remainder is 0 to 8, so each digit is 1 to 9; the same digit may be drawn more than
    // once.
    for (int& d : digits) d = 1 + static_cast<int>(random_() % 9);
    return digits;
}

ParentsGate::Keypad ParentalControls::drawKeypad() {
    ParentsGate::Keypad keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int>(i) + 1;
    // Fisher-Yates from our own generator: the same on every standard library.
    for (size_t i = keys.size() - 1; i > 0; --i) std::swap(keys[i], keys[random_() % (i + 1)]);
    return keys;
}

// The screen is held only when the overlay is first made. Doing it again for a second layer would
// find the music already paused and forget that it had been playing.
void ParentalControls::show(Node* layer, int z) {
    Director& director = Director::instance();
    if (!overlay_) {
        overlay_ = Layer::create();
        holdScreen();
    }
    overlay_->addChild(layer, z);
    if (director.getOverlay() != overlay_.get()) director.setOverlay(overlay_);
}

// Accepts null, so callers can pass on a pointer that was never set. While another layer remains,
// the overlay stays up and the sound stays paused.
void ParentalControls::hide(Node* layer) {
    if (!layer || !overlay_) return;
    layer->removeFromParent();
    if (!overlay_->getChildren().empty()) return;
    Director& director = Director::instance();
    if (director.getOverlay() == overlay_.get()) director.setOverlay(nullptr);
    overlay_ = nullptr;
    releaseScreen();
}

// Remembers whether music was playing, so that releaseScreen does not start music that was silent
// before.
void ParentalControls::holdScreen() {
    AudioEngine& audio = AudioEngine::instance();
    musicWasPlaying_ = audio.isBackgroundMusicPlaying();
    if (musicWasPlaying_) audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
}

void ParentalControls::releaseScreen() {
    AudioEngine& audio = AudioEngine::instance();
    audio.resumeAllEffects();
    if (musicWasPlaying_) audio.resumeBackgroundMusic();
    musicWasPlaying_ = false;
}

// Marks the music as playing instead of resuming it under the overlay; releaseScreen then starts
// it when the last layer leaves.
bool ParentalControls::takeMusicOnReturn() {
    if (!overlay_) return false;
    musicWasPlaying_ = true;
    return true;
}

// The clock advances before the early return, so cooldowns and old wrong answers run out even
// while play time stands still.
void ParentalControls::step(float dt) {
    clock_ += dt;
    const int minutes = limitMinutes_;
    // In the background the director is paused: the count stands still, as it does while a
    // grown-up is at the panel.
    if (minutes == 0 || rest_ || panel_ || Director::instance().isPaused() ||
        Director::instance().hasEnded()) {
        return;
    }
    played_ += dt;
    sinceKept_ += dt;
    if (sinceKept_ >= kKeepPlayTimeEverySeconds) keepPlayTime();
    // With a limit of 10 minutes the log line comes at 540 s and the rest screen at 600 s. Once
    // rest_ is set, the test above stops further counting.
    const double limit = minutes * 60.0;
    if (!toldMinuteLeft_ && played_ >= limit - 60) {
        toldMinuteLeft_ = true;
        logDebug("play time: one minute left");
    }
    if (played_ >= limit) showRest();
}

void ParentalControls::showRest() {
    logDebug("play time: %d minutes are over; time for a rest", limitMinutes_);
    keepPlayTime();
    // The rest screen's way out is the gate followed by the panel; the rest screen stays
    // underneath until closePanel finds that there is time left.
    rest_ = RestScreen::create([this] { ask(GateFor::Panel, [this] { showPanel(); }); });
    if (rest_) show(rest_.get(), 0);
}

void ParentalControls::showPanel() {
    if (panel_) return;
    panel_ = ParentsPanel::create(
        [this](ParentsPanel::Button button) { press(button); },
        [this] {
            logDebug("parents' panel: untouched for %g s", ParentsPanel::kIdleSeconds);
            closePanel();
            tell("panel-closed", "idle");
        },
        playroom_canEnd());
    if (!panel_) return;
    // The panel is built with empty texts, so they are filled in before it is shown.
    refreshPanel();
    show(panel_.get(), 1);
}

void ParentalControls::refreshPanel() {
    if (!panel_) return;
    using Button = ParentsPanel::Button;
    // Reads the state in force, so an override for this run shows here rather than the stored
    // setting.
    panel_->setText(Button::Lock, locked() ? "Lock: on" : "Lock: off");
    panel_->setText(Button::Music,
                    Settings::instance().getBool(kSoundSetting, true) ? "Music: on" : "Music: off");
    panel_->setText(Button::Volume, volumeText(effectsVolumePercent()));
    panel_->setText(Button::PlayTime, playTimeText(limitMinutes_));
    panel_->setText(Button::Language, "Language: " + std::string(language::nameOf(language::chosen())));
    panel_->setText(Button::Quit, "Quit Playroom");
    panel_->setText(Button::Close, "Close");
}

void ParentalControls::press(ParentsPanel::Button button) {
    using Button = ParentsPanel::Button;
    Settings& settings = Settings::instance();
    AudioEngine& audio = AudioEngine::instance();
    audio.playEffect(kClickSound, false);
    switch (button) {
        case Button::Lock: {
            // Must be read before the override is dropped. With the override on and the setting
            // off, this gives off as the parent expects; read afterwards, it would turn the lock
            // on.
            const bool on = !locked();
            // The parent's own choice now counts for this run too, whatever the command line said.
            lockForThisRun_.reset();
            settings.setBool(kLockSetting, on);
            break;
        }
        case Button::Music: {
            const bool on = !settings.getBool(kSoundSetting, true);
            settings.setBool(kSoundSetting, on);
            // Music is muted through its volume rather than stopped, so switching it on again
            // needs no restart of the track.
            audio.setBackgroundMusicVolume(on ? 1.0f : 0.0f);
            NotificationCenter::instance().postNotification(kSoundSetting);
            break;
        }
        case Button::Volume: {
            const int percent = nextChoice(kVolumeChoices, effectsVolumePercent());
            settings.setInt(kVolumeSetting, percent);
            audio.setEffectsVolume(static_cast<float>(percent) / 100);
            break;
        }
        case Button::PlayTime:
            limitMinutes_ = nextChoice(kPlayTimeChoices, limitMinutes_);
            settings.setInt(kPlayTimeSetting, limitMinutes_);
            // A limit chosen counts from now: choosing one is how a grown-up gives more time.
            played_ = 0;
            toldMinuteLeft_ = false;
            keepPlayTime();
            break;
        case Button::Language:
            language::chooseForNextScreen(language::next(language::chosen()));
            break;
        case Button::Quit:
            // Takes the panel down first, so the overlay is cleared and the sound state restored
            // before the director ends.
            closePanel();
            Director::instance().end();
            return;
        case Button::Close:
            closePanel();
            tell("panel-closed", "button");
            return;
    }
    refreshPanel();
}

void ParentalControls::closePanel() {
    Ptr<ParentsPanel> panel = std::move(panel_);
    // The rest screen goes only if there is time to play. At 600 s played with a 10-minute limit
    // it stays after a plain close; choosing 20 minutes sets the count to 0 and lets it go. The
    // panel is still in the overlay at this point, so the overlay is released once, by the last
    // hide.
    if (rest_ && (limitMinutes_ == 0 || played_ < limitMinutes_ * 60.0)) {
        Ptr<RestScreen> rest = std::move(rest_);
        hide(rest.get());
    }
    hide(panel.get());
}

// Starts from zero for today and takes over the stored count only if it is in range and its date
// is today or later. A count from yesterday is ignored.
void ParentalControls::loadPlayTime() {
    const Settings& settings = Settings::instance();
    played_ = 0;
    playedDate_ = calendar().today();
    const Date stored = settings.getDate(kPlayedDateSetting, kNoDate);
    const int seconds = settings.getInt(kPlayedSecondsSetting, 0);
    if (seconds < 0 || seconds > kSecondsInADay) {
        log("settings: %s=%d is not 0 to %d seconds; counting today's play time from 0",
            kPlayedSecondsSetting, seconds, kSecondsInADay);
    } else if (stored != kNoDate && playedDate_ <= stored) {
        // The same day goes on counting; so does a clock turned back, which must not give more time.
        played_ = seconds;
        playedDate_ = stored;
    }
    // Nothing played yet is nothing to write.
    keptDate_ = playedDate_;
    keptSeconds_ = static_cast<int>(played_);
}

void ParentalControls::keepPlayTime() {
    sinceKept_ = 0;
    // A day that ended while playing starts the next from nothing.
    if (const Date today = calendar().today(); today > playedDate_) {
        playedDate_ = today;
        played_ = 0;
        toldMinuteLeft_ = false;
    }
    // Settings hold whole seconds: 59.9 s is stored as 59, and a call within the same second
    // writes nothing.
    const int seconds = static_cast<int>(played_);
    if (keptDate_ == playedDate_ && keptSeconds_ == seconds) return;
    Settings& settings = Settings::instance();
    settings.setDate(kPlayedDateSetting, playedDate_);
    settings.setInt(kPlayedSecondsSetting, seconds);
    keptDate_ = playedDate_;
    keptSeconds_ = seconds;
}
