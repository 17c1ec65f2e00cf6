/*
 * Turns callbacks from the engine and the app into one JSON object a line on the given stream.
 * installServiceHooks hands process-wide services lambdas that hold this log, so they must be
 * taken back before it dies; the destructor sees to that. Each handler builds its object with
 * event(), which stamps time and kind, and passes it to write(), which flushes it. Screen starts
 * and gate operations are also counted on the way, for callers that want totals afterwards.
 */
#include "app/EventLog.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "shell/Language.h"
#include "shell/ParentalControls.h"
#include "shell/ZelLayer.h"

using engine::AudioEvent;

std::string screenName(const engine::Scene* scene) {
    // Emptiness is tested first because front() on an empty container is undefined. A null scene,
    // one without children and one whose first child is another type all end at the fallback name.
    if (scene && !scene->getChildren().empty()) {
        if (auto* layer = dynamic_cast<const ZelLayer*>(scene->getChildren().front().get())) {
            return layer->className();
        }
    }
    return "Scene";
}

// The stream is kept by reference and must outlive the log. The clock may be empty: event() then
// stamps 0.000.
EventLog::EventLog(std::ostream& out, std::function<double()> clock) : out_(out), clock_(std::move(clock)) {}

EventLog::~EventLog() { removeServiceHooks(); }

// The lambdas hold a bare pointer to this log, so it must stay at its address while they are
// installed. The three settings listeners differ in value type, and that type picks the
// settingChanged overload.
void EventLog::installServiceHooks() {
    engine::AudioEngine::instance().setListener([this](const AudioEvent& e) { audio(e); });
    engine::setUrlOpenListener([this](const std::string& url) { urlOpened(url); });
    engine::Settings::instance().setListener(
        [this](const std::string& key, bool value) { settingChanged(key, value); });
    engine::Settings::instance().setIntListener(
        [this](const std::string& key, int value) { settingChanged(key, value); });
    engine::Settings::instance().setWordListener(
        [this](const std::string& key, const std::string& value) { settingChanged(key, value); });
    setGateListener([this](const char* op, const char* what) { gate(op, what); });
    engine::FileUtils::instance().setMissingFileHandler(
        [this](const std::string& file) { fileMissing(file); });
    hooked_ = true;
}

// The flag makes a second call do nothing, as when an owner removes the hooks and the destructor
// follows. It also keeps a log that never installed its hooks from clearing those of another.
void EventLog::removeServiceHooks() {
    if (!hooked_) return;
    engine::AudioEngine::instance().setListener({});
    engine::setUrlOpenListener({});
    engine::Settings::instance().setListener({});
    engine::Settings::instance().setIntListener({});
    engine::Settings::instance().setWordListener({});
    setGateListener({});
    engine::FileUtils::instance().setMissingFileHandler({});
    hooked_ = false;
}

void EventLog::sceneStarted(const engine::Scene* scene, float fade) {
    const std::string name = screenName(scene);
    // Counted by the name written, so scenes without a ZelLayer in front share the entry "Scene".
    ++sceneStarts_[name];
    write(event("scene").text("name", name).number("fade", fade).text("language", language::current()));
}

void EventLog::appEnded() { write(event("end")); }

void EventLog::dump(const std::string& nodes, const std::string& live) {
    // The nodes are JSON already, so they go in through raw, not text. An empty live leaves its
    // key out altogether.
    JsonObject object = event("dump").raw("nodes", nodes);
    if (!live.empty()) object.raw("live", live);
    write(object);
}

void EventLog::audio(const AudioEvent& e) {
    // Starts a "music" event and names the file only when there is one. It returns the object
    // unwritten, so a case can still add to it, as MusicPlay does with the loop flag.
    const auto music = [&](const char* op) {
        JsonObject object = event("music");
        object.text("op", op);
        if (!e.file.empty()) object.text("file", e.file);
        return object;
    };
    // Music kinds share the event "music" and differ in "op", while effect kinds each have an
    // event name of their own.
    switch (e.kind) {
        case AudioEvent::Kind::MusicPlay:
            write(music("play").flag("loop", e.loop));
            break;
        case AudioEvent::Kind::MusicStop:
            write(music("stop"));
            break;
        case AudioEvent::Kind::MusicPause:
            write(music("pause"));
            break;
        case AudioEvent::Kind::MusicResume:
            write(music("resume"));
            break;
        case AudioEvent::Kind::MusicEnded:
            write(music("ended"));
            break;
        case AudioEvent::Kind::MusicVolume:
            write(event("music").text("op", "volume").number("value", e.value));
            break;
        case AudioEvent::Kind::EffectPlay:
            write(event("effect").text("file", e.file).flag("loop", e.loop));
            break;
        case AudioEvent::Kind::EffectStop:
            write(event("effect-stop").integer("id", e.effect));
            break;
        case AudioEvent::Kind::EffectsStop:
            write(event("effects-stop"));
            break;
        case AudioEvent::Kind::EffectsPause:
            write(event("effects-pause"));
            break;
        case AudioEvent::Kind::EffectsResume:
            write(event("effects-resume"));
            break;
        case AudioEvent::Kind::EffectsVolume:
            write(event("effects-volume").number("value", e.value));
            break;
    }
}

void EventLog::urlOpened(const std::string& url) { write(event("url").text("url", url)); }

void EventLog::settingChanged(const std::string& key, bool value) {
    write(event("setting").text("key", key).flag("value", value));
}

void EventLog::settingChanged(const std::string& key, int value) {
    write(event("setting").text("key", key).integer("value", value));
}

// Pass a std::string to get here: a bare string literal would sooner convert to bool and pick that
// overload.
void EventLog::settingChanged(const std::string& key, const std::string& value) {
    write(event("setting").text("key", key).text("value", value));
}

void EventLog::gate(const char* op, const char* reason) {
    // Whatever op arrives gets its own count, "panel-closed" included. It becomes a std::string
    // key, so it must not be null.
    ++gateOps_[op];
    write(event("gate").text("op", op).text("for", reason));
}

void EventLog::fileMissing(const std::string& file) { write(event("missing").text("file", file)); }

JsonObject EventLog::event(const char* ev) const {
    char time[32];
    // Three decimals, so 2.5 seconds becomes 2.500; raw then stores it as a number, not as text.
    std::snprintf(time, sizeof time, "%.3f", clock_ ? clock_() : 0.0);
    JsonObject object;
    object.raw("t", time).text("ev", ev);
    return object;
}

void EventLog::write(const JsonObject& object) {
    // Line by line, so a run that dies still leaves every event before the fault.
    out_ << object.str() << '\n' << std::flush;
}
