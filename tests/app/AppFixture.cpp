/*
 * Gives each test its own temporary directory and configuration path, and undoes that afterwards
 * along with the app, audio and random seed state. Tests call run(), then read the captured output
 * and log lines, or turn the output into JSON events with the free functions at the end.
 */
#include "AppFixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "TestContent.h"
#include "app/Program.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "shell/NativeEntry.h"
#include "shell/Random.h"

void AppTest::SetUp() {
    tempDir = makeTempDir("playroom-app");
    // Whether the variable existed is kept apart from its value, so TearDown can unset it again
    // rather than leave it set to an empty string.
    if (const char* xdg = getenv("XDG_CONFIG_HOME")) {
        hadXdg_ = true;
        savedXdg_ = xdg;
    }
    setenv("XDG_CONFIG_HOME", (tempDir + "/config").c_str(), 1);
    engine::Settings::instance().setDirectory("");
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
}

void AppTest::TearDown() {
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    engine::setLogSink(nullptr);
    playroom_resetForRelaunch();
    engine::AudioEngine::instance().reset();
    clearFixedRandomSeed();
    if (hadXdg_) {
        setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    engine::Settings::instance().setDirectory("");
    removeTree(tempDir);
}

// Each run replaces out and err, while logLines keeps growing across the runs of one test.
int AppTest::run(const std::vector<std::string>& args) {
    std::ostringstream o, e;
    const int status = runProgram(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

std::string AppTest::writeFile(const std::string& name, const std::string& text) const {
    const std::string path = tempDir + "/" + name;
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

bool AppTest::logged(const std::string& text) const {
    for (const std::string& line : logLines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::vector<JsonValue> parseEventLines(const std::string& text) {
    std::vector<JsonValue> events;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::optional<JsonValue> value = parseJson(line);
        if (!value || value->type != JsonValue::Type::Object) {
            // A non-fatal failure: the bad line is left out and the remaining lines are still
            // parsed.
            ADD_FAILURE() << "not a JSON object: " << line;
            continue;
        }
        events.push_back(std::move(*value));
    }
    return events;
}

std::vector<JsonValue> eventsOf(const std::vector<JsonValue>& events, const std::string& ev) {
    std::vector<JsonValue> out;
    for (const JsonValue& e : events) {
        // An event whose "ev" is absent or not a string compares as "", so it matches no named
        // kind.
        if (textOf(e, "ev") == ev) out.push_back(e);
    }
    return out;
}

std::string textOf(const JsonValue& object, const std::string& key) {
    const JsonValue* v = object.find(key);
    return v && v->type == JsonValue::Type::String ? v->string : "";
}
