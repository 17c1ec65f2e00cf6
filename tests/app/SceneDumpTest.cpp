#include <gtest/gtest.h>

#include "JsonReader.h"
#include "app/SceneDump.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

class ProbeLayer : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(ProbeLayer)
};

Ptr<Node> tagged(int tag) {
    Ptr<Node> node = Node::create();
    node->setTag(tag);
    return node;
}

JsonValue dump(const Node* root) {
    std::optional<JsonValue> value = parseJson(dumpNodes(root));
    EXPECT_TRUE(value);
    return value ? *value : JsonValue{};
}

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

TEST_F(SceneDumpTest, NodesComeInDrawOrderWithNegativeZBeforeTheirParent) {
    Ptr<Node> root = tagged(0);
    Ptr<Node> behind = tagged(1), front = tagged(2), behindBehind = tagged(11), frontBehind = tagged(21),
              frontFront = tagged(22), frontFrontLater = tagged(23);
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
    EXPECT_EQ(numbers(nodes.array[2], "box"), (std::vector<double>{110, 110, 20, 40}));
    EXPECT_EQ(nodes.array[2].find("x")->number, 5) << "position stays in the parent's space";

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
