/*
 * Checks that an InstanceLock on a directory has one holder at a time, even across processes, and
 * that it is free again once the holder ends. Pipes keep the child processes in step with the
 * test, so nothing depends on timing. Further tests cover places where no lock can be made and the
 * choice of its directory from the environment. The last one starts the whole app against a lock
 * that the test holds itself. Environment variables are changed through a guard object that puts
 * the old value back.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "TestContent.h"
#include "app/InstanceLock.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

extern char** environ;

namespace {

// Sets an environment variable for as long as it lives (nullopt: unset), then puts it back.
class ScopedEnv {
public:
    // The old value is copied before the new one is set, because setting a variable can invalidate
    // the text that getenv returned. The name is kept as a bare pointer, so it must outlive the
    // object, as a string literal does.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    // A copy would restore the old value a second time, perhaps over a newer one, so copying is
    // ruled out.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// A private directory for the lock and a capture of the log.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("playroom-lock");
        ASSERT_FALSE(dir.empty());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink points back at this fixture, so it has to go before the fixture does.
        engine::setLogSink({});
        removeTree(dir);
    }

    std::string dir;
    std::vector<std::string> logLines;
};

TEST_F(InstanceLockTest, AnotherProcessHoldsItUntilItEndsHoweverItEnds) {
    // The child reports through the first pipe whether it got the lock; the second keeps it alive
    // until the test closes its end.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        // The child's own copy of the write end must go, or its read would never see the end of
        // the input and it would wait for ever.
        close(release[1]);
        // Ends without ever destroying its lock, as a crash would.
        auto* lock = new InstanceLock(dir);
        const char held = lock->held() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(2);
        char byte;
        // Blocks until the test closes the other end, then gets 0 and the loop ends.
        while (read(release[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char held = 0;
    // Waiting for this byte ensures that the child has tried for the lock before the test does.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    {
        InstanceLock second(dir);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
    }
    close(release[1]);
    int status = 0;
    // The child must be fully gone before the next try, as the system frees its lock when it ends.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(ready[0]);

    InstanceLock after(dir);
    EXPECT_TRUE(after.held());
    EXPECT_FALSE(after.heldElsewhere());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(InstanceLockTest, AProgramStartedWhileHoldingItDoesNotKeepIt) {
    // A browser started from the app may outlive it; it must not inherit the lock.
    auto lock = std::make_unique<InstanceLock>(dir);
    ASSERT_TRUE(lock->held());
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    // If cat kept the write end of its own input, it would never reach the end of that input and
    // the wait below would hang.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    char* const argv[] = {const_cast<char*>("cat"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);

    // Released while cat is still running. If cat had inherited the open lock file, the next lock
    // would be refused.
    lock.reset();
    InstanceLock next(dir);
    EXPECT_TRUE(next.held()) << "the program still running holds the lock";

    close(input[1]);  // cat ends at the end of its input
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
}

TEST_F(InstanceLockTest, WithoutAPlaceForItTheProgramRunsUnguarded) {
    // A regular file where the directory should be.
    std::ofstream(dir + "/blocker") << "";
    // A file, a path below a file and an empty path: none can hold a lock. Both answers are then
    // false, which tells this case from a lock that is held elsewhere, and one line is logged for
    // each.
    for (const std::string& where : {dir + "/blocker", dir + "/blocker/playroom", std::string()}) {
        SCOPED_TRACE(where);
        logLines.clear();
        InstanceLock lock(where);
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock.heldElsewhere());
        EXPECT_EQ(logLines.size(), 1u);
    }
}

struct PlaceCase {
    const char* name;
    std::optional<std::string> runtimeDir;  // "$DIR" stands for an existing directory
    bool usesRuntimeDir;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class InstanceLockPlace : public InstanceLockTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(InstanceLockPlace, RuntimeDirectoryElseTheSettingsDirectory) {
    const PlaceCase& c = GetParam();
    const std::string runtime = dir + "/runtime";
    std::filesystem::create_directory(runtime);
    std::optional<std::string> value = c.runtimeDir;
    // The directory is made during the test, so the table cannot name it and uses a placeholder
    // that is replaced here.
    if (value == "$DIR") value = runtime;
    const ScopedEnv env("XDG_RUNTIME_DIR", value);
    engine::Settings::instance().setDirectory(dir + "/config");
    // An empty, relative or missing runtime directory counts as none, and the settings directory
    // is used instead.
    EXPECT_EQ(instanceLockDirectory(), c.usesRuntimeDir ? runtime : dir + "/config");
    engine::Settings::instance().setDirectory("");
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceLockPlace,
                         ::testing::Values(PlaceCase{"set", "$DIR", true},
                                           PlaceCase{"unset", std::nullopt, false},
                                           PlaceCase{"empty", "", false},
                                           PlaceCase{"relative", "runtime", false},
                                           PlaceCase{"missing", "/nonexistent/playroom-runtime", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole program, with the lock in the test's own runtime directory.
class SecondStartTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Points the app's lock at this test's directory, so a copy of the app running on the same
        // machine cannot affect the result.
        runtime_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", tempDir);
    }
    void TearDown() override {
        runtime_.reset();
        AppTest::TearDown();
    }

private:
    std::unique_ptr<ScopedEnv> runtime_;
};

TEST_F(SecondStartTest, WindowedStartGivesWayToTheRunningOneAndHeadlessRunsDoNot) {
    {
        const InstanceLock running(tempDir);
        ASSERT_TRUE(running.held());
        // Giving way counts as success, so the status is 0 and not an error.
        EXPECT_EQ(run({"--size", "320x240"}), 0) << err;
        EXPECT_EQ(out, "Playroom is already running\n");
        EXPECT_FALSE(logged("cannot open a display")) << "it stops before opening anything";

        // A headless run goes ahead although the lock is still held, as its scene event shows.
        EXPECT_EQ(run({"--headless", "--content", tempDir, "--size", "320x240"}), 0) << err;
        EXPECT_NE(out.find("\"ev\":\"scene\""), std::string::npos) << out;
    }
    // With none running the start goes on (and here finds no display), then lets the lock go.
    EXPECT_EQ(run({"--size", "320x240"}), 1);
    EXPECT_TRUE(logged("cannot open a display"));
    EXPECT_EQ(out.find("already running"), std::string::npos);
    // The temporary lock is granted, so the start that failed has not kept its own.
    EXPECT_TRUE(InstanceLock(tempDir).held());
}

}  // namespace
