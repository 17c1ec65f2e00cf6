// The content search: a language's own files first, the English files for what it lacks (a gap
// logged once), and the picture set's fallback inside the language too.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Lays out a small content tree in a temporary directory, English at the root and German under
// lang/de, and points the shared FileUtils at it. The tests compare paths and never decode
// anything, so the pictures and sounds are plain text files.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "playroom-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        for (const char* file :
             {"sounds/voice.mp3", "sounds/music.mp3", "images-ipad/door.png", "images-ipad/sky.png",
              "images-ipadhd/hd_only.png", "lang/de/sounds/voice.mp3", "lang/de/images-ipad/door.png",
              "lang/de/images-ipadhd/hd_only.png"}) {
            fs::create_directories((dir / file).parent_path());
            // The unnamed stream closes at the end of the statement, so the file is complete
            // before any lookup. Its text is its own relative path.
            std::ofstream(dir / file) << file;
        }
        files().setContentRoot(dir.string());
        // A bare door.png is found through the first folder and a bare music.mp3 through the
        // second; sounds/voice.mp3 already names its folder from the root.
        files().setSearchPaths({"images-ipad", "sounds"});
        files().setFallbackPictures("images-ipadhd", 2);
        // Gaps only: debug lines reach the sink too.
        setLogSink([this](const std::string& line) {
            if (line.find(" has no ") != std::string::npos) logLines.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures `this` and FileUtils is shared by the whole process, so both are put
        // back before the fixture and its directory go.
        setLogSink({});
        files().setLanguageRoot("");
        files().setFallbackPictures("", 1);
        files().setSearchPaths({});
        files().setContentRoot("");
        fs::remove_all(dir);
    }
    static FileUtils& files() { return FileUtils::instance(); }
    std::string at(const std::string& relative) const { return (dir / relative).string(); }

    fs::path dir;
    std::vector<std::string> logLines;
};

TEST_F(FileUtilsTest, ALanguagesOwnFilesComeFirstAndEnglishFillsItsGapsLoggedOnce) {
    struct Case {
        const char* asked;
        const char* english;  // found without a language
        const char* german;   // found with lang/de on
    };
    const Case cases[] = {
        {"sounds/voice.mp3", "sounds/voice.mp3", "lang/de/sounds/voice.mp3"},
        {"door.png", "images-ipad/door.png", "lang/de/images-ipad/door.png"},
        {"sky.png", "images-ipad/sky.png", "images-ipad/sky.png"},
        {"music.mp3", "sounds/music.mp3", "sounds/music.mp3"},
    };
    // Runs before a language is set, to show that the same names lead to the root's files and log
    // nothing.
    for (const Case& c : cases) EXPECT_EQ(files().fullPathForFilename(c.asked), at(c.english)) << c.asked;
    EXPECT_TRUE(logLines.empty()) << "English has no gaps";

    files().setLanguageRoot("lang/de");
    // The second round has to search afresh, because the paths found in the first were dropped; a
    // gap logged per search would give four lines instead of two.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) EXPECT_EQ(files().fullPathForFilename(c.asked), at(c.german)) << c.asked;
        files().setSearchPaths({"images-ipad", "sounds"});  // forgets the found paths, not the logged gaps
    }
    ASSERT_EQ(logLines.size(), 2u) << "one line for each file German lacks";
    EXPECT_NE(logLines[0].find("lang/de has no sky.png"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[1].find("lang/de has no music.mp3"), std::string::npos) << logLines[1];
    // The picture exists in both fallback folders, so this tells whether the language's copy wins;
    // the same call after the language is switched off must give the root's copy.
    EXPECT_EQ(files().fallbackPathFor("hd_only.png"), at("lang/de/images-ipadhd/hd_only.png"));

    files().setLanguageRoot("");
    EXPECT_EQ(files().fullPathForFilename("sounds/voice.mp3"), at("sounds/voice.mp3")) << "back to English";
    EXPECT_EQ(files().fallbackPathFor("hd_only.png"), at("images-ipadhd/hd_only.png"));
}

TEST_F(FileUtilsTest, OnlyFilesWithWordsAreGapsWhenThePackNamesThem) {
    // The set limits which absent files count as gaps. Its entries are paths from the content
    // root, so talk.mp3 is listed with its folder although it is asked for without it.
    files().setLanguageRoot("lang/de", std::unordered_set<std::string>{"sky.png", "sounds/talk.mp3"});
    // Written to the English folder alone, and before the lookup below, so that German lacks it
    // and English can fill in.
    std::ofstream(dir / "sounds/talk.mp3") << "talk";
    EXPECT_EQ(files().fullPathForFilename("sky.png"), at("images-ipad/sky.png"));
    EXPECT_EQ(files().fullPathForFilename("music.mp3"), at("sounds/music.mp3"));
    EXPECT_EQ(files().fullPathForFilename("talk.mp3"), at("sounds/talk.mp3"));
    ASSERT_EQ(logLines.size(), 2u) << "music has no words: no gap";
    EXPECT_NE(logLines[0].find("lang/de has no sky.png"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[1].find("lang/de has no talk.mp3"), std::string::npos)
        << "a sound asked for through its search folder is listed from the root: " << logLines[1];
    EXPECT_EQ(files().resolveContent("nowhere.mp3"), "") << "a file no language has is still missing";
}

}  // namespace
