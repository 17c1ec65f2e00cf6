// The manifest format, and the real manifest: well formed, one entry per path, known screens,
// and picture sizes that fit the layouts the screens place them in.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "content/generator/Manifest.h"

using content::Entry;
using content::Kind;
using content::Manifest;

namespace {

// Loaded on first use and then shared by the tests of the real manifest. Errors are not looked at
// here: ParsesWithoutErrors reports them, while the other tests see only the entries that could be
// read.
const Manifest& realManifest() {
    static const Manifest manifest = content::loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt");
    return manifest;
}

TEST(ManifestFormat, ReadsEachKindOfLine) {
    const Manifest m = content::parseManifest(
        "# a comment\n"
        "\n"
        "scene01/sun.png  Scene01  150x120.5  sun  fill=#ffd23f caption=\"the \\\"sun\\\"\"  # trailing\n"
        "sounds/a/b.mp3  HomeScene,HomeMiniScene  voice  text=\"Hi there!\" caption=hello\n"
        "adscene/links.txt  AdScene  copy  from=links.txt caption=links\n");
    // Asserted, because the checks below index into the entries. front() is evaluated only when
    // the assertion fails, and then there is an error to show.
    ASSERT_TRUE(m.errors.empty()) << m.errors.front();
    ASSERT_EQ(m.entries.size(), 3u);
    const Entry& sun = m.entries[0];
    EXPECT_EQ(sun.kind, Kind::Picture);
    EXPECT_EQ(sun.width, 150);
    EXPECT_FLOAT_EQ(sun.height, 120.5f);
    EXPECT_EQ(sun.recipe, "sun");
    // The # that starts a colour belongs to the value, while the one before "trailing" starts a
    // comment.
    EXPECT_EQ(sun.get("fill"), "#ffd23f");
    EXPECT_EQ(sun.get("caption"), "the \"sun\"");
    // Comments and blank lines count too, so that the number matches what an editor shows.
    EXPECT_EQ(sun.line, 3);
    const Entry& voice = m.entries[1];
    EXPECT_EQ(voice.kind, Kind::Sound);
    EXPECT_EQ(voice.screens, (std::vector<std::string>{"HomeScene", "HomeMiniScene"}));
    EXPECT_EQ(voice.get("text"), "Hi there!");
    EXPECT_TRUE(voice.usedBy("HomeMiniScene"));
    EXPECT_FALSE(voice.usedBy("Scene01"));
    EXPECT_EQ(m.entries[2].kind, Kind::File);
    // The second argument is the scale, which picks the picture folder. A sound has one file for
    // both scales, so its path stays as it is.
    EXPECT_EQ(content::packPath(sun, 1), "images-ipad/scene01/sun.png");
    EXPECT_EQ(content::packPath(sun, 2), "images-ipadhd/scene01/sun.png");
    EXPECT_EQ(content::packPath(voice, 2), "sounds/a/b.mp3");
}

TEST(ManifestFormat, QuotedLineBreaksAndNumbers) {
    const Manifest m =
        content::parseManifest("a/door.png X 10x10 door text=\"Four\\nSeasons\" n=7 bad=x7 caption=c\n");
    ASSERT_TRUE(m.errors.empty());
    // The manifest itself holds a backslash and an n here, which the parser turns into a real line
    // break.
    EXPECT_EQ(m.entries[0].get("text"), "Four\nSeasons");
    EXPECT_EQ(m.entries[0].number("n"), 7);
    // A value that is not a number, such as x7, gives the fallback just as an absent key does, and
    // no error.
    EXPECT_EQ(m.entries[0].number("bad", -1), -1);
    EXPECT_EQ(m.entries[0].number("absent", 3), 3);
}

struct BadLine {
    const char* text;
    const char* problem;  // part of the error
};

TEST(ManifestFormat, NamesTheProblemOfABadLine) {
    // Each row breaks a single rule and is otherwise well formed, because the loop expects exactly
    // one error for it.
    const BadLine cases[] = {
        {"a.png X 10 sun caption=c", "bad size"},
        {"a.png X 0x10 sun caption=c", "bad size"},
        {"a.png X 10x10", "needs a shape"},
        {"a.png X", "needs PATH SCREENS RECIPE"},
        {"a.png , 10x10 sun caption=c", "no screen"},
        {"a.png X 10x10 sun fill=#fff", "no caption"},
        {"a.png X 10x10 sun caption=\"open", "unterminated quote"},
        {"a.png X 10x10 sun caption=c caption=d", "given twice"},
        {"a.png X 10x10 sun loose caption=c", "not key=value"},
        {"voices/a.mp3 X voice text=hi caption=c", "under sounds/"},
    };
    for (const BadLine& bad : cases) {
        const Manifest m = content::parseManifest(std::string(bad.text) + "\n");
        ASSERT_EQ(m.errors.size(), 1u) << bad.text;
        EXPECT_NE(m.errors[0].find(bad.problem), std::string::npos) << bad.text << " -> " << m.errors[0];
        // rfind with position 0 can match only at the very start, so this checks that the error
        // begins with its line number.
        EXPECT_EQ(m.errors[0].rfind("line 1: ", 0), 0u) << m.errors[0];
        // A bad line must leave no half-read entry behind.
        EXPECT_TRUE(m.entries.empty());
    }
}

TEST(ManifestFormat, RefusesAPathListedTwice) {
    const Manifest m =
        content::parseManifest("a.png X 1x1 s caption=c\nb.png X 1x1 s caption=c\na.png Y 2x2 s caption=c\n");
    // The third line has another screen and size, but the path alone decides. The error names the
    // later line, and the two entries with different paths remain.
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_NE(m.errors[0].find("line 3: a.png listed twice"), std::string::npos);
    EXPECT_EQ(m.entries.size(), 2u);
}

TEST(ManifestFormat, AnUnreadableFileIsOneError) {
    // A file that cannot be opened is reported through `errors` like a bad line, so callers have
    // one place to look.
    const Manifest m = content::loadManifest("/nonexistent/manifest.txt");
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_TRUE(m.entries.empty());
}

TEST(RealManifest, ParsesWithoutErrors) {
    const Manifest& m = realManifest();
    // Each error becomes a failure of its own, so one run shows all the lines to mend.
    for (const std::string& e : m.errors) ADD_FAILURE() << e;
    EXPECT_GT(m.entries.size(), 0u);
}

TEST(RealManifest, EveryEntryWithWordsHasThemInEveryLanguage) {
    int translated = 0;
    for (const Entry& e : realManifest().entries) {
        EXPECT_EQ(content::missingLanguages(e), "") << e.path << " (line " << e.line << ")";
        // has() counts as 0 or 1, so this adds up the entries with German words, standing for all
        // the translated ones.
        translated += e.has("text.de");
    }
    // The loop alone would also pass if the entries had no words at all to translate.
    EXPECT_GT(translated, 100) << "the voices and the words on screen";
}

TEST(ManifestFormat, EachLanguageGetsItsOwnCopyOfAnEntryWithWords) {
    const Manifest m = content::parseManifest(
        "sounds/a/one.mp3  X  voice  text=One! text.de=Eins! text.es=Uno! text.fr=Un! text.it=Uno! "
        "caption=one\n"
        "a/title.png  X  10x10  banner  text=Playroom translate=no caption=name\n"
        "a/hi.png  X  10x10  banner  text=Hi! text.de=Hallo! text.es=Hola! text.fr=Salut! text.it=Ciao! "
        "text.pt=Ol\u00e1! caption=hi\n");
    ASSERT_TRUE(m.errors.empty()) << m.errors.front();
    // The first entry leaves out text.pt on purpose, to show that the missing language is named.
    EXPECT_EQ(content::missingLanguages(m.entries[0]), "pt");
    EXPECT_EQ(content::missingLanguages(m.entries[1]), "") << "the same in every language";
    EXPECT_EQ(content::missingLanguages(m.entries[2]), "");

    const std::vector<Entry> own = content::languageEntries(m);
    // The copies come entry by entry, in the order de, es, fr, it, pt: 0 to 4 belong to the sound
    // and 5 to 9 to the last picture. The title has translate=no and gets none. The sound still
    // has a Portuguese copy although its words are missing.
    ASSERT_EQ(own.size(), 10u) << "five languages of the two entries to translate";
    EXPECT_EQ(own[0].get("text"), "Eins!");
    EXPECT_EQ(content::packPath(own[0], 0), "lang/de/sounds/a/one.mp3");
    EXPECT_EQ(content::recordName(own[0]), "lang/de/sounds/a/one.mp3");
    EXPECT_EQ(own[9].get("text"), "Ol\u00e1!");
    EXPECT_EQ(content::packPath(own[9], 2), "lang/pt/images-ipadhd/a/hi.png");
    EXPECT_FALSE(own[9].has("text.de")) << "only its own words";
    EXPECT_NE(own[5].text, m.entries[2].text) << "each language's copy is made on its own";
    EXPECT_EQ(content::wordList(m).find("a/title.png"), std::string::npos);
    // The line breaks around the path show that it stands on a line of its own.
    EXPECT_NE(content::wordList(m).find("\na/hi.png\n"), std::string::npos);
}

TEST(RealManifest, EveryEntryNamesKnownScreens) {
    std::set<std::string> screens = {"IntroScene", "HomeScene", "HomeMiniScene", "AdScene"};
    // Gives Scene01 to Scene08; the fixed zero in the name works only for single digits.
    for (int i = 1; i <= 8; ++i) screens.insert("Scene0" + std::to_string(i));
    for (const Entry& e : realManifest().entries) {
        for (const std::string& s : e.screens) {
            EXPECT_TRUE(screens.count(s)) << e.path << ": unknown screen " << s;
        }
    }
}

TEST(RealManifest, PathsFollowTheContentLayout) {
    // Pictures sit in a screen's own folder or common/; sounds mirror that under sounds/.
    const std::regex picture(R"((common|introscene|homescene|adscene|scene0[1-8])/[a-z0-9_]+\.png)");
    // The intro's sounds are in "intro", although its pictures are in "introscene".
    const std::regex sound(R"(sounds/(common|intro|homescene|adscene|scene0[1-8])/[a-z0-9_]+\.mp3)");
    for (const Entry& e : realManifest().entries) {
        if (e.kind == Kind::Picture) {
            EXPECT_TRUE(std::regex_match(e.path, picture)) << e.path;
        }
        if (e.kind == Kind::Sound) {
            EXPECT_TRUE(std::regex_match(e.path, sound)) << e.path;
        }
    }
}

TEST(RealManifest, PictureSizesAreSane) {
    for (const Entry& e : realManifest().entries) {
        if (e.kind != Kind::Picture) continue;
        EXPECT_GE(e.width, 1) << e.path;
        EXPECT_GE(e.height, 1) << e.path;
        EXPECT_LE(e.width, 1200) << e.path;
        EXPECT_LE(e.height, 1000) << e.path;
        EXPECT_EQ(e.width, std::round(e.width))
            << e.path << ": whole points keep the 2x set at exactly twice the pixels";
        EXPECT_EQ(e.height, std::round(e.height)) << e.path;
    }
}

/// A picture family (regex over paths) and the largest size the screen's layout leaves it.
struct Fit {
    const char* paths;
    float maxWidth, maxHeight;
    const char* why;
};

TEST(RealManifest, PicturesFitTheirLayouts) {
    // Sizes are in points of the 1024 by 768 design space, and the limits themselves are allowed.
    // Some can be worked out from the reasons given: doors start at 92 and may be 450 high,
    // reaching 542; four small doors of 226 with 30 for each gap take 4 x 256 = 1024; a card 222
    // wide at 0.8 scale is 177.6, just under the 178 between cards.
    const Fit fits[] = {
        {R"((introscene|homescene|scene0[1-8])/(bg|bg_4|[123]_bg)\.png)", 1024, 768,
         "backgrounds fill the design space"},
        {R"(homescene/door[1-8]\.png)", 480, 450,
         "doors stand 500 apart, from 92 up to under the title at 542"},
        {R"(homescene/mini_door[1-8]\.png)", 226, 276,
         "two rows of four, 30 apart, between the title and the bottom"},
        {R"(scene01/answer_bg\.png)", 222, 222, "cards at 0.8 scale, 178 apart"},
        {R"(scene01/bird(_up[12])?\.png)", 130, 150, "birds perch about 130 apart"},
        {R"(scene01/num_[0-9]+\.png)", 320, 160, "the number hangs below the top, above the cards"},
        {R"(scene03/bubble_[a-z]\.png)", 160, 160, "four letter bubbles jostle under the top wall"},
        {R"(scene04/animal_[1-8]\.png)", 320, 300, "three quiz animals at 0.65 scale fit their slots"},
        {R"(scene06/toy_[0-7]_body\.png)", 400, 180, "toys stand 412 apart and rise by 118 on the stage"},
        {R"(scene08/star_[a-z]+\.png)", 110, 110, "note stars hang about 111 apart"},
        {R"(common/(back_to_home|minidoor_btn|door_btn)\.png)", 120, 120,
         "corner buttons centred 60 from the edges"},
        {R"(scene0[1567]/step_(rotate|cover)\.png)", 120, 120, "dials centred 60 from the top-right corner"},
    };
    for (const Fit& fit : fits) {
        const std::regex paths(fit.paths);
        int matched = 0;
        for (const Entry& e : realManifest().entries) {
            // regex_match needs the whole path to match, so a pattern does not catch longer names
            // that merely contain it.
            if (!std::regex_match(e.path, paths)) continue;
            ++matched;
            EXPECT_LE(e.width, fit.maxWidth) << e.path << ": " << fit.why;
            EXPECT_LE(e.height, fit.maxHeight) << e.path << ": " << fit.why;
        }
        // Without this, renaming a family of pictures would quietly take it out of the check.
        EXPECT_GT(matched, 0) << fit.paths << " matches no entry";
    }
}

TEST(RealManifest, PanelsLeaveRoomForTheTilesOnTheMoreAppsPage) {
    // Tiles hang from 70 below the panel, which hangs 60 below the top bar; their captions
    // (about 24 points) sit 10 below them and must stay on screen.
    const Manifest& m = realManifest();
    const Entry* bar = m.find("adscene/store_topbar.png");
    const Entry* panel = m.find("adscene/store_main.png");
    // find() gives null for a path that is not listed, and both pointers are followed below.
    ASSERT_TRUE(bar && panel);
    // Heights are measured up from the bottom of the screen. With a bar 100 high and a panel 300
    // high this would be 768 - 100 - 60 - 300 - 70 = 238, and after the caption's 34 a tile could
    // be at most 204 high.
    const float tilesTop = 768 - bar->height - 60 - panel->height - 70;
    for (const char* tile : {"adscene/icon_left.png", "adscene/icon_middle.png", "adscene/icon_right.png"}) {
        const Entry* e = m.find(tile);
        ASSERT_TRUE(e) << tile;
        EXPECT_GE(tilesTop - e->height - 10 - 24, 0) << tile;
        // The right side is 904, so a tile may be 301 wide (903) but not 302 (906).
        EXPECT_LE(e->width * 3, 1024 - 2 * 60) << tile << ": three tiles 1.5 widths apart";
    }
}

}  // namespace
