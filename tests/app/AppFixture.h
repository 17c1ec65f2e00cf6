// For tests of the program: settings under a temporary $XDG_CONFIG_HOME, log lines captured,
// the app taken down after each test, and helpers to run the program and read its events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonReader.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the program in-process; returns its exit status.
    int run(const std::vector<std::string>& args);
    /// Writes `text` to a file `name` in the test's temporary directory; returns its path.
    std::string writeFile(const std::string& name, const std::string& text) const;
    /// Whether a log line containing `text` was written.
    bool logged(const std::string& text) const;

    std::string tempDir;
    std::string out;  // the program's standard output
    std::string err;  // its standard error
    std::vector<std::string> logLines;

private:
    std::string savedXdg_;
    bool hadXdg_ = false;
};

/// Every line of `text` parsed as a JSON object (a failure for each line that is not one).
std::vector<JsonValue> parseEventLines(const std::string& text);
/// The events of kind `ev`, in order.
std::vector<JsonValue> eventsOf(const std::vector<JsonValue>& events, const std::string& ev);
/// A string member, or "" when absent or not a string.
std::string textOf(const JsonValue& object, const std::string& key);
