/*
 * Gives the garden tests a room with known picture sizes and ways to find and tap its pieces.
 * SetUp registers the pictures, then a test calls startRoom or startInLevel, which fills the
 * shared room pointer that the finders read, so none of them may run earlier. Finders look through
 * the room's direct children on each call and tell pieces apart by picture file, anchor, tag or
 * running actions. The sound helpers work on the list of effects started so far, so a test notes
 * its size, acts, and looks at what was added.
 */
#include "Scene05Fixture.h"

#include <algorithm>

#include "engine/nodes/Layer.h"

using namespace engine;

namespace scene05_test {

namespace {
// Colour c is at index c - 1, and the order must match the room's colour numbers, because voice
// files are turned back into numbers through it.
const char* const kNames[8] = {"blue", "green", "orange", "pink", "purple", "red", "white", "yellow"};
}  // namespace

std::vector<TestPicture> gardenPictures() {
    std::vector<TestPicture> pictures = {
        {"scene05/bg.png", 1024, 768},
        {"scene05/step_rotate.png", 110, 110},
        {"scene05/step_cover.png", 110, 110},
        {"scene05/level1_fence_back.png", 420, 110},
        {"scene05/field.png", 1024, 320},
        {"scene05/level1_fence.png", 300, 180},
        {"scene05/level1_heap.png", 170, 90},
        {"scene05/level2_desk.png", 1024, 200},
        {"scene05/level2_door.png", 220, 420},
        {"scene05/level2_deco.png", 260, 200},
        {"scene05/flower_level2_pot1.png", 140, 120},
        {"scene05/flower_level2_pot2.png", 140, 120},
        {"scene05/flower_level2_bud.png", 80, 120},
        {"scene05/bee.png", 100, 84},
        {"scene05/flower_level3_stalk.png", 40, 160},
        {"common/back_to_home.png", 96, 96},
        {"common/particle_stars.png", 32, 32},
    };
    for (int k = 1; k <= 5; ++k)
        pictures.push_back({"scene05/earthworm" + std::to_string(k) + ".png", 130, 150});
    // Each colour adds six level 1 frames, four level 2 frames and one level 3 flower: 11
    // pictures, 88 for the eight colours.
    for (int c = 1; c <= 8; ++c) {
        const std::string n = std::to_string(c);
        for (int k = 1; k <= 6; ++k) {
            pictures.push_back({"scene05/flower_level1_" + n + "_" + std::to_string(k) + ".png", 140, 220});
        }
        for (int k = 1; k <= 4; ++k) {
            pictures.push_back({"scene05/flower_level2_" + n + "_" + std::to_string(k) + ".png", 140, 170});
        }
        pictures.push_back({"scene05/flower_level3_" + n + ".png", 150, 150});
    }
    return pictures;
}

// There is no range check, so colour must be 1 to 8; 3 gives "sounds/scene05/voice_orange.mp3".
std::string voiceOf(int colour) { return std::string("sounds/scene05/voice_") + kNames[colour - 1] + ".mp3"; }

// Builds both voice names of each colour and compares whole strings, so a sound that names no
// colour, such as voice_question_1.mp3, gives 0.
int colourOfVoice(const std::string& file) {
    for (int c = 1; c <= 8; ++c) {
        if (file == voiceOf(c) ||
            file == std::string("sounds/scene05/voice_question_2_") + kNames[c - 1] + ".mp3") {
            return c;
        }
    }
    return 0;
}

}  // namespace scene05_test

using namespace scene05_test;

void Scene05Test::SetUp() {
    ScreenTest::SetUp();
    for (const TestPicture& p : gardenPictures()) content->addPicture(p);
}

void Scene05Test::startRoom() {
    room = dynamic_cast<Scene05*>(start("Scene05"));
    ASSERT_NE(room, nullptr);
}

void Scene05Test::startInLevel(int level) {
    startRoom();
    // The first level is built about 0.8 s after the start, so 1.1 s leaves a margin.
    seconds(1.1);
    ASSERT_EQ(room->currentLevel(), 0);
    for (int i = 0; i < level; ++i) nextLevel();
    ASSERT_EQ(room->currentLevel(), level);
}

void Scene05Test::nextLevel() {
    tap(kDialPoint);
    // Old pieces fade for 0.2 s before they are removed; a shorter wait would let the finders
    // return pieces of both levels.
    seconds(0.25);
}

std::vector<Sprite*> Scene05Test::sprites(const std::string& file) const {
    std::vector<Sprite*> out;
    for (const auto& child : room->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName() == file) out.push_back(sprite);
    }
    return out;
}

// Matches by prefix because the pots use two pictures, pot1 and pot2.
std::vector<Sprite*> Scene05Test::pots() const {
    std::vector<Sprite*> out;
    for (const auto& child : room->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName().starts_with("scene05/flower_level2_pot")) out.push_back(sprite);
    }
    return out;
}

// Wrong-answer worms use the same pictures, so the anchor (1, 0) is what tells this one from those
// of oopsWorms().
Sprite* Scene05Test::earthworm() const {
    for (const auto& child : room->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName().starts_with("scene05/earthworm") &&
            sprite->getAnchorPoint() == Vec2(1, 0))
            return sprite;
    }
    return nullptr;
}

std::vector<Sprite*> Scene05Test::oopsWorms() const {
    std::vector<Sprite*> out;
    for (const auto& child : room->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName().starts_with("scene05/earthworm") &&
            sprite->getAnchorPoint() == Vec2(0.5f, 0))
            out.push_back(sprite);
    }
    return out;
}

Sprite* Scene05Test::bee() const {
    const std::vector<Sprite*> bees = sprites("scene05/bee.png");
    return bees.empty() ? nullptr : bees.front();
}

Label* Scene05Test::label() const {
    for (const auto& child : room->getChildren()) {
        if (auto* l = dynamic_cast<Label*>(child.get())) return l;
    }
    return nullptr;
}

Sprite* Scene05Test::flowerOf(const Node* item) {
    return dynamic_cast<Sprite*>(item->getChildByTag(Scene05::kFlowerTag));
}

int Scene05Test::starBursts(const Node* node) {
    return static_cast<int>(
        std::count_if(node->getChildren().begin(), node->getChildren().end(),
                      [](const Ptr<Node>& n) { return std::string(n->typeName()) == "Particles"; }));
}

// boundingBox() is in the parent's space, so the middle has to go through the parent. This is what
// lets a flower inside a pot be tapped as well as a direct child of the room.
void Scene05Test::tapNode(const Node* node) {
    const Rect box = node->boundingBox();
    const Vec2 middle{box.midX(), box.midY()};
    tap(node->getParent() ? node->getParent()->convertToWorldSpace(middle) : middle);
}

Sprite* Scene05Test::stalkOf(int colour) const {
    for (Sprite* stalk : stalks()) {
        if (stalk->getTag() == colour) return stalk;
    }
    return nullptr;
}

Sprite* Scene05Test::visitedPot() const {
    for (Sprite* pot : pots()) {
        // A pot without a question has tag -1, and a flower that has finished blooming runs no
        // action, so both conditions together leave the pot being asked about now.
        if (pot->getTag() > 0 && flowerOf(pot) && flowerOf(pot)->numberOfRunningActions() > 0) return pot;
    }
    return nullptr;
}

std::vector<std::string> Scene05Test::effectsFrom(size_t from) const {
    const std::vector<std::string> all = effectFiles();
    // An index equal to the size means nothing new was played and gives an empty list.
    return from >= all.size() ? std::vector<std::string>{}
                              : std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
}

size_t Scene05Test::count(const std::string& effect) const {
    const std::vector<std::string> all = effectFiles();
    return static_cast<size_t>(std::count(all.begin(), all.end(), effect));
}
