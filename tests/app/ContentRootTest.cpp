/*
 * Checks how the content directory is chosen and where the program looks for it by default. The
 * choice is tested by a table of cases that runs through one parameterised test, with a set of
 * names standing for the directories that exist, so nothing on disk matters. The other two tests
 * compare candidate lists, the last one using the path of the running test binary.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>

#include "app/ContentRoot.h"

namespace {

// One row of the table: the two directories a user can name, the directories that exist, and the
// expected choice.
struct RootCase {
    const char* name;
    std::string explicitDir;
    std::string environmentDir;
    std::set<std::string> existing;
    std::string root;
    bool ok;
    const char* message;  // part of the message; "" = no message
};

// Test names and failure messages show the case by name.
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class ContentRootCases : public ::testing::TestWithParam<RootCase> {};

TEST_P(ContentRootCases, Choose) {
    const RootCase& c = GetParam();
    // The order matters, as the cases expect the first existing candidate to win. The paths are
    // compared as plain strings, so the ".." stays as written in the expected root too.
    const std::vector<std::string> candidates = {"/usr/bin/../share/playroom/content", "/build/content",
                                                 "/usr/local/share/playroom/content"};
    const ContentRootChoice choice =
        chooseContentRoot(c.explicitDir, c.environmentDir, candidates,
                          [&](const std::string& d) { return c.existing.count(d) > 0; });
    EXPECT_EQ(choice.root, c.root);
    EXPECT_EQ(choice.ok, c.ok);
    // Only a part of the message is compared, but a case that expects none requires it to be
    // empty.
    if (*c.message) {
        EXPECT_NE(choice.message.find(c.message), std::string::npos) << choice.message;
    } else {
        EXPECT_EQ(choice.message, "");
    }
}

// The two ways of naming a directory fail differently. With /mine missing, the explicit case
// expects root "." and ok false even though /env exists. With /env missing, the environment case
// expects /build/content and ok true, plus a message. With nothing found at all, the root is "."
// and ok stays true.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentRootCases,
    ::testing::Values(
        RootCase{"explicitWins", "/mine", "/env", {"/mine", "/env", "/build/content"}, "/mine", true, ""},
        RootCase{
            "explicitMissingIsAnError", "/mine", "/env", {"/env"}, ".", false, "no content directory /mine"},
        RootCase{"environmentNext", "", "/env", {"/env", "/build/content"}, "/env", true, ""},
        RootCase{"environmentMissingFallsBackAndSaysSo",
                 "",
                 "/env",
                 {"/build/content"},
                 "/build/content",
                 true,
                 "PLAYROOM_CONTENT=/env is not a directory"},
        RootCase{"installedNextToTheProgramFirst",
                 "",
                 "",
                 {"/usr/bin/../share/playroom/content", "/build/content"},
                 "/usr/bin/../share/playroom/content",
                 true,
                 ""},
        RootCase{"buildTree",
                 "",
                 "",
                 {"/build/content", "/usr/local/share/playroom/content"},
                 "/build/content",
                 true,
                 ""},
        RootCase{"installPrefix",
                 "",
                 "",
                 {"/usr/local/share/playroom/content"},
                 "/usr/local/share/playroom/content",
                 true,
                 ""},
        RootCase{"nothingUsesTheWorkingDirectory", "", "", {}, ".", true, "no content pack found"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both candidates start from the parent of the program's directory: /opt/toys/bin/playroom leads
// to /opt/toys, then share/playroom/content is tried before content.
TEST(ContentRoot, CandidatesLieBesideTheProgramInstalledFirst) {
    EXPECT_EQ(contentCandidatesFor("/opt/toys/bin/playroom"),
              (std::vector<std::string>{"/opt/toys/share/playroom/content", "/opt/toys/content"}));
    EXPECT_EQ(contentCandidatesFor("/home/dev/playroom/build/app/playroom"),
              (std::vector<std::string>{"/home/dev/playroom/build/share/playroom/content",
                                        "/home/dev/playroom/build/content"}));
}

TEST(ContentRoot, TheRunningProgramLooksOnlyBesideItself) {
    // On Linux this link names the running executable, here the test binary, so the expected list
    // follows wherever it was built.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(defaultContentCandidates(), contentCandidatesFor(self));
}

}  // namespace
