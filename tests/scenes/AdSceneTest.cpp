/*
 * Tests the store page, which shows a featured app and a row of three tiles, and the parser and
 * loader for the links behind them. The fixture fills a content pack with pictures, sounds and a
 * links file, and startPage() brings the page up with the title track already playing. Tests then
 * tap at screen points and read the outcome from recorded URLs, scene starts, audio events and log
 * lines. The StoreLinksTest cases need no screen and hand text straight to parseStoreLinks().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "ScreenFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "scenes/StoreLinks.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

constexpr const char* kLinksFile = "adscene/links.txt";
constexpr const char* kFeaturedUrl = "https://example.org/apps/featured";
constexpr const char* kRightUrl = "https://example.org/apps/right";
constexpr const char* kStudioUrl = "https://example.org/studio";
constexpr const char* kLeftUrl = "https://example.org/apps/left";

// The choice number is not the screen order: the featured app is 0, and the row reads 3, 2, 1 from
// left to right.
const std::string kLinks =
    "# choice|url|title|icon\n"
    "0|https://example.org/apps/featured|Featured App|adscene/icon_featured.png\n"
    "1|https://example.org/apps/right|Right App|adscene/icon_right.png\n"
    "2|https://example.org/studio|All Our Apps|adscene/icon_all.png\n"
    "3|https://example.org/apps/left|Left App|adscene/icon_left.png\n";

// One scene start as the Director's handler saw it. className is empty when the scene has no
// children or its first child is not a ZelLayer, so the name check fails instead of a null pointer
// being used.
struct SceneStart {
    std::string className;
    float fade;
};

// Walks the tree depth first, testing each child before its descendants, and stops at the first
// match. The root itself is not tested and must not be null. The pointer is borrowed and holds
// only while the node lives.
template <class T = Sprite>
T* findNode(Node* root, const std::function<bool(T*)>& match) {
    for (const auto& child : root->getChildren()) {
        if (auto* node = dynamic_cast<T*>(child.get()); node && match(node)) return node;
        if (T* below = findNode<T>(child.get(), match)) return below;
    }
    // Null means no match below this root, so callers assert on the result before using it.
    return nullptr;
}

Sprite* spriteShowing(Node* root, const std::string& file) {
    return findNode<Sprite>(root, [&](Sprite* s) { return s->fileName() == file; });
}

Label* labelSaying(Node* root, const std::string& text) {
    return findNode<Label>(root, [&](Label* l) { return l->getString() == text; });
}

// The node's content rectangle on the screen.
Rect screenRect(const Node* node) {
    // Two opposite corners are converted and then sorted, so a flipped node still gives a positive
    // size. This describes the rectangle only for a node that is not rotated on the screen.
    const Size s = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace({0, 0});
    const Vec2 b = node->convertToWorldSpace({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

// page and starts describe the latest startPage(), while the opened URLs add up through a test.
class AdSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // urls() casts the current opener to RecordingUrlOpener without a check, so the tests rely
        // on having that type in place after this call.
        setUrlOpener(nullptr);
        // The tap points in the tests are worked out from these sizes. Icons 160 wide make the
        // tiles span 192 to 352, 432 to 592 and 672 to 832, so a new size here moves those points
        // too.
        for (const TestPicture& p : std::vector<TestPicture>{{"adscene/store_topbar.png", 1024, 100},
                                                             {"adscene/store_main.png", 700, 300},
                                                             {"adscene/store_close.png", 80, 80},
                                                             {"adscene/logo.png", 80, 80},
                                                             {"adscene/icon_featured.png", 160, 160},
                                                             {"adscene/icon_right.png", 160, 160},
                                                             {"adscene/icon_all.png", 160, 160},
                                                             {"adscene/icon_left.png", 160, 160}}) {
            content->addPicture(p);
        }
        content->addSound("sounds/adscene/close.mp3", 1);
        content->addSound("sounds/intro/bgm.mp3", 30);
        content->addFile(kLinksFile, kLinks);
        recordSceneStarts();
    }
    void TearDown() override {
        setUrlOpener(nullptr);
        ScreenTest::TearDown();
    }
    // startPage() calls this again after resetting the Director, so recording goes on whether or
    // not the reset drops the handler.
    void recordSceneStarts() {
        Director::instance().setSceneStartHandler([this](Scene* scene, float fade) {
            auto* layer = scene->getChildren().empty() ? nullptr
                                                       : dynamic_cast<ZelLayer*>(scene->getChildren().front().get());
            starts.push_back({layer ? layer->className() : "", fade});
        });
    }
    // The page as the title's store button leaves it: the title track playing.
    ZelLayer* startPage() {
        // The order matters. The audio events are cleared after the title track starts, so that
        // its MusicPlay is not taken for one by the page. starts is cleared after start() to drop
        // the entry for the page itself.
        Director::instance().reset();
        recordSceneStarts();
        AudioEngine::instance().playBackgroundMusic("sounds/intro/bgm.mp3", true);
        audioEvents.clear();
        page = start("AdScene");
        starts.clear();
        frames(1);
        return page;
    }
    const std::vector<std::string>& urls() const {
        return static_cast<RecordingUrlOpener&>(urlOpener()).urls();
    }

    ZelLayer* page = nullptr;
    std::vector<SceneStart> starts;
};

TEST_F(AdSceneTest, LayoutFollowsTheTopBarAndTheIconSizes) {
    // panelTop and rowTop are upper edges, leftX and rightX are tile centres. With T as the bar's
    // height, panelTop is 768 - T - 60, so a bar 121 high gives 587. rowTop lies 70 under the
    // panel's lower edge: 587 - 300 - 70 = 217.
    struct Case {
        Size topBar;
        int leftWidth, middleWidth, rightWidth;
        float panelTop, rowTop, leftX, rightX;
    };
    // The uneven widths in the last case show which tile sets which distance. The left centre is
    // 512 - 1.5 × 120 = 332, from the left tile's own width, and the right centre is 512 + 1.5 ×
    // 200 = 812, from the middle tile's width. With equal widths both distances are 240 and a
    // mix-up would go unseen.
    const Case cases[] = {
        {{1024, 100}, 160, 160, 160, 608, 238, 272, 752},
        {{512, 100}, 160, 160, 160, 608, 238, 272, 752},  // stretched to the full width
        {{640, 121}, 120, 200, 140, 587, 217, 332, 812},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("top bar " + std::to_string(c.topBar.width) + "x" + std::to_string(c.topBar.height));
        // These names are already in the pack, so the new pictures have to replace the old ones
        // before startPage() builds the page.
        content->addPicture({"adscene/store_topbar.png", static_cast<int>(c.topBar.width),
                             static_cast<int>(c.topBar.height)});
        content->addPicture({"adscene/icon_left.png", c.leftWidth, 160});
        content->addPicture({"adscene/icon_all.png", c.middleWidth, 160});
        content->addPicture({"adscene/icon_right.png", c.rightWidth, 160});
        startPage();
        const float T = c.topBar.height;

        Sprite* bar = spriteShowing(page, "adscene/store_topbar.png");
        ASSERT_NE(bar, nullptr);
        // Only the width is stretched: a 512 by 100 picture ends up 1024 by 100.
        EXPECT_EQ(bar->boundingBox(), Rect(0, 768 - T, 1024, T));

        Sprite* logo = spriteShowing(page, "adscene/logo.png");
        ASSERT_NE(logo, nullptr);
        // The logo is centred on the bar's height; for T = 100 its lower edge is at 768 - 50 - 40
        // = 678.
        EXPECT_EQ(logo->boundingBox(), Rect(20, 768 - T * 0.5f - 40, 80, 80));

        Label* header = labelSaying(page, "More apps from Marrowkin Studio");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->getPosition(), Vec2(512, 768 - T * 0.5f));
        EXPECT_EQ(header->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(header->getFontName(), "Arial Rounded MT Bold");
        EXPECT_EQ(header->getFontSize(), 36);
        EXPECT_EQ(header->getColor(), (Color3B{255, 255, 255}));

        Sprite* panel = spriteShowing(page, "adscene/store_main.png");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->boundingBox(), Rect(162, c.panelTop - 300, 700, 300));

        // Searching from the panel instead of the page proves the parentage, since a match can
        // come only from below the panel.
        Sprite* icon = spriteShowing(panel, "adscene/icon_featured.png");
        ASSERT_NE(icon, nullptr) << "the featured icon is a child of the panel";
        // boundingBox() is in the parent's coordinates, so a child of the panel needs the screen
        // rectangle. Half of the icon's height hangs below the panel: with the panel's lower edge
        // at 308, the icon covers 228 to 388.
        EXPECT_EQ(screenRect(icon), Rect(172, c.panelTop - 300 - 80, 160, 160));
        Label* caption = labelSaying(icon, "Featured App");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getPosition(), Vec2(166, 16));
        EXPECT_EQ(caption->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(caption->getFontName(), "Helvetica Neue");
        EXPECT_EQ(caption->getFontSize(), 22);
        EXPECT_EQ(caption->getColor(), (Color3B{0, 0, 0}));

        struct Tile {
            const char* icon;
            const char* title;
            float centreX;
            int width;
        };
        for (const Tile& t : {Tile{"adscene/icon_left.png", "Left App", c.leftX, c.leftWidth},
                              Tile{"adscene/icon_all.png", "All Our Apps", 512, c.middleWidth},
                              Tile{"adscene/icon_right.png", "Right App", c.rightX, c.rightWidth}}) {
            SCOPED_TRACE(t.icon);
            Sprite* tile = spriteShowing(page, t.icon);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getParent(), page);
            const float w = static_cast<float>(t.width);
            EXPECT_EQ(tile->boundingBox(), Rect(t.centreX - w * 0.5f, c.rowTop - 160, w, 160));
            Label* title = labelSaying(tile, t.title);
            ASSERT_NE(title, nullptr);
            // The anchor at the top centre puts the title's upper edge 10 below the tile.
            EXPECT_EQ(title->getPosition(), Vec2(w * 0.5f, -10));
            EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 1));
            EXPECT_EQ(title->getFontSize(), 20);
        }

        auto* close = findNode<MenuItemImage>(page, [](MenuItemImage*) { return true; });
        ASSERT_NE(close, nullptr);
        // The button stays 60 in from the right and top edges; unlike the logo, it does not follow
        // the bar's height.
        EXPECT_EQ(close->getPosition(), Vec2(964, 708));
        EXPECT_EQ(close->normalImage()->fileName(), "adscene/store_close.png");
    }
}

TEST_F(AdSceneTest, EachTapOpensTheLinkOfWhatItHits) {
    // Panel 162..862 × 308..608; featured icon 172..332 × 228..388; tiles × 78..238 centred at
    // x = 272 (left), 512 (middle), 752 (right).
    struct Case {
        Vec2 at;
        const char* url;  // null: nothing opens
        const char* what;
    };
    // The second point lies in both the icon (228 to 388) and the left tile (78 to 238), and the
    // icon has to win. Gaps are tried at their middles: 392 is halfway between 352 and 432, 632
    // between 592 and 672.
    const Case cases[] = {
        {{250, 260}, kFeaturedUrl, "featured icon below the panel's edge"},
        {{250, 233}, kFeaturedUrl, "featured icon where it overlaps the left tile"},
        {{512, 500}, kFeaturedUrl, "panel"},
        {{272, 150}, kLeftUrl, "left tile"},
        {{512, 150}, kStudioUrl, "middle tile"},
        {{752, 150}, kRightUrl, "right tile"},
        {{392, 150}, nullptr, "between left and middle"},
        {{632, 150}, nullptr, "between middle and right"},
        {{60, 718}, nullptr, "logo"},
        {{512, 718}, nullptr, "header"},
        {{800, 760}, nullptr, "title bar"},
        {{512, 280}, nullptr, "between the panel and the row"},
    };
    startPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = urls().size();
        tap(c.at);
        if (c.url) {
            // Asserted, not just expected, because back() on an empty list is undefined.
            ASSERT_EQ(urls().size(), before + 1) << "one link per tap";
            EXPECT_EQ(urls().back(), c.url);
        } else {
            EXPECT_EQ(urls().size(), before);
        }
    }
    EXPECT_EQ(runningClass(), "AdScene") << "opening links leaves the page as it is";
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(effectFiles().empty());
}

TEST_F(AdSceneTest, KeepsTheTitleMusicPlaying) {
    startPage();
    // startPage() cleared the events after starting the title track, so a MusicPlay found here
    // would come from the page.
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty());
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_TRUE(page->isTouchEnabled());
    EXPECT_TRUE(page->isKeypadEnabled());
}

TEST_F(AdSceneTest, CloseButtonSoundsThenStopsTheMusicAndFadesToTheTitle) {
    startPage();
    tap({964, 708});
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "IntroScene");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.8f);
    EXPECT_TRUE(urls().empty());
    auto soundAt = std::find_if(audioEvents.begin(), audioEvents.end(), [](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::EffectPlay && e.file == "sounds/adscene/close.mp3";
    });
    auto stopAt = std::find_if(audioEvents.begin(), audioEvents.end(),
                               [](const AudioEvent& e) { return e.kind == AudioEvent::Kind::MusicStop; });
    // Both events must be found before their positions are compared and their fields read.
    ASSERT_NE(soundAt, audioEvents.end());
    ASSERT_NE(stopAt, audioEvents.end());
    EXPECT_LT(soundAt, stopAt) << "the sound comes first";
    EXPECT_TRUE(stopAt->release);
    EXPECT_FALSE(soundAt->loop);
    seconds(0.8);
    EXPECT_EQ(runningClass(), "IntroScene");
}

TEST_F(AdSceneTest, BackKeyFadesToTheTitleWithoutSoundOrStoppingTheMusic) {
    startPage();
    backKey();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "IntroScene");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.8f);
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
    const std::vector<std::string> effects = effectFiles();
    // Counting this one file leaves room for another sound on this path without failing the test.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sounds/adscene/close.mp3"), 0);
    seconds(0.8);
    EXPECT_EQ(runningClass(), "IntroScene");
}

TEST_F(AdSceneTest, WithoutUsableLinksThePageStillWorksAndOpensNothing) {
    struct Case {
        std::optional<std::string> file;  // none: no links file at all
        const char* logLine;
    };
    for (const Case& c : {Case{std::nullopt, "cannot read adscene/links.txt"},
                          Case{std::string("0 https://example.org/a Featured\nfeatured|x\n"), "ignoring line 1"}}) {
        SCOPED_TRACE(c.logLine);
        logLines.clear();
        // Assigning over content directly would build the new pack first and destroy the old one
        // afterwards, so the old one's clean-up would undo the new root.
        content.reset();  // before the new root is set: the old one's removal resets the search list
        // The icons, the logo and the sounds are left out, so the page also has to come up without
        // them.
        content = std::make_unique<TestContent>(std::vector<TestPicture>{{"adscene/store_topbar.png", 1024, 100},
                                                                         {"adscene/store_main.png", 700, 300},
                                                                         {"adscene/store_close.png", 80, 80}});
        if (c.file) content->addFile(kLinksFile, *c.file);
        startPage();
        EXPECT_TRUE(logged(c.logLine));
        // These are the points where the icon, panel and tiles take taps on a full page, plus one
        // on the row's upper edge. The panel is in this pack, but without a link a tap on it must
        // open nothing.
        for (Vec2 at : {Vec2{250, 260}, Vec2{512, 500}, Vec2{272, 150}, Vec2{512, 150}, Vec2{752, 150},
                        Vec2{512, 238}}) {
            tap(at);
        }
        EXPECT_TRUE(urls().empty());
        tap({964, 708});
        ASSERT_EQ(starts.size(), 1u) << "the close button still works";
        EXPECT_EQ(starts[0].className, "IntroScene");
    }
}

TEST(StoreLinksTest, ParsesChoiceUrlTitleAndIconLines) {
    struct Case {
        const char* name;
        std::string text;
        std::array<const char*, 4> urls;  // "" for a choice left empty
        bool logs;
    };
    // A refused line does not affect good lines next to it. "01" is refused although its value is
    // in range, because the choice must be a single digit from 0 to 3. An empty icon still counts
    // as a field, and dots inside a name such as ..one..png are accepted. The byte order mark is a
    // literal of its own because its last hex escape would otherwise take in the 0 that follows.
    const Case cases[] = {
        {"four good lines",
         "0|https://e.org/0|Zero|z.png\n1|https://e.org/1|One|o.png\n2|https://e.org/2|Two|t.png\n"
         "3|https://e.org/3|Three|h.png",
         {"https://e.org/0", "https://e.org/1", "https://e.org/2", "https://e.org/3"},
         false},
        {"comments and blank lines",
         "# links\n\n  \n#0|https://e.org/x|X|x.png\n2|https://e.org/2|Two|t.png\n",
         {"", "", "https://e.org/2", ""},
         false},
        {"CRLF line ends",
         "# links\r\n\r\n1|https://e.org/1|One|o.png\r\n3|https://e.org/3|Three|h.png\r\n",
         {"", "https://e.org/1", "", "https://e.org/3"},
         false},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "0|https://e.org/0|Zero|z.png\n",
         {"https://e.org/0", "", "", ""},
         false},
        {"too few fields",
         "0|https://e.org/0|Zero\n1|https://e.org/1|One|o.png\n",
         {"", "https://e.org/1", "", ""},
         true},
        {"too many fields", "0|https://e.org/0|Zero|z.png|extra\n", {"", "", "", ""}, true},
        {"choice out of range", "4|https://e.org/4|Four|f.png\n", {"", "", "", ""}, true},
        {"choice not a digit", "a|https://e.org/a|A|a.png\n", {"", "", "", ""}, true},
        {"choice of two digits", "01|https://e.org/1|One|o.png\n", {"", "", "", ""}, true},
        {"negative choice", "-1|https://e.org/1|One|o.png\n", {"", "", "", ""}, true},
        {"empty choice", "|https://e.org/1|One|o.png\n", {"", "", "", ""}, true},
        {"icons inside the content",
         "0|https://e.org/0|Zero|./adscene/z.png\n1|https://e.org/1|One|adscene/..one..png\n2|https://e.org/"
         "2|Two|\n",
         {"https://e.org/0", "https://e.org/1", "https://e.org/2", ""},
         false},
        {"absolute icon",
         "0|https://e.org/0|Zero|/etc/passwd\n1|https://e.org/1|One|o.png\n",
         {"", "https://e.org/1", "", ""},
         true},
        {"icon in a parent directory", "0|https://e.org/0|Zero|../../etc/passwd\n", {"", "", "", ""}, true},
        {"icon climbing out midway",
         "0|https://e.org/0|Zero|adscene/../../../x.png\n",
         {"", "", "", ""},
         true},
        {"icon that is only a parent", "0|https://e.org/0|Zero|..\n", {"", "", "", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // The sink refers to the local vector, so it has to be removed before that vector goes out
        // of scope.
        setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        const StoreLinks links = parseStoreLinks(c.text);
        setLogSink(nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(links[i].url, c.urls[i]) << "choice " << i;
        EXPECT_EQ(!lines.empty(), c.logs);
    }
    const StoreLinks one = parseStoreLinks("3|https://e.org/3|Three Apps|adscene/three.png\r\n");
    EXPECT_EQ(one[3].title, "Three Apps");
    EXPECT_EQ(one[3].icon, "adscene/three.png") << "no carriage return left on the last field";
}

TEST(StoreLinksTest, RejectedLinesAreLoggedWithTheirControlBytesEscaped) {
    struct Case {
        const char* name;
        const char* line;
    };
    // One line has three fields and the other an absolute icon path, so both are refused. Between
    // them they carry the escape, bell, tab and delete bytes.
    for (const Case& c : {Case{"too few fields", "0|https://e.org/0\x1b]0;owned\x07|Zero\n"},
                          Case{"an icon outside", "1|https://e.org/1|One\x1b[2J|/etc/\tpasswd\x7f\n"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logged;
        setLogSink([&logged](const std::string& l) { logged.push_back(l); });
        parseStoreLinks(c.line);
        // Removed before the assertion, because a failing ASSERT leaves the function and the sink
        // would then refer to a destroyed vector.
        setLogSink(nullptr);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(std::count_if(logged[0].begin(), logged[0].end(),
                                [](unsigned char b) { return b < 0x20 || b > 0x7e; }),
                  0);
        // The doubled backslash looks for four visible characters, not for the escape byte itself.
        EXPECT_NE(logged[0].find("\\x1b"), std::string::npos);
    }
}

TEST_F(AdSceneTest, IconsThatLeadOutsideTheContentAreRefused) {
    namespace fs = std::filesystem;
    const std::string outside = makeTempDir("playroom-outside");
    std::ofstream(fs::path(outside) / "secret.png") << "not ours";
    const fs::path icons = fs::path(content->root()) / "images-ipad" / "adscene";
    fs::create_symlink(fs::path(outside) / "secret.png", icons / "escape.png");
    // A relative target is resolved from the folder holding the link, so alias.png also works
    // through the linked root.
    fs::create_symlink("icon_right.png", icons / "alias.png");
    content->addFile(
        kLinksFile,
        "0|https://e.org/0|Zero|adscene/escape.png\n1|https://e.org/1|One|adscene/alias.png\n"
        "2|https://e.org/2|Two|adscene/icon_all.png\n3|https://e.org/3|Three|adscene/none.png\n");
    // The same pack reached through a linked folder is still the same pack.
    const std::string linkedRoot = outside + "/pack";
    fs::create_directory_symlink(content->root(), linkedRoot);

    // Under linkedRoot, an icon's resolved path starts with the real folder and not with
    // linkedRoot. A plain comparison with the root as given would refuse good icons, so both roots
    // are tried.
    for (const std::string& root : {content->root(), linkedRoot}) {
        SCOPED_TRACE(root);
        FileUtils::instance().setContentRoot(root);
        logLines.clear();
        const StoreLinks links = loadStoreLinks();
        EXPECT_EQ(links[0].url, "") << "the link out is refused";
        EXPECT_EQ(links[0].icon, "");
        EXPECT_EQ(links[1].icon, "adscene/alias.png") << "a link inside the pack is fine";
        EXPECT_EQ(links[2].icon, "adscene/icon_all.png");
        EXPECT_EQ(links[3].icon, "adscene/none.png") << "a missing picture is only missing";
        // The refused icon is logged, while the missing none.png is not.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("adscene/escape.png"), std::string::npos) << logLines[0];
    }
    // The root goes back first, because removing the outside folder also removes the link that the
    // last pass used as its root.
    FileUtils::instance().setContentRoot(content->root());
    removeTree(outside);
}
