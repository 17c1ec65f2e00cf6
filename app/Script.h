// Scripted headless runs: one command a line, parsed whole before anything runs, then played
// against a host that owns the app session.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "engine/core/Types.h"

/// Frames the headless runner simulates per second.
inline constexpr int kFramesPerSecond = 60;
/// Longest wait or drag a script may ask for, in seconds.
inline constexpr double kMaxScriptSeconds = 3600;
/// Fingers a script can name: down, move and up take an id from 0 to this, less one.
inline constexpr int kScriptFingers = 10;

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Back, Background, Foreground, Screenshot, Dump, End };
    Kind kind = Kind::Wait;
    engine::Vec2 from;  // design points: tap, down, move, up, drag start
    engine::Vec2 to;    // drag end
    int frames = 0;     // wait and drag length
    int finger = 0;     // down, move, up: which finger (touch id)
    std::string file;   // screenshot
    int line = 0;       // 1-based line of the script
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // "" when every line was good
};

/// Parses a whole script; the error names the first bad line's number and text.
ScriptParse parseScript(std::istream& in);
/// Parses a whole script held in a string.
ScriptParse parseScript(const std::string& text);

/// What scripts and the monkey act on.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// Advances one frame of 1/60 s.
    virtual void frame() = 0;
    /// Queues one touch event at a design point for the next frame.
    virtual void touch(engine::TouchPhase phase, int id, engine::Vec2 design) = 0;
    /// Queues the hardware back key for the next frame.
    virtual void backKey() = 0;
    /// The app leaves the foreground.
    virtual void enterBackground() = 0;
    /// The app comes back to the foreground.
    virtual void enterForeground() = 0;
    /// Writes the current frame to `file` as a PNG.
    virtual void screenshot(const std::string& file) = 0;
    /// Writes the running scene's nodes to the event log.
    virtual void dump() = 0;
    /// True once the app has ended.
    virtual bool appEnded() const = 0;
};

/// Plays one command; drags take their frames one by one.
void runCommand(const ScriptCommand& command, ScriptHost& host);

/// How a script run stopped.
enum class ScriptOutcome { Finished, EndCommand, AppEnded };

/// Plays the commands in order until the last, an `end` or the app ending.
ScriptOutcome runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host);
