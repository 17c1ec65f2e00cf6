/*
 * Pins down two JSON texts: dumpNodes lists a node tree as one flat array with a depth for each
 * node, and dumpLiveCounts gives a number for each kind of engine object. The tests build small
 * trees by hand, send them through dump() or liveCounts(), which parse the text back, and compare
 * the parsed keys and values; only the null root is compared as raw text. The fixture resets the
 * Director around each test. Live counts cover the whole process, so their test measures growth
 * from a baseline instead of expecting fixed numbers.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "JsonReader.h"
#include "app/SceneDump.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "shell/GlobalManager.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

// A layer with nothing but its factory, so that a dump contains a subclass whose name must show up
// under the "class" key.
class ProbeLayer : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(ProbeLayer)
};

// The tag is the node's identity in the order test: the dump carries it, so a node can be
// recognised after parsing.
Ptr<Node> tagged(int tag) {
    Ptr<Node> node = Node::create();
    node->setTag(tag);
    return node;
}

// Text that does not parse records a failure but does not stop the test; the caller then gets a
// default JsonValue. Callers that index into the array therefore assert its size first.
JsonValue dump(const Node* root) {
    std::optional<JsonValue> value = parseJson(dumpNodes(root));
    EXPECT_TRUE(value);
    return value ? *value : JsonValue{};
}

/// The live counts by kind, in the order the dump lists them.
std::vector<std::pair<std::string, double>> liveCounts() {
    std::vector<std::pair<std::string, double>> counts;
    std::optional<JsonValue> value = parseJson(dumpLiveCounts());
    EXPECT_TRUE(value);
    if (value) {
        // Pairs in a vector keep the order of keys(), which the test compares with a fixed list; a
        // map would sort the kinds by name.
        for (const std::string& key : value->keys()) counts.emplace_back(key, value->find(key)->number);
    }
    return counts;
}

/// A WAV file of one second of silence in a folder of its own; removed with the object.
struct SilentSecond {
    SilentSecond() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scene-dump-XXXXXX").string();
        // mkdtemp writes the generated name over the X characters in place, so it needs the
        // writable buffer, and dir may only be set from the pattern after the call.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "silence.wav").string();
        // Writes the low byte first, as WAV requires: 16000 is 0x3E80, so four bytes come out as
        // 80 3E 00 00.
        auto le = [](uint32_t v, int bytes) {
            std::string out;
            for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
            return out;
        };
        // The header says PCM, one channel, 8000 samples a second, 16 bits each. That is 2 bytes a
        // sample and 16000 bytes a second, so 16000 zero bytes last one second. The RIFF size is
        // the data plus the 36 header bytes that follow the size field. The stream is a temporary,
        // so the file is flushed and closed when the statement ends.
        std::ofstream(path, std::ios::binary)
            << "RIFF" << le(36 + 16000, 4) << "WAVEfmt " << le(16, 4) << le(1, 2) << le(1, 2) << le(8000, 4)
            << le(16000, 4) << le(2, 2) << le(16, 2) << "data" << le(16000, 4) << std::string(16000, '\0');
    }
    ~SilentSecond() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

// The key must be present, as the result of find is used without a check.
std::vector<double> numbers(const JsonValue& node, const std::string& key) {
    std::vector<double> out;
    for (const JsonValue& v : node.find(key)->array) out.push_back(v.number);
    return out;
}

}  // namespace

class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override { Director::instance().reset(); }
    void TearDown() override { Director::instance().reset(); }
};

// Children with a negative z come before their parent, the others after it, and the rule repeats
// at each level. Tags 22 and 23 share z 1 and keep the order in which they were added.
TEST_F(SceneDumpTest, NodesComeInDrawOrderWithNegativeZBeforeTheirParent) {
    Ptr<Node> root = tagged(0);
    Ptr<Node> behind = tagged(1), front = tagged(2), behindBehind = tagged(11), frontBehind = tagged(21),
              frontFront = tagged(22), frontFrontLater = tagged(23);
    // Added before its sibling with the lower z, so the expected result can only come from sorting
    // by z, not from insertion order.
    root->addChild(front, 0);
    root->addChild(behind, -1);
    behind->addChild(behindBehind, -2);
    front->addChild(frontFront, 1);
    front->addChild(frontBehind, -1);
    front->addChild(frontFrontLater, 1);

    std::vector<std::pair<int, int>> order;  // (depth, tag)
    for (const JsonValue& node : dump(root).array) {
        order.emplace_back(static_cast<int>(node.find("depth")->number),
                           static_cast<int>(node.find("tag")->number));
    }
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{2, 11}, {1, 1}, {0, 0}, {2, 21}, {1, 2}, {2, 22}, {2, 23}}));
}

TEST_F(SceneDumpTest, BoxIsTheContentRectInDesignSpaceThroughEveryAncestor) {
    Ptr<Node> root = Node::create();
    Ptr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Ptr<Node> child = Node::create();
    child->setContentSize({10, 20});
    child->setPosition(5, 5);
    root->addChild(parent);
    parent->addChild(child);

    JsonValue nodes = dump(root);
    ASSERT_EQ(nodes.array.size(), 3u);
    // The parent's scale applies to both offset and size: 100 + 2 * 5 = 110 on each axis, and
    // 10x20 becomes 20x40.
    EXPECT_EQ(numbers(nodes.array[2], "box"), (std::vector<double>{110, 110, 20, 40}));
    EXPECT_EQ(nodes.array[2].find("x")->number, 5) << "position stays in the parent's space";

    // Relative to the parent, the scaled child spans x 10 to 30 and y 10 to 50. A clockwise
    // quarter turn maps (x, y) to (y, -x), giving x 10 to 50 and y -30 to -10. Adding the parent's
    // 100 puts the corner at (110, 70) with size 40x20.
    parent->setRotation(90);  // clockwise: the child's width now runs down the screen
    nodes = dump(root);
    EXPECT_EQ(numbers(nodes.array[2], "box"), (std::vector<double>{110, 70, 40, 20}));
}

TEST_F(SceneDumpTest, EveryNodeHasTheCommonKeysAndOnlyTheKindsThatApply) {
    Ptr<Scene> scene = Scene::create();
    Ptr<ProbeLayer> layer = ProbeLayer::create();
    scene->addChild(layer);
    Ptr<Sprite> blank = Sprite::create();
    layer->addChild(blank);
    Ptr<Label> label = Label::create("Hi \"there\"", "DejaVu Sans", 20);
    layer->addChild(label);

    const JsonValue nodes = dump(scene);
    ASSERT_EQ(nodes.array.size(), 4u);
    const std::vector<std::string> common = {"depth",    "type",    "tag",     "z",      "x",
                                             "y",        "w",       "h",       "anchor", "scale",
                                             "rotation", "opacity", "visible", "color",  "box"};
    // Optional keys sit between "type" and "tag", so the first two common keys are written out and
    // the rest are appended from index 2. The comparison covers order as well as presence.
    auto withOptional = [&](std::vector<std::string> extra) {
        std::vector<std::string> keys = {"depth", "type"};
        keys.insert(keys.end(), extra.begin(), extra.end());
        keys.insert(keys.end(), common.begin() + 2, common.end());
        return keys;
    };
    EXPECT_EQ(nodes.array[0].keys(), withOptional({}));
    EXPECT_EQ(nodes.array[1].keys(), withOptional({"class"}));
    EXPECT_EQ(nodes.array[1].find("class")->string, "ProbeLayer");
    EXPECT_EQ(nodes.array[2].keys(), withOptional({})) << "a sprite without a picture has no file";
    EXPECT_EQ(nodes.array[3].keys(), withOptional({"text"}));
    EXPECT_EQ(nodes.array[3].find("text")->string, "Hi \"there\"");
    EXPECT_EQ(nodes.array[3].find("type")->string, "Label");
    EXPECT_EQ(nodes.array[0].find("type")->string, "Scene");
}

// A picture that cannot be found still leaves a node in the dump: its file name is kept, and its
// width is 0.
TEST_F(SceneDumpTest, SpriteFileIsTheNameTheCodeUsedEvenWhenMissing) {
    Ptr<Sprite> sprite = Sprite::create("pictures/nowhere.png");
    const JsonValue nodes = dump(sprite);
    ASSERT_EQ(nodes.array.size(), 1u);
    EXPECT_EQ(nodes.array[0].find("file")->string, "pictures/nowhere.png");
    EXPECT_EQ(nodes.array[0].find("w")->number, 0);
}

TEST_F(SceneDumpTest, HiddenNodesAreListedAsInvisible) {
    Ptr<Node> root = Node::create();
    Ptr<Node> hidden = Node::create();
    hidden->setVisible(false);
    hidden->setOpacity(128);
    hidden->setColor({10, 20, 30});
    root->addChild(hidden);
    const JsonValue nodes = dump(root);
    ASSERT_EQ(nodes.array.size(), 2u);
    EXPECT_FALSE(nodes.array[1].find("visible")->boolean);
    EXPECT_EQ(nodes.array[1].find("opacity")->number, 128);
    EXPECT_EQ(numbers(nodes.array[1], "color"), (std::vector<double>{10, 20, 30}));
}

TEST_F(SceneDumpTest, NoSceneIsAnEmptyList) { EXPECT_EQ(dumpNodes(nullptr), "[]"); }

TEST_F(SceneDumpTest, LiveCountsFollowEveryKindOfEngineObjectInTheProcess) {
    const SilentSecond sound;
    // Must come before the baseline: createBody below needs the world, and whatever the world's
    // creation adds must already be counted.
    GlobalManager::sharedInstance()->initBox2D(0, -10);
    const auto before = liveCounts();
    std::vector<std::string> kinds;
    for (const auto& [kind, count] : before) kinds.push_back(kind);
    ASSERT_EQ(kinds,
              (std::vector<std::string>{"nodes", "textures", "actions", "timers", "bodies", "sounds"}));

    Ptr<Node> node = Node::create();
    Ptr<Texture2D> texture =
        Texture2D::create(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32), nullptr, 1);
    Ptr<Action> action = DelayTime::create(1);
    node->scheduleOnce([](float) {}, 1, "later");
    const b2BodyDef def;
    b2Body* body = GlobalManager::sharedInstance()->createBody(&def);
    const unsigned effect = AudioEngine::instance().playEffect(sound.path);
    std::map<std::string, double> grown;
    // Keyed by kind for the lookup below. A kind absent from the second dump would read as 0 and
    // fail the comparison with count + 1.
    for (const auto& [kind, count] : liveCounts()) grown[kind] = count;
    for (const auto& [kind, count] : before) EXPECT_EQ(grown[kind], count + 1) << kind;

    // Each object goes by its own route: the timer by unscheduling, the node, texture and action
    // by dropping their pointers, the body through its world and the sound by stopping it. The
    // counts must then equal the baseline exactly, so one object left alive in any kind fails the
    // test.
    node->unscheduleAllCallbacks();
    node = nullptr;
    texture = nullptr;
    action = nullptr;
    GlobalManager::sharedInstance()->getWorld()->DestroyBody(body);
    AudioEngine::instance().stopEffect(effect);
    EXPECT_EQ(liveCounts(), before);
}
