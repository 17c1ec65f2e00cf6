// The circus room under test: pictures of the sizes the content pack uses, the room started as
// the first scene, and ways to find its sprites and to play its shows and questions by touch.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene04/Scene04.h"

namespace scene04_test {

inline constexpr engine::Vec2 kStagePoint{300, 300};  // nothing there: a tap anywhere
inline constexpr engine::Vec2 kAnimalPoint{512, 384};
inline constexpr engine::Vec2 kArrowPoint{1000, 384};
inline constexpr engine::Vec2 kNamePoint{900, 70};
inline constexpr engine::Vec2 kQuizButtonPoint{964, 708};
inline constexpr engine::Vec2 kBackButtonPoint{60, 708};
/// Where the three quiz choices stand (their feet), slot 0, 1, 2.
inline constexpr engine::Vec2 kChoiceSlots[3] = {{512, 308}, {230, 98}, {794, 98}};
/// A point inside a choice standing on `slot`.
inline engine::Vec2 choicePoint(int slot) { return kChoiceSlots[slot] + engine::Vec2(0, 90); }

inline const char* const kNames[8] = {"elephant", "bear", "lion", "monkey", "parrot", "seal", "pig", "horse"};

inline std::string numbered(const char* pattern, int n) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}
inline std::string numbered(const char* pattern, int n, int k) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n, k);
    return text;
}

/// The room's pictures at the sizes of the content pack.
inline std::vector<TestPicture> circusPictures() {
    std::vector<TestPicture> pictures = {
        {"scene04/bg.png", 1024, 768},        {"scene04/flag.png", 1024, 120},
        {"scene04/curtain1.png", 1024, 768},  {"scene04/curtain2.png", 512, 768},
        {"scene04/curtain3.png", 400, 768},   {"scene04/curtain4.png", 290, 768},
        {"scene04/curtain5.png", 190, 768},   {"scene04/light.png", 320, 320},
        {"scene04/bg_light1.png", 1024, 70},  {"scene04/bg_light2.png", 1024, 70},
        {"scene04/balloon.png", 100, 190},    {"scene04/btn_quiz.png", 100, 100},
        {"scene04/btn_shadow.png", 100, 100}, {"scene04/q_s.png", 260, 300},
        {"common/back_to_home.png", 96, 96},  {"common/go_next.png", 90, 120},
        {"common/pang1.png", 32, 32},         {"common/particle_stars.png", 32, 32},
    };
    for (int n = 1; n <= 8; ++n) {
        pictures.push_back({numbered("scene04/animal_%d.png", n), 300, 300});
        pictures.push_back({numbered("scene04/animal_shadow_%d.png", n), 300, 300});
        for (int k = 1; k <= 9; ++k)
            pictures.push_back({numbered("scene04/animal%d_%d.png", n, k), 300, 300});
    }
    return pictures;
}

}  // namespace scene04_test

class Scene04Test : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const TestPicture& p : scene04_test::circusPictures()) content->addPicture(p);
    }

    Scene04* startRoom() {
        room = dynamic_cast<Scene04*>(start("Scene04"));
        return room;
    }

    /// Direct children of the room of type T showing exactly `file`, in drawing order.
    template <class T = engine::Sprite>
    std::vector<T*> all(const std::string& file) const {
        std::vector<T*> out;
        for (const auto& child : room->getChildren()) {
            auto* sprite = dynamic_cast<T*>(child.get());
            if (sprite && sprite->fileName() == file) out.push_back(sprite);
        }
        return out;
    }
    /// The first child showing `file`, or null.
    engine::Sprite* sprite(const std::string& file) const {
        const std::vector<engine::Sprite*> found = all(file);
        return found.empty() ? nullptr : found.front();
    }
    /// The first child whose picture starts with `prefix`, or null.
    engine::Sprite* spriteStartingWith(const std::string& prefix) const {
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->fileName().starts_with(prefix)) return s;
        }
        return nullptr;
    }
    /// Children of type T, in drawing order.
    template <class T>
    std::vector<T*> ofType() const {
        std::vector<T*> out;
        for (const auto& child : room->getChildren()) {
            if (auto* node = dynamic_cast<T*>(child.get())) out.push_back(node);
        }
        return out;
    }
    engine::Label* nameLabel() const { return ofType<engine::Label>().front(); }
    engine::ColorLayer* flashLayer() const { return ofType<engine::ColorLayer>().front(); }
    engine::Sprite* arrow() const { return sprite("common/go_next.png"); }
    engine::Sprite* quizButton() const {
        engine::Sprite* button = sprite("scene04/btn_quiz.png");
        return button ? button : sprite("scene04/btn_shadow.png");
    }
    /// The revealed animal of the show (the quiz's choices are scaled down).
    engine::Sprite* shownAnimal() const {
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->getScale() == 1 && s->getZOrder() == 10 &&
                s->fileName().starts_with("scene04/animal"))
                return s;
        }
        return nullptr;
    }
    /// The quiz choices in adding order.
    std::vector<engine::Sprite*> choices() const {
        std::vector<engine::Sprite*> out;
        for (engine::Sprite* s : ofType<engine::Sprite>()) {
            if (s->getScale() < 1 && s->fileName().starts_with("scene04/animal")) out.push_back(s);
        }
        return out;
    }
    bool arrowShows() const { return arrow()->isVisible() && arrow()->getOpacity() != 0; }

    size_t count(const std::string& effect) const {
        const std::vector<std::string> played = effectFiles();
        return static_cast<size_t>(std::count(played.begin(), played.end(), effect));
    }
    size_t drums() const { return count("sounds/scene04/circus_drum.mp3"); }
    double now() const { return engine::Director::instance().elapsedTime(); }
    /// Steps frames until `seconds` of simulated time have passed since the start.
    void runUntil(double seconds) {
        while (now() < seconds - 1e-9) frames(1);
    }

    /// Steps frames until the curtain reaches `state`; false if it has not after `limit` s.
    bool waitForCurtain(Scene04::CurtainState state, double limit = 12) {
        for (int i = 0; i < limit * 60 && room->curtainState() != state; ++i) frames(1);
        return room->curtainState() == state;
    }
    /// Waits for the sweep to end, opens the curtain with a tap and waits until touch is back.
    void openCurtain() {
        ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen)) << "the curtain never became ready";
        tap(scene04_test::kStagePoint);
        ASSERT_EQ(room->curtainState(), Scene04::kOpening);
        seconds(1.05);
        ASSERT_EQ(room->curtainState(), Scene04::kOpen);
        ASSERT_TRUE(room->isTouchEnabled());
    }
    /// A whole show: open, tap the animal, wait for the arrow and tap it.
    void playShow() {
        openCurtain();
        tap(scene04_test::kAnimalPoint);
        seconds(1.2);
        tap(scene04_test::kArrowPoint);
        ASSERT_EQ(room->curtainState(), Scene04::kClosed) << "the arrow did not start the next show";
    }
    /// The choice sprite of the answer, or null.
    engine::Sprite* rightChoice() const {
        for (engine::Sprite* c : choices()) {
            if (c->getTag() == room->quizAnswerNumber()) return c;
        }
        return nullptr;
    }
    /// The slot a choice stands on, or -1.
    static int slotOf(const engine::Sprite* choice) {
        for (int slot = 0; slot < 3; ++slot) {
            if (choice->getPosition().distance(scene04_test::kChoiceSlots[slot]) < 1) return slot;
        }
        return -1;
    }

    Scene04* room = nullptr;
};
