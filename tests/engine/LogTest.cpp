/*
 * Checks which log lines reach stderr at each print level and which reach an installed sink. One
 * helper emits a debug line and a warning and returns the captured stderr text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::LogLevel;

class LogTest : public ::testing::Test {
protected:
    // The sink and level are global, and a test's sink may refer to its local variables, so both
    // are put back after each test.
    void TearDown() override {
        engine::setLogSink({});
        engine::setPrintedLogLevel(LogLevel::Warning);
    }

    /// What one debug line and one warning print to stderr at `level`.
    static std::string printedAt(LogLevel level) {
        engine::setPrintedLogLevel(level);
        ::testing::internal::CaptureStderr();
        engine::logDebug("step %d", 1);
        engine::log("missing picture: %s", "a.png");
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(LogTest, DebugLinesPrintOnlyAtTheDebugLevelWarningsAlways) {
    EXPECT_EQ(printedAt(LogLevel::Warning), "missing picture: a.png\n");
    EXPECT_EQ(printedAt(LogLevel::Debug), "step 1\nmissing picture: a.png\n");
}

TEST_F(LogTest, TheSinkGetsEveryLineWhateverIsPrinted) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(printedAt(LogLevel::Warning), "");
    // The debug line arrives too, although the print level is Warning: the level does not filter
    // the sink.
    EXPECT_EQ(lines, (std::vector<std::string>{"step 1", "missing picture: a.png"}));
}

}  // namespace
