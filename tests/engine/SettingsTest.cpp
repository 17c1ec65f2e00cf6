/*
 * Exercises the settings store against real files: each test changes or plants settings.txt in a
 * temporary directory, makes the store read it again, and checks the values, the log lines and the
 * bytes left on disk. The store is one object for the whole process, so the fixture points it at a
 * fresh directory before a test and detaches it afterwards. Getters are mostly called with a
 * default that differs from the expected value, so a lost key shows up as a failure. The
 * parameterized suites feed in damaged, hand-edited and boundary input, and one test forks to have
 * several processes save at once.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the
// bytes are on their way out of the buffer before the next call reads the file; binary mode keeps
// \r\n and zero bytes as given.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string here; readIfThere is the one that tells the two apart.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's bytes read as a starting copy of the program would (nullopt when there is none).
std::optional<std::string> readIfThere(const fs::path& path) {
    // The descriptor stays with the file it opened even if another is renamed over the name
    // meanwhile, so a reader gets one version and not a mix of two.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    // read gives 0 at the end and -1 on an error; both end the loop, leaving whatever was read so
    // far.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

// Lists subdirectories as well as files. Comparing the full set makes a test fail on a stray file
// as much as on a missing one, and the set removes the unspecified order of directory_iterator.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A private settings directory and a capture of the log for each test.
class SettingsTest : public ::testing::Test {
protected:
    // The directory is set before the log is captured, so logLines starts with what the test
    // itself causes.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "playroom-settings-XXXXXX").string();
        // mkdtemp fills in the X characters in place, which is why it gets data() of a non-const
        // string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        settings().setDirectory(dir.string());
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The sink captures this fixture, and listeners capture locals of a test body that has already
    // ended, so both have to be detached before the singleton is used by the next test. The empty
    // directory sends the store back to its default place before the temporary one is deleted.
    void TearDown() override {
        setLogSink({});
        settings().setListener({});
        settings().setDirectory("");
        fs::remove_all(dir);
    }
    static Settings& settings() { return Settings::instance(); }
    fs::path file() const { return dir / "settings.txt"; }

    fs::path dir;
    std::vector<std::string> logLines;
};

// --- defaults ---------------------------------------------------------------------------------

struct DefaultCase {
    const char* name;
    std::optional<std::string> fileText;  // nullopt: no file yet
    bool defaultValue;
};
// GoogleTest finds this by argument type and prints the short name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class SettingsDefault : public SettingsTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(SettingsDefault, NeverWrittenKeyGivesTheDefault) {
    const DefaultCase& c = GetParam();
    if (c.fileText) writeBytes(file(), *c.fileText);
    settings().reload();
    // In the two OtherKey cases music holds the opposite of the default, so an answer taken from
    // the wrong key would fail. Neither a missing file nor a missing key is worth a log line.
    EXPECT_EQ(settings().getBool("sound_on", c.defaultValue), c.defaultValue);
    EXPECT_TRUE(logLines.empty());
}

// The lambda turns the case name into part of the test name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsDefault,
                         ::testing::Values(DefaultCase{"NoFileTrue", std::nullopt, true},
                                           DefaultCase{"NoFileFalse", std::nullopt, false},
                                           DefaultCase{"OtherKeyTrue", "# x\nmusic=false\n", true},
                                           DefaultCase{"OtherKeyFalse", "# x\nmusic=true\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- saving -----------------------------------------------------------------------------------

TEST_F(SettingsTest, ValueSurvivesARestart) {
    std::vector<std::pair<std::string, bool>> heard;
    settings().setListener([&](const std::string& key, bool value) { heard.emplace_back(key, value); });

    settings().setBool("sound_on", false);
    settings().setBool("music.level-2", true);
    // reload drops what is held in memory, so the checks after it prove what reached the file.
    // Each default is the opposite of the saved value.
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(settings().getBool("music.level-2", false));

    // A second program reading the same directory sees the same.
    settings().setDirectory((dir / "elsewhere").string());
    // Nothing has been saved in "elsewhere", so the default comes back; the value from the first
    // directory must not leak through a change of directory.
    EXPECT_TRUE(settings().getBool("sound_on", true));
    settings().setDirectory(dir.string());
    EXPECT_FALSE(settings().getBool("sound_on", true));

    settings().setBool("sound_on", true);
    settings().reload();
    EXPECT_TRUE(settings().getBool("sound_on", false));
    // One call per setBool, in order. Reloading and switching directories announce nothing.
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{
                         {"sound_on", false}, {"music.level-2", true}, {"sound_on", true}}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsTest, SaveLeavesOnlyTheFileAndItsLock) {
    settings().setBool("sound_on", false);
    settings().setBool("sound_on", true);
    settings().setBool("music", false);
    // The lock file stays after a save, while the temporary copy must be gone.
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"settings.txt", "settings.txt.lock"}));
    // Keys are written in sorted order, not in the order they were set, and a key set twice
    // appears once with its last value.
    EXPECT_EQ(readBytes(file()),
              "# playroom settings: one key=true|false a line\nmusic=false\nsound_on=true\n");
}

TEST_F(SettingsTest, LeftoverTmpFromACrashIsIgnoredAndReplaced) {
    settings().setBool("sound_on", false);
    // A crash before the rename leaves the new copy, possibly cut short, next to the old file:
    // under a name of its own, or the one older versions used.
    writeBytes(dir / "settings.txt.tmp", "# playroom\nsound_on=tr");
    // "sound_on=tr" is not a valid value, so if either leftover were read, the value would be lost
    // and a line logged.
    writeBytes(dir / "settings.txt.tmp-x7Qp2a", "# playroom\nsound_on=tr");
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));

    // It is the next save, not the reload, that clears the leftovers away.
    settings().setBool("music", true);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"settings.txt", "settings.txt.lock"}));
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(settings().getBool("music", false));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsTest, SaveKeepsWhatAnotherCopySavedMeanwhile) {
    // This puts sound_on=true into the store's memory, so its copy is out of date once the file is
    // replaced below.
    settings().setBool("sound_on", true);
    // The other copy saves after this one has read the file.
    writeBytes(file(), "# playroom settings: one key=true|false a line\nother=true\nsound_on=false\n");
    // The save has to read the file again and change only its own key. Writing out the copy in
    // memory would drop other and turn sound_on back to true.
    settings().setBool("music", true);
    settings().reload();
    EXPECT_TRUE(settings().getBool("other", false));
    EXPECT_FALSE(settings().getBool("sound_on", true)) << "its newer value wins over the one read earlier";
    EXPECT_TRUE(settings().getBool("music", false));
    EXPECT_TRUE(logLines.empty());
}

// Two child processes save 100 different keys each into one file while the parent keeps reading
// it. A lost key would mean that one save overwrote another's; a bad read would mean that the file
// is visible half written.
TEST_F(SettingsTest, TwoCopiesSavingAtOnceLoseNothing) {
    constexpr int kCopies = 2;
    constexpr int kSaves = 100;
    auto keyOf = [](int copy, int save) {
        return "copy" + std::to_string(copy) + "." + std::to_string(save);
    };
    // Has to come before the fork, so that both children inherit a store that has already looked
    // and found no file.
    settings().getBool("sound_on", true);  // both copies start from the same (missing) file

    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        // The child inherits the log sink and its own copy of logLines, so its exit code is how it
        // reports a failed save. _exit skips the rest of the test, including TearDown, which would
        // delete the directory under the other processes.
        if (pid == 0) {
            for (int save = 0; save < kSaves; ++save) settings().setBool(keyOf(copy, save), save % 2 == 0);
            // A log line means a save went wrong.
            _exit(logLines.empty() ? 0 : 1);
        }
        copies.push_back(pid);
    }

    // Meanwhile this process reads the file again and again, as a third copy starting would.
    int reads = 0;
    std::vector<std::string> badReads;
    // Polls without blocking, so that reading goes on while the children save. A finished child's
    // pid becomes 0, which keeps it from being waited for or counted twice.
    for (size_t running = copies.size(); running > 0;) {
        if (std::optional<std::string> text = readIfThere(file())) {
            ++reads;
            // A whole file starts with the header and ends in a newline. An empty read already
            // fails the header test, so back() is not reached on an empty string.
            if (text->rfind("# playroom settings", 0) != 0 || text->back() != '\n') badReads.push_back(*text);
        }
        for (pid_t& pid : copies) {
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the child is still running, so only a child
            // that has ended matches its pid.
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy's save failed";
                pid = 0;
                --running;
            }
        }
    }
    // Without at least one read, the check for broken files would pass without having looked at
    // anything.
    EXPECT_GT(reads, 0);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(badReads.empty()) << badReads.size() << " of " << reads
                                  << " reads saw a broken file, first: \"" << badReads.front() << "\"";

    settings().reload();
    int lost = 0;
    for (int copy = 0; copy < kCopies; ++copy) {
        for (int save = 0; save < kSaves; ++save) {
            // The default is the opposite of what was saved: save 3 stored false and is asked for
            // with true, so a missing key returns true and counts as lost.
            if (settings().getBool(keyOf(copy, save), save % 2 != 0) != (save % 2 == 0)) ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "of " << kCopies * kSaves << " saves";
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"settings.txt", "settings.txt.lock"}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsTest, MakesMissingDirectoriesOnSave) {
    // None of the three levels exists yet; a save has to create them all.
    const fs::path nested = dir / "a" / "b" / "playroom";
    settings().setDirectory(nested.string());
    settings().setBool("sound_on", false);
    EXPECT_TRUE(fs::is_regular_file(nested / "settings.txt"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsTest, UnwritableDirectoryKeepsTheValueForThisRun) {
    // A regular file where a parent directory should be: even root cannot write there.
    writeBytes(dir / "blocker", "");
    settings().setDirectory((dir / "blocker" / "playroom").string());
    bool heard = false;
    settings().setListener([&](const std::string&, bool) { heard = true; });

    settings().setBool("sound_on", false);
    // A failed save costs one log line, but the value still holds in memory and the listener still
    // hears it, so the setting works until the store is reloaded.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(heard);
    // Nothing reached the disk, so dropping the memory brings the default back.
    settings().reload();
    EXPECT_TRUE(settings().getBool("sound_on", true));
}

// --- unreadable files ---------------------------------------------------------------------------

struct CorruptCase {
    const char* name;
    // A function instead of a string of bytes, because one case puts a directory where the file
    // should be.
    std::function<void(const fs::path& file)> make;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class SettingsCorrupt : public SettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SettingsCorrupt, GivesDefaultsOneLogLineAndKeepsTheFileAside) {
    GetParam().make(file());
    // Both facts are taken before the reload, which moves whatever is at this path out of the way.
    const bool wasDirectory = fs::is_directory(file());
    const std::string original = wasDirectory ? "" : readBytes(file());

    settings().reload();
    // Some cases hold a valid sound_on=false line, yet true is expected: one bad line makes the
    // whole file count as unreadable, and no part of it is used.
    EXPECT_TRUE(settings().getBool("sound_on", true));
    EXPECT_FALSE(settings().getBool("music", false));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("settings.txt.corrupt-1"), std::string::npos) << logLines[0];

    const fs::path aside = dir / "settings.txt.corrupt-1";
    // With the old file aside, a save starts a fresh one, and reading that back adds no second log
    // line.
    settings().setBool("sound_on", false);
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_EQ(logLines.size(), 1u);
    if (wasDirectory) {
        EXPECT_TRUE(fs::is_directory(aside));
    } else {
        EXPECT_EQ(readBytes(aside), original);
    }
}

// GarbageBytes passes its length of 12 because the bytes include zeros, at which a plain C string
// would end. EmptyFile counts as damaged, unlike a missing file: a save writes at least the header
// line.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsCorrupt,
    ::testing::Values(
        CorruptCase{
            "GarbageBytes",
            [](const fs::path& f) { writeBytes(f, std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)); }},
        CorruptCase{"BadValue", [](const fs::path& f) { writeBytes(f, "sound_on=false\nmusic=may be\n"); }},
        CorruptCase{"LineWithoutValue", [](const fs::path& f) { writeBytes(f, "sound_on=false\nmusic\n"); }},
        CorruptCase{"KeyWithSpace", [](const fs::path& f) { writeBytes(f, "sound on=false\n"); }},
        CorruptCase{"ValueWithSpace", [](const fs::path& f) { writeBytes(f, "sound_on=fal se\n"); }},
        CorruptCase{"NoKey", [](const fs::path& f) { writeBytes(f, " = true\n"); }},
        CorruptCase{"EmptyFile", [](const fs::path& f) { writeBytes(f, ""); }},
        CorruptCase{"DirectoryInstead",
                    [](const fs::path& f) {
                        fs::create_directory(f);
                        // The content makes the directory non-empty, so it cannot simply be
                        // removed with rmdir; it has to be moved as a whole.
                        writeBytes(f / "inside", "x");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hand-edited files ---------------------------------------------------------------------------

struct HandEditCase {
    const char* name;
    std::string text;  // every case says sound_on is false and music is true
};
void PrintTo(const HandEditCase& c, std::ostream* os) { *os << c.name; }

class SettingsHandEdited : public SettingsTest, public ::testing::WithParamInterface<HandEditCase> {};

TEST_P(SettingsHandEdited, IsReadAsMeantAndLeftInPlace) {
    writeBytes(file(), GetParam().text);
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(settings().getBool("music", false));
    // The message is evaluated only on failure, when there is a first line to show.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // Reading alone writes nothing, not even the lock file.
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"settings.txt"}));

    // The first save normalizes the file: keys sorted, values in lower case, no spaces, and the
    // user's own comments replaced by the standard header.
    settings().setBool("extra", false);
    EXPECT_EQ(readBytes(file()),
              "# playroom settings: one key=true|false a line\nextra=false\nmusic=true\nsound_on=false\n")
        << "what is written is always the plain form";
}

// MixedCase also leaves out the final newline, so the last line must count without one. The byte
// order mark must not become part of the first key or hide the # of a comment.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsHandEdited,
    ::testing::Values(HandEditCase{"SpacesAroundEquals", "sound_on = false\nmusic =true\n"},
                      HandEditCase{"TabsAndIndents", "\tsound_on\t=\tfalse \n  music= true\t\n"},
                      HandEditCase{"UpperCase", "sound_on=FALSE\nmusic=TRUE\n"},
                      HandEditCase{"MixedCase", "sound_on=False\nmusic=tRuE"},
                      HandEditCase{"ByteOrderMark", "\xEF\xBB\xBFsound_on=false\nmusic=true\n"},
                      HandEditCase{"ByteOrderMarkCommentAndCrlf",
                                   "\xEF\xBB\xBF# mine\r\nsound_on = False\r\n\r\nmusic = True\r\n"},
                      HandEditCase{"IndentedComment", "  # note\nsound_on=false\nmusic=true\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, EachCorruptFileIsKeptUnderAFreeName) {
    // With corrupt-1 taken, the first broken file must go to corrupt-2 and the second to
    // corrupt-3; a file kept earlier is not overwritten.
    writeBytes(dir / "settings.txt.corrupt-1", "from an earlier run");
    writeBytes(file(), "first=is broken\n");
    settings().reload();
    writeBytes(file(), "second=is broken\n");
    settings().reload();

    EXPECT_EQ(readBytes(dir / "settings.txt.corrupt-1"), "from an earlier run");
    EXPECT_EQ(readBytes(dir / "settings.txt.corrupt-2"), "first=is broken\n");
    EXPECT_EQ(readBytes(dir / "settings.txt.corrupt-3"), "second=is broken\n");
    EXPECT_EQ(logLines.size(), 2u);
}

// --- keys -------------------------------------------------------------------------------------

class SettingsBadKey : public SettingsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsBadKey, IsRefusedAndNeverReachesTheFile) {
    // A good save first, so that there is a file whose bytes can be compared after the refusal.
    settings().setBool("sound_on", false);
    const std::string before = readBytes(file());
    bool heard = false;
    settings().setListener([&](const std::string&, bool) { heard = true; });

    settings().setBool(GetParam(), false);
    EXPECT_EQ(logLines.size(), 1u);
    // One of the keys contains a newline, and even then the message must stay on one line.
    EXPECT_EQ(logLines[0].find('\n'), std::string::npos);
    EXPECT_FALSE(heard);
    EXPECT_EQ(readBytes(file()), before);
    // Asking for a refused key gives the default, so the value was not kept in memory either,
    // unlike after a failed save.
    EXPECT_TRUE(settings().getBool(GetParam(), true));
}

// An = or a newline in a key would change how its line is split, a leading # would make it a
// comment, and a key with a space makes the file unreadable, as the KeyWithSpace case shows.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsBadKey,
                         ::testing::Values("", "sound on", "a=b", "line\nbreak", "#comment", "kl\xc3\xbc"));

// --- where the file lives ---------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    std::optional<std::string> xdgConfigHome;  // relative to the test directory unless absolute
    std::string expected;                      // relative to the test directory
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class SettingsPlace : public SettingsTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // Needed because the test changes variables of the whole process, which later tests would
    // otherwise inherit.
    void SetUp() override {
        SettingsTest::SetUp();
        saveEnv("HOME", home_);
        saveEnv("XDG_CONFIG_HOME", xdg_);
    }
    // The variables are restored before the base class returns the store to its default directory,
    // since that directory depends on them.
    void TearDown() override {
        restoreEnv("HOME", home_);
        restoreEnv("XDG_CONFIG_HOME", xdg_);
        SettingsTest::TearDown();
    }

private:
    // The value is copied because the pointer from getenv may not survive a later setenv. An unset
    // variable leaves nullopt, which keeps it apart from one set to an empty string.
    static void saveEnv(const char* name, std::optional<std::string>& into) {
        if (const char* v = getenv(name)) into = v;
    }
    static void restoreEnv(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> home_, xdg_;
};

TEST_P(SettingsPlace, DefaultDirectoryFollowsTheEnvironment) {
    const PlaceCase& c = GetParam();
    setenv("HOME", (dir / "home").string().c_str(), 1);
    if (!c.xdgConfigHome) {
        unsetenv("XDG_CONFIG_HOME");
    } else if (c.xdgConfigHome->empty() || (*c.xdgConfigHome)[0] != '/') {
        // The empty and the relative value are passed on unchanged; both must be ignored in favour
        // of .config under HOME.
        setenv("XDG_CONFIG_HOME", c.xdgConfigHome->c_str(), 1);
    } else {
        // Joined as strings on purpose: the / operator of fs::path would drop dir when its right
        // side is absolute. With dir /tmp/t, "/xdg" becomes /tmp/t/xdg, and the expected directory
        // is /tmp/t/xdg/playroom.
        setenv("XDG_CONFIG_HOME", (dir.string() + *c.xdgConfigHome).c_str(), 1);
    }
    // An empty name asks for the default place, and comes after the variables are set so that they
    // apply.
    settings().setDirectory("");
    EXPECT_EQ(fs::path(settings().directory()), dir / c.expected);

    settings().setBool("sound_on", false);
    EXPECT_TRUE(fs::is_regular_file(dir / c.expected / "settings.txt"));
    EXPECT_TRUE(logLines.empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsPlace,
                         ::testing::Values(PlaceCase{"XdgSet", "/xdg", "xdg/playroom"},
                                           PlaceCase{"XdgUnset", std::nullopt, "home/.config/playroom"},
                                           PlaceCase{"XdgEmpty", "", "home/.config/playroom"},
                                           PlaceCase{"XdgRelative", "relative", "home/.config/playroom"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- whole numbers ------------------------------------------------------------------------------

TEST_F(SettingsTest, WholeNumbersSurviveARestartBesideOnOffValues) {
    std::vector<std::pair<std::string, int>> heard;
    // Whole numbers have a listener of their own; the setBool below must not show up in heard.
    settings().setIntListener([&](const std::string& key, int value) { heard.emplace_back(key, value); });
    settings().setBool("sound_on", false);
    settings().setInt("effects_volume", 25);
    settings().setInt("offset", -7);
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_EQ(settings().getInt("effects_volume", 100), 25);
    EXPECT_EQ(settings().getInt("offset", 0), -7);
    EXPECT_EQ(settings().getInt("never_written", 42), 42);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"effects_volume", 25}, {"offset", -7}}));
    // The header names the kinds of value in the file, so it gains "key=whole number" here. Keys
    // are sorted across kinds, not grouped by them.
    EXPECT_EQ(readBytes(file()),
              "# playroom settings: one key=true|false or key=whole number a line\n"
              "effects_volume=25\noffset=-7\nsound_on=false\n");
    EXPECT_TRUE(logLines.empty());
    // TearDown clears only the listener for on/off values, and this one refers to the local heard,
    // so it has to be removed before the test returns.
    settings().setIntListener({});
}

// Both lines are valid by themselves; only the getter asks for the wrong kind. That costs a log
// line per question, and the file is not moved aside as a damaged one would be.
TEST_F(SettingsTest, AValueOfTheOtherKindGivesTheDefaultWithALogLine) {
    writeBytes(file(), "sound_on=5\nvolume=true\n");
    settings().reload();
    EXPECT_TRUE(settings().getBool("sound_on", true));
    EXPECT_EQ(settings().getInt("volume", 100), 100);
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_TRUE(fs::exists(file())) << "the file is ours and stays";
    // Saving an unrelated key rewrites the whole file, and the 5 must survive that although
    // getBool could not use it.
    settings().setBool("music", true);
    settings().reload();
    EXPECT_EQ(settings().getInt("sound_on", 0), 5) << "what the user wrote is kept";
}

struct NumberCase {
    const char* text;
    std::optional<int> value;  // nullopt: the file is not ours
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class SettingsNumber : public SettingsTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(SettingsNumber, IsReadAsWrittenOrTheFileIsKeptAside) {
    // The valid line before n shows how far the damage goes: if n cannot be read, sound_on falls
    // back to its default too.
    writeBytes(file(), std::string("sound_on=false\nn=") + GetParam().text + "\n");
    settings().reload();
    if (GetParam().value) {
        EXPECT_EQ(settings().getInt("n", 0), *GetParam().value);
        EXPECT_FALSE(settings().getBool("sound_on", true));
        EXPECT_TRUE(logLines.empty());
    } else {
        EXPECT_TRUE(settings().getBool("sound_on", true)) << "defaults";
        EXPECT_TRUE(fs::exists(dir / "settings.txt.corrupt-1"));
    }
}

// The limits are those of a 32-bit int, and one above the maximum is refused, not wrapped or
// clamped. The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int before
// the minus is applied.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsNumber,
                         ::testing::Values(NumberCase{"42", 42}, NumberCase{" +7 ", 7}, NumberCase{"-0", 0},
                                           NumberCase{"2147483647", 2147483647},
                                           NumberCase{"-2147483648", -2147483647 - 1},
                                           NumberCase{"2147483648", std::nullopt},
                                           NumberCase{"12x", std::nullopt}, NumberCase{"+-3", std::nullopt},
                                           NumberCase{"1.5", std::nullopt}, NumberCase{"", std::nullopt}));

// --- dates --------------------------------------------------------------------------------------

TEST_F(SettingsTest, DatesSurviveARestartBesideTheOtherKinds) {
    // The file starts with the two other kinds, so adding a date has to carry both over.
    writeBytes(file(), "sound_on=false\nwindow_width=800\n");
    settings().reload();
    settings().setDate("played_date", Date{2025, 3, 14});
    settings().reload();
    EXPECT_EQ(settings().getDate("played_date", Date{}), (Date{2025, 3, 14}));
    EXPECT_EQ(settings().getDate("never_written", Date{1999, 12, 31}), (Date{1999, 12, 31}));
    // Month and day are padded to two digits, the form the reader demands, and the header now
    // lists dates as well.
    EXPECT_EQ(readBytes(file()),
              "# playroom settings: one key=true|false, key=whole number or key=YYYY-MM-DD a line\n"
              "played_date=2025-03-14\nsound_on=false\nwindow_width=800\n")
        << "what was there before is kept";
    // A date where another kind belongs, or another kind where a date belongs, is a default.
    EXPECT_EQ(settings().getInt("played_date", 7), 7);
    EXPECT_EQ(settings().getDate("window_width", Date{}), Date{});
    EXPECT_EQ(logLines.size(), 2u);
}

struct DateCase {
    const char* text;
    std::optional<Date> value;  // nullopt: the file is not ours
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.text; }

class SettingsDate : public SettingsTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(SettingsDate, IsReadAsWrittenOrTheFileIsKeptAside) {
    // As with numbers, a date that cannot be read takes the valid line before it down too.
    writeBytes(file(), std::string("sound_on=false\nd=") + GetParam().text + "\n");
    settings().reload();
    if (GetParam().value) {
        EXPECT_EQ(settings().getDate("d", Date{}), *GetParam().value);
        EXPECT_FALSE(settings().getBool("sound_on", true));
        EXPECT_TRUE(logLines.empty());
    } else {
        EXPECT_TRUE(settings().getBool("sound_on", true)) << "defaults";
        EXPECT_TRUE(fs::exists(dir / "settings.txt.corrupt-1"));
    }
}

// Month 13, month 0, day 32 and year 0 are out of range, and 2025-1-5 lacks the padding. Spaces
// around a date are allowed, as around other values.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsDate,
    ::testing::Values(DateCase{"2025-03-14", Date{2025, 3, 14}}, DateCase{" 0001-01-01 ", Date{1, 1, 1}},
                      DateCase{"9999-12-31", Date{9999, 12, 31}}, DateCase{"2025-13-01", std::nullopt},
                      DateCase{"2025-00-10", std::nullopt}, DateCase{"2025-01-32", std::nullopt},
                      DateCase{"2025-1-5", std::nullopt}, DateCase{"0000-01-01", std::nullopt},
                      DateCase{"2025/03/14", std::nullopt}));

TEST(Date, OrdersByYearThenMonthThenDay) {
    // In the first two pairs the later date has the smaller day, so a comparison that began with
    // the day would fail.
    EXPECT_LT((Date{2024, 12, 31}), (Date{2025, 1, 1}));
    EXPECT_LT((Date{2025, 2, 28}), (Date{2025, 3, 1}));
    // Compared as numbers: as unpadded text, 9 would sort after 10.
    EXPECT_LT((Date{2025, 3, 9}), (Date{2025, 3, 10}));
    EXPECT_EQ((Date{2025, 3, 9}).text(), "2025-03-09");
}

TEST_F(SettingsTest, AWordSurvivesARestartBesideTheOtherKindsAndBadWordsAreRefused) {
    settings().setBool("sound_on", false);
    settings().setWord("language", "de");
    // A word that reads as another kind, such as true, 42 or a date, would come back from the file
    // as that kind, so it is refused. So are an empty word, capitals, spaces, digits and letters
    // outside ASCII.
    for (const char* bad : {"", "De", "true", "42", "2025-03-14", "de de", "d\xc3\xa9", "b2"}) {
        settings().setWord("other", bad);
        EXPECT_EQ(settings().getWord("other", "none"), "none") << "\"" << bad << "\" refused";
    }
    // One line for each of the eight refused words; asking for the key that was never stored adds
    // none.
    EXPECT_EQ(logLines.size(), 8u);
    settings().reload();
    EXPECT_EQ(settings().getWord("language", "en"), "de");
    EXPECT_FALSE(settings().getBool("sound_on", true)) << "nothing else lost";
    EXPECT_EQ(settings().getInt("language", 3), 3) << "a word is not a number";
    // The refused key other left no trace, and the header names all four kinds once a word is
    // stored.
    EXPECT_EQ(readBytes(file()),
              "# playroom settings: one key=true|false, key=whole number, key=YYYY-MM-DD or key=word a line\n"
              "language=de\nsound_on=false\n");
}
