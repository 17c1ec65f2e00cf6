// The bath room under test: pictures of the sizes the content pack uses, the room started as
// the first scene, and ways to find and press its bubbles, duck, foam and card.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/PhysicsSprite.h"
#include "rooms/Scene03/Scene03.h"

namespace scene03_test {

inline const engine::Vec2 kDuckPoint{740, 200};
inline const engine::Vec2 kFoamPoint{200, 40};
inline const engine::Vec2 kBackButtonPoint{60, 708};
inline const engine::Vec2 kArrowPoint{1000, 384};
inline const engine::Vec2 kEmptyWaterPoint{300, 500};

/// Width and height of a letter bubble's picture.
inline constexpr float kLetterBubbleSize = 130;

/// The room's pictures at the sizes of the content pack.
inline std::vector<TestPicture> bathPictures() {
    const int letter = static_cast<int>(kLetterBubbleSize);
    std::vector<TestPicture> pictures = {
        {"scene03/bg.png", 1024, 768},           {"scene03/duck.png", 200, 170},
        {"scene03/dolphin.png", 186, 136},       {"scene03/bg_bubbleb1.png", 1200, 330},
        {"scene03/bg_bubbleb2.png", 1200, 330},  {"common/back_to_home.png", 96, 96},
        {"scene03/bg_bubble.png", 90, 90},       {"common/go_next.png", 90, 120},
    };
    for (int i = 1; i <= 4; ++i) pictures.push_back({"scene03/bg_bubble_pop" + std::to_string(i) + ".png", 90, 90});
    for (int i = 1; i <= 3; ++i) pictures.push_back({"scene03/bubble_face" + std::to_string(i) + ".png", 90, 90});
    for (char c = 'a'; c <= 'z'; ++c) pictures.push_back({std::string("scene03/bubble_") + c + ".png", letter, letter});
    for (int i = 1; i <= 8; ++i) {
        for (int f = 1; f <= 4; ++f) {
            pictures.push_back({"scene03/pop" + std::to_string(i) + "_" + std::to_string(f) + ".png", letter, letter});
        }
    }
    return pictures;
}

}  // namespace scene03_test

class Scene03Test : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const TestPicture& p : scene03_test::bathPictures()) content->addPicture(p);
    }

    Scene03* startRoom() {
        room = dynamic_cast<Scene03*>(start("Scene03"));
        return room;
    }

    /// Physics sprites of the room whose picture passes `shows`, in drawing order.
    template <class Predicate>
    std::vector<engine::PhysicsSprite*> physicsSprites(Predicate shows) const {
        std::vector<engine::PhysicsSprite*> out;
        for (const auto& child : room->getChildren()) {
            auto* sprite = dynamic_cast<engine::PhysicsSprite*>(child.get());
            if (sprite && shows(sprite->fileName())) out.push_back(sprite);
        }
        return out;
    }
    /// Letter bubbles ("scene03/bubble_a.png"), whole or bursting ("scene03/pop1_2.png").
    std::vector<engine::PhysicsSprite*> letterBubbles() const {
        return physicsSprites([](const std::string& file) {
            return file.starts_with("scene03/pop") || (file.starts_with("scene03/bubble_") && file.size() == 20);
        });
    }
    /// Background bubbles, plain, with a face or bursting.
    std::vector<engine::PhysicsSprite*> backgroundBubbles() const {
        return physicsSprites([](const std::string& file) {
            return file.starts_with("scene03/bg_bubble.png") || file.starts_with("scene03/bubble_face") ||
                   file.starts_with("scene03/bg_bubble_pop");
        });
    }
    engine::PhysicsSprite* dolphin() const {
        return physicsSprites([](const std::string& file) { return file == "scene03/dolphin.png"; }).front();
    }
    engine::Sprite* sprite(const std::string& file) const {
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->fileName() == file) return s;
        }
        return nullptr;
    }
    engine::ColorLayer* card() const {
        for (const auto& child : room->getChildren()) {
            if (auto* layer = dynamic_cast<engine::ColorLayer*>(child.get())) return layer;
        }
        return nullptr;
    }
    size_t count(const std::string& effect) const {
        const std::vector<std::string> played = effectFiles();
        return static_cast<size_t>(std::count(played.begin(), played.end(), effect));
    }

    /// Taps the duck until it blows (a background bubble drifting over it takes a tap first),
    /// then waits until all four bubbles are out and touch is back.
    void blowFourBubbles() {
        const size_t before = count("sounds/scene03/duck_mouth.mp3");
        for (int tries = 0; tries < 30 && count("sounds/scene03/duck_mouth.mp3") == before; ++tries) {
            tap(scene03_test::kDuckPoint);
        }
        ASSERT_GT(count("sounds/scene03/duck_mouth.mp3"), before) << "the duck did not blow";
        seconds(5);
    }
    /// Touches the bubble until it bursts (background bubbles in front take a touch first).
    void popLetterBubble(engine::PhysicsSprite* bubble) {
        engine::Ptr<engine::PhysicsSprite> keep(bubble);
        for (int tries = 0; tries < 60 && bubble->getZOrder() != 1000; ++tries) tap(bubble->getPosition());
        ASSERT_EQ(bubble->getZOrder(), 1000) << "the bubble did not burst";
    }
    /// Pops every letter bubble in turn, closing each card after its voice.
    void popAllAndCloseCards() {
        while (!letterBubbles().empty()) {
            popLetterBubble(letterBubbles().front());
            seconds(2.5);
            tap(scene03_test::kArrowPoint);
        }
    }

    Scene03* room = nullptr;
};
