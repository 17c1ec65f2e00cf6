// The event log of headless runs: one JSON object a line, each with the simulated time "t"
// and the kind "ev", fed by the engine's and the app's hooks.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "app/Json.h"

namespace engine {
class Scene;
struct AudioEvent;
}  // namespace engine

/// The class name of the screen a scene shows: its first child's if that is a ZelLayer, else "Scene".
std::string screenName(const engine::Scene* scene);

class EventLog {
public:
    /// Writes lines to `out`; `clock` tells the simulated seconds since the run started.
    EventLog(std::ostream& out, std::function<double()> clock);
    /// Removes the service hooks if still installed.
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// Subscribes to the audio engine, the URL opener, the settings, the parents' gate and missing
    /// content files.
    void installServiceHooks();
    /// Unsubscribes from all of them.
    void removeServiceHooks();

    /// A scene started running or started replacing the running one (fade in seconds).
    void sceneStarted(const engine::Scene* scene, float fade);
    /// The app ended.
    void appEnded();
    /// A scene dump: `nodes` is the JSON array of its nodes, `live` (when given) the JSON object
    /// of the engine's live counts.
    void dump(const std::string& nodes, const std::string& live = "");
    /// A music or effect call, or a track that ran out.
    void audio(const engine::AudioEvent& event);
    /// A web page handed to the URL opener.
    void urlOpened(const std::string& url);
    /// A setting stored.
    void settingChanged(const std::string& key, bool value);
    void settingChanged(const std::string& key, int value);
    void settingChanged(const std::string& key, const std::string& value);
    /// The parents' gate opened, was passed, closed or stayed shut after wrong answers (`op`),
    /// standing in front of `reason` ("quit", "link", "panel", "fullscreen"); or the panel
    /// closed ("panel-closed") by its button or left alone (`reason` "button", "idle").
    void gate(const char* op, const char* reason);
    /// A content file asked for and not found (`file` as the code named it).
    void fileMissing(const std::string& file);

    /// How often each screen started, by class name.
    const std::map<std::string, int>& sceneStarts() const { return sceneStarts_; }
    /// How often the parents' gate did each of "open", "passed" and "closed".
    const std::map<std::string, int>& gateOps() const { return gateOps_; }

private:
    /// An event of kind `ev` stamped with the current time.
    JsonObject event(const char* ev) const;
    void write(const JsonObject& object);

    std::ostream& out_;
    std::function<double()> clock_;
    std::map<std::string, int> sceneStarts_;
    std::map<std::string, int> gateOps_;
    bool hooked_ = false;
};
