/*
 * Turns script text into a list of commands and plays that list on a ScriptHost. Parsing goes line
 * by line through splitWords and parseWords, with kSyntax as the table of names and argument
 * counts. Playing goes from runScript to runCommand, which turns a command into touches, keys and
 * frames on the host. Seconds become frame counts during parsing, so playback deals only in
 * frames. Touches and the back key are queued for the host's next frame, so runCommand advances
 * one frame after each.
 */
#include "app/Script.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/Number.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    const char* arguments;  // shown in errors
    int count;
    int optional = 0;  // further arguments that may follow
};

// A new command needs a Kind, a row here and a case in runCommand, and one in parseWords if it
// takes numbers. Rows that leave out the last value allow no optional arguments.
constexpr Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, "S", 1},
    {"tap", ScriptCommand::Kind::Tap, "X Y", 2},
    {"down", ScriptCommand::Kind::Down, "X Y [F]", 2, 1},
    {"move", ScriptCommand::Kind::Move, "X Y [F]", 2, 1},
    {"up", ScriptCommand::Kind::Up, "X Y [F]", 2, 1},
    {"drag", ScriptCommand::Kind::Drag, "X1 Y1 X2 Y2 S", 5},
    {"back", ScriptCommand::Kind::Back, "", 0},
    {"background", ScriptCommand::Kind::Background, "", 0},
    {"foreground", ScriptCommand::Kind::Foreground, "", 0},
    {"screenshot", ScriptCommand::Kind::Screenshot, "FILE", 1},
    {"dump", ScriptCommand::Kind::Dump, "", 0},
    {"end", ScriptCommand::Kind::End, "", 0},
};

/// Fills `command` from the words of one line; returns the problem, "" when none.
std::string parseWords(const std::vector<std::string>& words, ScriptCommand* command) {
    // `words` must hold at least the command name; parseScript skips lines without words. Names
    // must match exactly, so "Tap" is unknown.
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kSyntax) {
        if (words[0] == s.name) syntax = &s;
    }
    if (!syntax) return "unknown command '" + words[0] + "'";
    const int given = static_cast<int>(words.size()) - 1;
    // `down` has count 2 and optional 1, so 2 or 3 arguments pass; with 4 the message is "down
    // takes 2 or 3 arguments (X Y [F]), got 4".
    if (given < syntax->count || given > syntax->count + syntax->optional) {
        const std::string counts = std::to_string(syntax->count) +
                                   (syntax->optional ? " or " + std::to_string(syntax->count + syntax->optional) : "");
        return std::string(syntax->name) + " takes " + counts + " argument" +
               (syntax->count == 1 && !syntax->optional ? "" : "s") +
               (syntax->count ? std::string(" (") + syntax->arguments + ")" : "") + ", got " +
               std::to_string(given);
    }
    command->kind = syntax->kind;
    // Leaves before the loop below, which would refuse a file name as a bad number. The line was
    // split at white space, so the name cannot contain a space.
    if (syntax->kind == ScriptCommand::Kind::Screenshot) {
        command->file = words[1];
        return "";
    }
    std::vector<double> numbers;
    for (int i = 1; i <= given; ++i) {
        const std::optional<double> value = engine::parseNumber(words[i]);
        if (!value) return "bad number '" + words[i] + "'";
        numbers.push_back(*value);
    }
    // Checks a length and stores it as frames, rounded to the nearest: 0.02 s is 1.2 frames and
    // becomes 1, while 0.005 s is 0.3 and becomes 0. The longest, 3600 s, makes 216000 frames,
    // well within an int.
    const auto seconds = [&](double s) -> std::string {
        if (s < 0 || s > kMaxScriptSeconds) {
            return "seconds must be from 0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds));
        }
        command->frames = static_cast<int>(std::lround(s * kFramesPerSecond));
        return "";
    };
    switch (syntax->kind) {
        case ScriptCommand::Kind::Wait:
            return seconds(numbers[0]);
        case ScriptCommand::Kind::Drag:
            command->from = Vec2(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
            command->to = Vec2(static_cast<float>(numbers[2]), static_cast<float>(numbers[3]));
            return seconds(numbers[4]);
        case ScriptCommand::Kind::Tap:
            command->from = Vec2(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
            return "";
        case ScriptCommand::Kind::Down:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Up:
            command->from = Vec2(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
            if (given == 3) {
                const double finger = numbers[2];
                // Tested as a double, before the cast could cut off a fraction: 9 passes, 10 and
                // 1.5 do not.
                if (finger < 0 || finger >= kScriptFingers || finger != std::floor(finger)) {
                    return "the finger must be a whole number from 0 to " + std::to_string(kScriptFingers - 1);
                }
                command->finger = static_cast<int>(finger);
            }
            return "";
        default:
            return "";
    }
}

// Asks before each frame, so a long wait ends as soon as the app does.
void frames(ScriptHost& host, int n) {
    for (int i = 0; i < n && !host.appEnded(); ++i) host.frame();
}

}  // namespace

ScriptParse parseScript(std::istream& in) {
    ScriptParse result;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so errors give the line's place in
        // the file.
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line. `line` itself stays
        // uncut for the error message.
        const std::string text = line.substr(0, line.find('#'));
        const std::vector<std::string> words = splitWords(text);
        if (words.empty()) continue;
        ScriptCommand command;
        command.line = number;
        // The message quotes the line with its comment but without trailing white space, which
        // also removes the '\r' that a CRLF file leaves.
        if (std::string problem = parseWords(words, &command); !problem.empty()) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            // Drops the good commands already read, so an error never comes with half a script.
            result.commands.clear();
            result.error = "line " + std::to_string(number) + " (\"" + line + "\"): " + problem;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

ScriptParse parseScript(const std::string& text) {
    std::istringstream in(text);
    return parseScript(in);
}

void runCommand(const ScriptCommand& c, ScriptHost& host) {
    switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            frames(host, c.frames);
            break;
        case ScriptCommand::Kind::Tap:
            // Press and release get a frame each, so the app handles the press before the release
            // is queued.
            host.touch(TouchPhase::Began, 0, c.from);
            frames(host, 1);
            host.touch(TouchPhase::Ended, 0, c.from);
            frames(host, 1);
            break;
        case ScriptCommand::Kind::Down:
            host.touch(TouchPhase::Began, c.finger, c.from);
            frames(host, 1);
            break;
        case ScriptCommand::Kind::Move:
            host.touch(TouchPhase::Moved, c.finger, c.from);
            frames(host, 1);
            break;
        case ScriptCommand::Kind::Up:
            host.touch(TouchPhase::Ended, c.finger, c.from);
            frames(host, 1);
            break;
        case ScriptCommand::Kind::Drag:
            host.touch(TouchPhase::Began, 0, c.from);
            frames(host, 1);
            // With 4 frames, t runs 0.25, 0.5, 0.75, 1, so the last move is at the end point. With
            // 0 frames the body is skipped, which avoids dividing by 0 and leaves a press at
            // `from` and a release at `to`.
            for (int i = 1; i <= c.frames && !host.appEnded(); ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(c.frames);
                host.touch(TouchPhase::Moved, 0, c.from + (c.to - c.from) * t);
                frames(host, 1);
            }
            host.touch(TouchPhase::Ended, 0, c.to);
            frames(host, 1);
            break;
        case ScriptCommand::Kind::Back:
            host.backKey();
            frames(host, 1);
            break;
        // Background and foreground call the host directly and advance no frame, so a script that
        // wants time to pass must add a wait.
        case ScriptCommand::Kind::Background:
            host.enterBackground();
            break;
        case ScriptCommand::Kind::Foreground:
            host.enterForeground();
            break;
        case ScriptCommand::Kind::Screenshot:
            host.screenshot(c.file);
            break;
        case ScriptCommand::Kind::Dump:
            host.dump();
            break;
        // runScript returns at `end` before it gets here, so this does nothing when called
        // directly.
        case ScriptCommand::Kind::End:
            break;
    }
}

ScriptOutcome runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host) {
    for (const ScriptCommand& command : commands) {
        // Comes before the test for `end`, so an app that has already ended is reported as
        // AppEnded even when `end` is next.
        if (host.appEnded()) return ScriptOutcome::AppEnded;
        if (command.kind == ScriptCommand::Kind::End) return ScriptOutcome::EndCommand;
        runCommand(command, host);
    }
    // The last command may itself have ended the app, with no further round of the loop to notice
    // it.
    return host.appEnded() ? ScriptOutcome::AppEnded : ScriptOutcome::Finished;
}
