// The Fruit Trees room under test: pictures of the sizes the content pack uses, every sound
// effect recorded with the simulated time it started, and ways to find the room's cloud, globe,
// tree stages, fruits and overlay and to play it through touches.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene02/Scene02.h"

namespace scene02_test {

inline constexpr engine::Vec2 kCloudPoint{512, 660};  // on the cloud, high or low
inline constexpr engine::Vec2 kBiteFruitPoint{512, 404};
inline constexpr engine::Vec2 kNextArrowPoint{980, 384};
inline constexpr engine::Vec2 kPreviousArrowPoint{45, 384};
inline constexpr engine::Vec2 kBackButtonPoint{60, 708};
inline constexpr engine::Vec2 kEmptySkyPoint{200, 600};
inline const std::vector<std::string> kFruits = {"apple", "cherry", "lemon", "orange", "peach", "pear"};

/// The room's pictures at the sizes of the content pack.
inline std::vector<TestPicture> orchardPictures() {
    std::vector<TestPicture> pictures = {
        {"scene02/bg.png", 1024, 768},       {"scene02/cloud.png", 300, 170},
        {"scene02/bg_cloud.png", 160, 90},   {"scene02/rotate.png", 1000, 500},
        {"scene02/wood1.png", 90, 130},      {"scene02/wood2.png", 200, 260},
        {"scene02/wood3.png", 300, 360},     {"scene02/wood4.png", 380, 440},
        {"common/back_to_home.png", 96, 96}, {"common/go_previous.png", 90, 120},
        {"common/go_next.png", 90, 120},
    };
    for (int i = 1; i <= 6; ++i) pictures.push_back({"scene02/rain" + std::to_string(i) + ".png", 14, 26});
    for (const std::string& fruit : kFruits) {
        for (int stage = 1; stage <= 4; ++stage) {
            pictures.push_back({"scene02/" + fruit + std::to_string(stage) + ".png", 300, 300});
        }
    }
    return pictures;
}

}  // namespace scene02_test

class Scene02Test : public ScreenTest {
protected:
    struct PlayedEffect {
        double time;
        std::string file;
    };

    void SetUp() override {
        ScreenTest::SetUp();
        for (const TestPicture& p : scene02_test::orchardPictures()) content->addPicture(p);
        engine::AudioEngine::instance().setListener([this](const engine::AudioEvent& e) {
            audioEvents.push_back(e);
            if (e.kind == engine::AudioEvent::Kind::EffectPlay) played.push_back({now(), e.file});
        });
    }

    Scene02* startRoom() {
        room = dynamic_cast<Scene02*>(start("Scene02"));
        return room;
    }
    double now() const { return engine::Director::instance().elapsedTime(); }

    // --- the scene graph --------------------------------------------------------------------
    /// The room's direct child showing `file`, or null.
    engine::Sprite* sprite(const std::string& file) const {
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->fileName() == file) return s;
        }
        return nullptr;
    }
    engine::Sprite* cloud() const { return sprite("scene02/cloud.png"); }
    engine::Sprite* globe() const { return sprite("scene02/rotate.png"); }
    /// Tree stage 1 to 4, a child of the globe.
    engine::Sprite* stage(int n) const { return static_cast<engine::Sprite*>(globe()->getChildByTag(n)); }
    /// The stage fully shown, 0 when none is.
    int shownStage() const {
        for (int n = 4; n >= 1; --n) {
            if (stage(n)->getOpacity() == 255) return n;
        }
        return 0;
    }
    /// The small fruits on a tree stage (tag 778), in adding order.
    std::vector<engine::Sprite*> fruitsOn(int n) const {
        std::vector<engine::Sprite*> out;
        for (const auto& child : stage(n)->getChildren()) {
            if (child->getTag() == 778) out.push_back(static_cast<engine::Sprite*>(child.get()));
        }
        return out;
    }
    std::vector<engine::Sprite*> smallFruits() const { return fruitsOn(4); }
    /// Rain drops falling from the cloud.
    std::vector<engine::Sprite*> drops() const {
        std::vector<engine::Sprite*> out;
        for (const auto& child : cloud()->getChildren())
            out.push_back(static_cast<engine::Sprite*>(child.get()));
        return out;
    }
    std::vector<engine::ColorLayer*> overlays() const {
        std::vector<engine::ColorLayer*> out;
        for (const auto& child : room->getChildren()) {
            if (auto* layer = dynamic_cast<engine::ColorLayer*>(child.get())) out.push_back(layer);
        }
        return out;
    }
    engine::ColorLayer* overlay() const { return overlays().empty() ? nullptr : overlays().back(); }
    /// The big fruit on the newest overlay, or null.
    engine::Sprite* bigFruit() const {
        if (!overlay()) return nullptr;
        for (const auto& child : overlay()->getChildren()) {
            if (std::string(child->typeName()) == "Sprite") return static_cast<engine::Sprite*>(child.get());
        }
        return nullptr;
    }
    engine::Label* nameLabel() const {
        if (!overlay()) return nullptr;
        for (const auto& child : overlay()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
        }
        return nullptr;
    }
    engine::Menu* menu() const {
        for (const auto& child : room->getChildren()) {
            if (auto* m = dynamic_cast<engine::Menu*>(child.get())) return m;
        }
        return nullptr;
    }
    engine::MenuItemImage* menuItem(const std::string& file) const {
        for (const auto& child : menu()->getChildren()) {
            auto* item = static_cast<engine::MenuItemImage*>(child.get());
            if (item->normalImage() && item->normalImage()->fileName() == file) return item;
        }
        return nullptr;
    }
    bool nextArrowShown() const { return menuItem("common/go_next.png")->isVisible(); }
    bool previousArrowShown() const { return menuItem("common/go_previous.png")->isVisible(); }
    /// Where `node` stands on screen.
    static engine::Vec2 screenPoint(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // --- sounds -----------------------------------------------------------------------------
    int timesPlayed(const std::string& file) const {
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const PlayedEffect& e) { return e.file == file; }));
    }
    std::vector<double> timesOf(const std::string& file) const {
        std::vector<double> out;
        for (const PlayedEffect& e : played) {
            if (e.file == file) out.push_back(e.time);
        }
        return out;
    }

    // --- playing ----------------------------------------------------------------------------
    /// One rain on the sapling and the wait until the full tree's fruits have shaken.
    void growFullTree() {
        tap(scene02_test::kCloudPoint);
        seconds(9.6);
        ASSERT_EQ(shownStage(), 4);
        ASSERT_EQ(smallFruits().size(), 7u);
        ASSERT_TRUE(room->isTouchEnabled());
    }
    void takeFruit(size_t i) { tap(screenPoint(smallFruits().at(i))); }
    /// Three bites, each once touch is back after the one before.
    void biteThreeTimes() {
        for (int bite = 0; bite < 3; ++bite) {
            tap(scene02_test::kBiteFruitPoint);
            seconds(1.3);
        }
    }
    /// Takes fruit `i`, eats it and waits until the overlay has gone.
    void eatFruit(size_t i) {
        takeFruit(i);
        seconds(2.1);
        ASSERT_NE(bigFruit(), nullptr);
        biteThreeTimes();
        seconds(2.1);
        ASSERT_EQ(overlay(), nullptr);
    }
    /// Taps the next arrow and waits for the turn and the new sapling.
    void turnToNext() {
        tap(scene02_test::kNextArrowPoint);
        seconds(3.6);
    }

    Scene02* room = nullptr;
    std::vector<PlayedEffect> played;
};
