/*
 * Checks which addresses openUrl passes on and how the xdg opener starts its program. One group
 * installs a recording opener, a listener and a log sink, then runs a table of accepted and
 * refused URLs through openUrl. The other puts a fake xdg-open script first on PATH, lets
 * XdgUrlOpener start it, and reads back from a file what the script received. Opener, listener and
 * sink are installed process-wide, so each test must put them back when it ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A recording opener, a listener and a log capture installed for each test.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opener = std::make_unique<RecordingUrlOpener>();
        // The plain pointer is taken before ownership moves away. It must not be used once a test
        // has installed another opener.
        recorder = opener.get();
        setUrlOpener(std::move(opener));
        setUrlOpenListener([this](const std::string& url) { heard.push_back(url); });
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink and the listener capture this, so both are cleared before the fixture is
        // destroyed. A null opener brings back a recording one, as NullOpenerRestoresRecording
        // checks.
        setLogSink({});
        setUrlOpenListener({});
        setUrlOpener(nullptr);
    }

    RecordingUrlOpener* recorder = nullptr;
    std::vector<std::string> heard;
    std::vector<std::string> logLines;
};

/// "https://example.org/aaa…" of exactly `bytes` bytes.
std::string urlOfSize(size_t bytes) {
    std::string url = "https://example.org/";
    // The prefix is 20 bytes long and resize pads it with 'a'. A size below 20 would cut into the
    // prefix instead.
    url.resize(bytes, 'a');
    return url;
}

struct UrlCase {
    const char* name;
    std::string url;
    bool opens;
};
// GoogleTest finds this overload when it prints a parameter. Without it a case would show up as a
// dump of its raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

// UrlOpenerTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class UrlOpenerCheck : public UrlOpenerTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlOpenerCheck, PassesOnlyPlainWebAddresses) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(openUrl(c.url), c.opens);
    // A refused URL must reach neither the opener nor the listener, so both lists are expected to
    // be empty.
    const std::vector<std::string> expected = c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{};
    EXPECT_EQ(recorder->urls(), expected);
    EXPECT_EQ(heard, expected);
    if (c.opens) {
        EXPECT_TRUE(logLines.empty());
    } else {
        ASSERT_EQ(logLines.size(), 1u);
        // rfind with position 0 can only match at the very start, which makes this a test for the
        // prefix.
        EXPECT_EQ(logLines[0].rfind("refused to open URL: ", 0), 0u) << logLines[0];
        // The Newline case carries a line break in its URL. The refusal must still fill just one
        // line of the log.
        EXPECT_EQ(logLines[0].find_first_of("\n\r"), std::string::npos);
        EXPECT_LT(logLines[0].size(), 200u) << "however long the URL";
    }
}

// The last three cases test length: exactly kMaxUrlBytes opens, one byte more is refused, and so
// is 200 KiB. Names may hold only letters and digits, as they go into the test names unchanged.
INSTANTIATE_TEST_SUITE_P(
    UrlOpener, UrlOpenerCheck,
    ::testing::Values(UrlCase{"Http", "http://example.com", true},
                      UrlCase{"HttpsUpperCase", "HTTPS://Example.com/a/b?c=d#e", true},
                      UrlCase{"UserAndPort", "https://user@example.com:8080/x", true},
                      UrlCase{"Ipv6Host", "http://[::1]:8080/", true},
                      UrlCase{"Ftp", "ftp://example.com/file", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"NoSlashes", "http:example.com", false}, UrlCase{"NoHost", "http://", false},
                      UrlCase{"NoHostButPath", "http:///etc/passwd", false},
                      UrlCase{"OnlyPort", "http://:80/", false}, UrlCase{"OnlyUser", "http://user@/", false},
                      UrlCase{"Space", "http://a b", false}, UrlCase{"OptionFirst", "-x http://a", false},
                      UrlCase{"Newline", "http://example.com/\nrm -rf", false},
                      UrlCase{"Tab", "http://example.com/\tx", false},
                      UrlCase{"NonAscii", "http://ex\xc3\xa4mple.com", false}, UrlCase{"Empty", "", false},
                      UrlCase{"LongestAllowed", urlOfSize(kMaxUrlBytes), true},
                      UrlCase{"OneByteTooLong", urlOfSize(kMaxUrlBytes + 1), false},
                      UrlCase{"LongerThanAnArgumentMayBe", urlOfSize(200 * 1024), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UrlOpenerTest, NullOpenerRestoresRecording) {
    setUrlOpener(nullptr);
    // Casting the pointer gives null for any other kind of opener, which the next line reports. A
    // cast of the reference would throw instead.
    auto* fresh = dynamic_cast<RecordingUrlOpener*>(&urlOpener());
    ASSERT_NE(fresh, nullptr);
    openUrl("https://example.com");
    EXPECT_EQ(fresh->urls(), std::vector<std::string>{"https://example.com"});
}

// --- the xdg opener, with a fake xdg-open on PATH -----------------------------------------------

/// Processes whose parent is this test program.
std::vector<int> childProcesses() {
    // A child that has exited but was not waited for keeps its entry in /proc, so zombies are
    // found as well. If /proc cannot be opened, the loop does not run and the list stays empty.
    std::vector<int> children;
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        // Skips entries that are not processes and processes that vanished during the walk.
        if (!std::getline(stat, text)) continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        std::istringstream rest(text.substr(text.rfind(')') + 1));
        // For "42 (a) b) S 7", reading starts after the last parenthesis and gives state S and
        // parent 7. The stoi below stops at the first space of the line and gives 42.
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self) children.push_back(std::stoi(text));
    }
    return children;
}

class UrlOpenerXdgTest : public UrlOpenerTest {
protected:
    void SetUp() override {
        UrlOpenerTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "playroom-xdg-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern, so dir is taken from it only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        const fs::path script = dir / "xdg-open";
        // Writes its argument count and each argument (NUL-ended), then renames the file into
        // place, so the file exists only once it is complete.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                              << (dir / "args.tmp").string() << "'\n"
                              << "mv '" << (dir / "args.tmp").string() << "' '" << (dir / "args").string()
                              << "'\n";
        // A file written through a stream has no execute permission, and without it the script
        // could not be started.
        fs::permissions(script, fs::perms::owner_all);
        if (const char* path = getenv("PATH")) oldPath = path;
        // The folder goes in front of the old PATH, so the fake is found before any installed
        // xdg-open.
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
        UrlOpenerTest::TearDown();
    }

    fs::path dir;
    std::string oldPath;
};

TEST_F(UrlOpenerXdgTest, UrlArrivesAsOneLiteralArgumentAndTheChildIsReaped) {
    setUrlOpener(std::make_unique<XdgUrlOpener>());
    // Full of characters a shell would act on: a semicolon, substitutions, quotes, a pipe and a
    // redirection. They must all arrive unchanged.
    const std::string url = "http://example.com/?a=1;touch${IFS}pwned&b=$(id)&c=`id`&d='\"|x>y";
    ASSERT_TRUE(openUrl(url));

    // The child runs on its own; poll for its output, bounded so a failure cannot hang.
    const fs::path args = dir / "args";
    // At most 2000 waits of 5 ms, about ten seconds.
    for (int i = 0; i < 2000 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(args));
    std::ifstream in(args, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // An argument count of 1 shows the URL was not split. The ending NUL is built by count because
    // a "\0" literal would append nothing.
    EXPECT_EQ(text.str(), "1\n" + url + std::string(1, '\0'));
    EXPECT_EQ(heard, std::vector<std::string>{url});
    EXPECT_TRUE(logLines.empty());

    // Once the fake has exited nothing of it may stay behind as a zombie.
    for (int i = 0; i < 2000 && !childProcesses().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(childProcesses().empty());
}

TEST_F(UrlOpenerXdgTest, AStartThatFailsIsReportedWithOneLogLine) {
    struct Case {
        const char* what;
        std::string program;
        std::string url;
    };
    // The second program does exist, as the fake on PATH, so only the argument's length can stop
    // it: 204800 bytes is more than Linux usually accepts in a single argument.
    const Case cases[] = {
        {"missing program", "playroom-no-such-program", "http://example.com"},
        {"argument too long to pass", "xdg-open", urlOfSize(200 * 1024)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        XdgUrlOpener opener(c.program);
        // Calls the opener directly, because openUrl refuses a URL of this length before any
        // opener sees it.
        EXPECT_FALSE(opener.open(c.url));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(c.program), std::string::npos) << logLines[0];
    }
    EXPECT_FALSE(fs::exists(dir / "args")) << "the fake xdg-open never ran";

    setUrlOpener(std::make_unique<XdgUrlOpener>("playroom-no-such-program"));
    EXPECT_FALSE(openUrl("http://example.com")) << "openUrl reports what the opener reports";
}

}  // namespace
