#include <gtest/gtest.h>
#include <stdlib.h>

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

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A private settings directory and a capture of the log for each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "playroom-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        settings().setDirectory(dir.string());
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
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
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class SettingsDefault : public SettingsTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(SettingsDefault, NeverWrittenKeyGivesTheDefault) {
    const DefaultCase& c = GetParam();
    if (c.fileText) writeBytes(file(), *c.fileText);
    settings().reload();
    EXPECT_EQ(settings().getBool("sound_on", c.defaultValue), c.defaultValue);
    EXPECT_TRUE(logLines.empty());
}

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
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(settings().getBool("music.level-2", false));

    // A second program reading the same directory sees the same.
    settings().setDirectory((dir / "elsewhere").string());
    EXPECT_TRUE(settings().getBool("sound_on", true));
    settings().setDirectory(dir.string());
    EXPECT_FALSE(settings().getBool("sound_on", true));

    settings().setBool("sound_on", true);
    settings().reload();
    EXPECT_TRUE(settings().getBool("sound_on", false));
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{
                         {"sound_on", false}, {"music.level-2", true}, {"sound_on", true}}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsTest, SaveLeavesOnlyTheFile) {
    settings().setBool("sound_on", false);
    settings().setBool("sound_on", true);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"settings.txt"}));
    EXPECT_NE(readBytes(file()).find("\nsound_on=true\n"), std::string::npos);
}

TEST_F(SettingsTest, LeftoverTmpFromACrashIsIgnoredAndReplaced) {
    settings().setBool("sound_on", false);
    // A crash before the rename leaves the new copy, possibly cut short, next to the old file.
    writeBytes(dir / "settings.txt.tmp", "# playroom\nsound_on=tr");
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));

    settings().setBool("music", true);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"settings.txt"}));
    settings().reload();
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(settings().getBool("music", false));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsTest, MakesMissingDirectoriesOnSave) {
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
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(settings().getBool("sound_on", true));
    EXPECT_TRUE(heard);
    settings().reload();
    EXPECT_TRUE(settings().getBool("sound_on", true));
}

// --- unreadable files ---------------------------------------------------------------------------

struct CorruptCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class SettingsCorrupt : public SettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SettingsCorrupt, GivesDefaultsOneLogLineAndKeepsTheFileAside) {
    GetParam().make(file());
    const bool wasDirectory = fs::is_directory(file());
    const std::string original = wasDirectory ? "" : readBytes(file());

    settings().reload();
    EXPECT_TRUE(settings().getBool("sound_on", true));
    EXPECT_FALSE(settings().getBool("music", false));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("settings.txt.corrupt-1"), std::string::npos) << logLines[0];

    const fs::path aside = dir / "settings.txt.corrupt-1";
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

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsCorrupt,
    ::testing::Values(
        CorruptCase{"GarbageBytes",
                    [](const fs::path& f) { writeBytes(f, std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)); }},
        CorruptCase{"BadValue", [](const fs::path& f) { writeBytes(f, "sound_on=false\nmusic=maybe\n"); }},
        CorruptCase{"LineWithoutValue", [](const fs::path& f) { writeBytes(f, "sound_on=false\nmusic\n"); }},
        CorruptCase{"KeyWithSpace", [](const fs::path& f) { writeBytes(f, "sound on=false\n"); }},
        CorruptCase{"EmptyFile", [](const fs::path& f) { writeBytes(f, ""); }},
        CorruptCase{"DirectoryInstead",
                    [](const fs::path& f) {
                        fs::create_directory(f);
                        writeBytes(f / "inside", "x");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, EachCorruptFileIsKeptUnderAFreeName) {
    writeBytes(dir / "settings.txt.corrupt-1", "from an earlier run");
    writeBytes(file(), "first=broken\n");
    settings().reload();
    writeBytes(file(), "second=broken\n");
    settings().reload();

    EXPECT_EQ(readBytes(dir / "settings.txt.corrupt-1"), "from an earlier run");
    EXPECT_EQ(readBytes(dir / "settings.txt.corrupt-2"), "first=broken\n");
    EXPECT_EQ(readBytes(dir / "settings.txt.corrupt-3"), "second=broken\n");
    EXPECT_EQ(logLines.size(), 2u);
}

// --- keys -------------------------------------------------------------------------------------

class SettingsBadKey : public SettingsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsBadKey, IsRefusedAndNeverReachesTheFile) {
    settings().setBool("sound_on", false);
    const std::string before = readBytes(file());
    bool heard = false;
    settings().setListener([&](const std::string&, bool) { heard = true; });

    settings().setBool(GetParam(), false);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].find('\n'), std::string::npos);
    EXPECT_FALSE(heard);
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_TRUE(settings().getBool(GetParam(), true));
}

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
    void SetUp() override {
        SettingsTest::SetUp();
        saveEnv("HOME", home_);
        saveEnv("XDG_CONFIG_HOME", xdg_);
    }
    void TearDown() override {
        restoreEnv("HOME", home_);
        restoreEnv("XDG_CONFIG_HOME", xdg_);
        SettingsTest::TearDown();
    }

private:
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
        setenv("XDG_CONFIG_HOME", c.xdgConfigHome->c_str(), 1);
    } else {
        setenv("XDG_CONFIG_HOME", (dir.string() + *c.xdgConfigHome).c_str(), 1);
    }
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
