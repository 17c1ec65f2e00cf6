// The generator program on a small manifest of its own: it makes every kind of file, makes the
// same bytes every time, remakes only what changed, removes what left the manifest, and
// refuses a manifest it cannot make.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/generator/Process.h"

namespace fs = std::filesystem;

namespace {

// Has pictures with and without words, a voice with five translations, a tune, an effect and a
// copied file. The tests below edit this text by searching for parts of it and count the entries
// and files it gives, so a change here means changing them too.
const char* kManifest =
    "# a little pack\n"
    "a/disc.png  X  40x30  glow  fill=#ff0000 caption=\"a glow\"\n"
    "a/seven.png  X  60x50  number  text=7 translate=no fill=#00aa00 caption=\"the number 7\"\n"
    "a/door.png  X  90x120  mini_door  fill=#3ec1f3 emblem=moon text=\"Bed\\ntime\" translate=no caption=\"a "
    "door\"\n"
    "sounds/a/hello.mp3  X  voice  text=\"Hello!\" text.de=Hallo! text.es=\"\u00a1Hola!\" "
    "text.fr=Bonjour! text.it=Ciao! text.pt=\"Ol\u00e1!\" caption=\"says hello\"\n"
    "sounds/a/tune.mp3  X  tune  use=jingle notes=\"C5 E5 G5:2\" tempo=240 caption=\"a jingle\"\n"
    "sounds/a/pop.mp3  X  effect  sox=\"synth 0.1 sine 900-300\" caption=\"a pop\"\n"
    "a/links.txt  X  copy  from=links.txt caption=\"links\"\n";

// Gives each test a folder of its own, with the generator's input in `source` and each run's
// output in a folder beside it. `output_` holds what the generator printed, for the checks and for
// failure messages.
class GeneratorRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("content-run-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a folder of this name.
        fs::remove_all(root_);
        fs::create_directories(root_ / "source");
        writeManifest(kManifest);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a generator can read it.
        std::ofstream(root_ / "source" / "links.txt") << "0|https://example.org|An app|a/disc.png\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    void writeManifest(const std::string& text) { std::ofstream(root_ / "source" / "manifest.txt") << text; }

    /// Runs the generator into `out`; returns its exit status and keeps its output.
    int generate(const std::string& out) {
        const fs::path source = root_ / "source";
        // Two jobs, so the results must not depend on the order in which entries finish.
        return content::runProcess(
            {CONTENT_GENERATOR, "--manifest", (source / "manifest.txt").string(), "--source", source.string(),
             "--out", (root_ / out).string(), "--jobs", "2"},
            &output_);
    }

    // Reads the bytes unchanged. A file that is absent gives an empty string and no error, so
    // callers that need it to exist must check for that.
    std::string read(const std::string& relative) const {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    std::string output_;
};

const char* kOutputs[] = {"images-ipad/a/disc.png",     "images-ipadhd/a/disc.png",
                          "images-ipad/a/seven.png",    "images-ipadhd/a/seven.png",
                          "images-ipad/a/door.png",     "images-ipadhd/a/door.png",
                          "sounds/a/hello.mp3",         "sounds/a/tune.mp3",
                          "sounds/a/pop.mp3",           "a/links.txt",
                          "lang/de/sounds/a/hello.mp3", "lang/es/sounds/a/hello.mp3",
                          "lang/fr/sounds/a/hello.mp3", "lang/it/sounds/a/hello.mp3",
                          "lang/pt/sounds/a/hello.mp3"};

TEST_F(GeneratorRun, MakesTheSameBytesEveryTime) {
    ASSERT_EQ(generate("one"), 0) << output_;
    // Seven lines and five translations of the voice make 12 entries. The three pictures come in
    // two sizes, which is 6 files; the voice, tune, effect and copy add 4 and the translations 5,
    // 15 in all.
    EXPECT_NE(output_.find("12 entries made (15 files)"), std::string::npos) << output_;
    EXPECT_NE(output_.find("100%"), std::string::npos) << "progress is shown: " << output_;
    // A second, still empty folder, so that the files compared below are not left over from the
    // first run.
    ASSERT_EQ(generate("two"), 0) << output_;
    for (const char* file : kOutputs) {
        const std::string one = read(std::string("one/") + file);
        // Two absent files would compare equal below, so each must first be shown to have content.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(one, read(std::string("two/") + file)) << file << " differs between two runs";
    }
    EXPECT_FALSE(fs::exists(root_ / "one" / ".work")) << "intermediate files are cleaned up";
}

TEST_F(GeneratorRun, RemakesOnlyWhatChanged) {
    ASSERT_EQ(generate("out"), 0) << output_;
    ASSERT_EQ(generate("out"), 0) << output_;
    EXPECT_NE(output_.find("0 entries made (0 files), 12 up to date"), std::string::npos) << output_;

    std::string changed = kManifest;
    // 12 is the length of "fill=#ff0000". The search finds the disc's line, the only one with that
    // colour; if the text were gone, replace would throw.
    changed.replace(changed.find("fill=#ff0000"), 12, "fill=#0000ff");
    writeManifest(changed);
    const std::string before = read("out/images-ipad/a/disc.png");
    ASSERT_EQ(generate("out"), 0) << output_;
    // The disc is one entry with a file in each of the two sizes, which leaves 11 of the 12
    // untouched.
    EXPECT_NE(output_.find("1 entries made (2 files), 11 up to date"), std::string::npos) << output_;
    EXPECT_NE(read("out/images-ipad/a/disc.png"), before);

    // A deleted output is made again although its recipe did not change.
    fs::remove(root_ / "out" / "sounds/a/pop.mp3");
    ASSERT_EQ(generate("out"), 0) << output_;
    EXPECT_NE(output_.find("1 entries made (1 files)"), std::string::npos) << output_;
    EXPECT_TRUE(fs::exists(root_ / "out" / "sounds/a/pop.mp3"));

    // So is a copied file whose source changed.
    std::ofstream(root_ / "source" / "links.txt") << "0|https://example.org/other|Other|a/disc.png\n";
    // The manifest is the same as in the last run, so only the content of the source file can show
    // that the copy is out of date.
    ASSERT_EQ(generate("out"), 0) << output_;
    EXPECT_NE(read("out/a/links.txt").find("other"), std::string::npos);
}

TEST_F(GeneratorRun, RemovesWhatLeftTheManifest) {
    ASSERT_EQ(generate("out"), 0) << output_;
    std::string fewer = kManifest;
    // Erases from the start of one line to the start of the next, so the line break goes too and
    // the neighbouring lines stay whole.
    fewer.erase(fewer.find("a/seven.png"), fewer.find("a/door.png") - fewer.find("a/seven.png"));
    writeManifest(fewer);
    ASSERT_EQ(generate("out"), 0) << output_;
    EXPECT_FALSE(fs::exists(root_ / "out/images-ipad/a/seven.png"));
    EXPECT_FALSE(fs::exists(root_ / "out/images-ipadhd/a/seven.png"));
    EXPECT_TRUE(fs::exists(root_ / "out/images-ipad/a/disc.png"));

    // A language's line goes with the line, the English one with its last language.
    writeManifest("sounds/a/hello.mp3  X  voice  text=Hello! translate=no caption=hello\n");
    ASSERT_EQ(generate("out"), 0) << output_;
    EXPECT_FALSE(fs::exists(root_ / "out/lang/de/sounds/a/hello.mp3"));
    EXPECT_FALSE(fs::exists(root_ / "out/lang/pt/sounds/a/hello.mp3"));
    EXPECT_TRUE(fs::exists(root_ / "out/sounds/a/hello.mp3"));
}

TEST_F(GeneratorRun, RefusesAManifestItCannotMake) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/x.png X 10x10 teapot caption=c\n", "line 1: a/x.png: unknown shape 'teapot'"},
        {"sounds/x.mp3 X tune notes=Q9 use=jingle caption=c\n", "bad note 'Q9'"},
        {"a/x.txt X copy from=absent.txt caption=c\n", "no source file 'absent.txt'"},
        {"a/x.png X 10 glow caption=c\n", "bad size"},
    };
    for (const auto& [manifest, problem] : cases) {
        writeManifest(manifest);
        // A manifest that cannot be made gives exit status 1; a command line that is not
        // understood gives 2, as checked after the loop.
        EXPECT_EQ(generate("out"), 1) << manifest;
        EXPECT_NE(output_.find(problem), std::string::npos) << manifest << " -> " << output_;
    }
    EXPECT_EQ(content::runProcess({CONTENT_GENERATOR, "--nonsense"}, &output_), 2);
}

}  // namespace
