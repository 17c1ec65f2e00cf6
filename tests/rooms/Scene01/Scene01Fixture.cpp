/*
 * Drives the room in simulated frames and finds its parts from outside. SetUp loads the pictures
 * and listens to the audio engine, so that each effect is stored with the clock time at which it
 * played; the sound queries then search that list. The waiting helpers step frames until touch or
 * the clock reaches the wanted state, and the lookups go through the room's direct children by
 * file name, draw order, tag or type. startRoom has to come first, because it sets the room that
 * the touch waits and scene lookups read.
 */
#include "Scene01Fixture.h"

#include <algorithm>

#include "engine/nodes/Layer.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace scene01_test {

// The sizes feed the tests' sums: the sun's 120 by 120 puts its centre at (60, 60), and the
// paper's width of 20 gives a radius of 10.
std::vector<TestPicture> roomPictures() {
    std::vector<TestPicture> pictures = {
        {"scene01/1_bg.png", 1024, 768},       {"scene01/2_bg.png", 1024, 768},
        {"scene01/3_bg.png", 1024, 768},       {"scene01/sun.png", 120, 120},
        {"scene01/sun_rotate.png", 200, 200},  {"scene01/sun_talk.png", 120, 120},
        {"scene01/sun_onoff.png", 150, 150},   {"scene01/sun_light.png", 220, 220},
        {"scene01/step_rotate.png", 100, 100}, {"scene01/step_cover.png", 100, 100},
        {"scene01/tree.png", 420, 560},        {"scene01/tree_leaves.png", 520, 300},
        {"scene01/bird.png", 100, 90},         {"scene01/bird_up1.png", 110, 96},
        {"scene01/bird_up2.png", 112, 98},     {"scene01/bird_eyeoff.png", 14, 8},
        {"scene01/bird_eyeon.png", 14, 14},    {"scene01/cloud.png", 220, 110},
        {"scene01/leaves1.png", 40, 40},       {"scene01/leaves2.png", 44, 36},
        {"scene01/color_paper.png", 20, 12},   {"scene01/answer_bg.png", 150, 150},
        {"common/back_to_home.png", 80, 80},   {"common/particle_stars.png", 32, 32},
    };
    for (int i = 1; i <= 3; ++i)
        pictures.push_back({"scene01/mountain_" + std::to_string(i) + ".png", 1024, 320});
    for (int i = 1; i <= 10; ++i) pictures.push_back({"scene01/num_" + std::to_string(i) + ".png", 110, 140});
    return pictures;
}

}  // namespace scene01_test

void Scene01Test::SetUp() {
    ScreenTest::SetUp();
    for (const TestPicture& p : scene01_test::roomPictures()) content->addPicture(p);
    AudioEngine::instance().setListener([this](const AudioEvent& e) {
        audioEvents.push_back(e);
        if (e.kind == AudioEvent::Kind::EffectPlay) played.push_back({now(), e.file});
    });
}

void Scene01Test::startRoom() {
    room = start("Scene01");
    ASSERT_NE(room, nullptr);
}

// The limit is in seconds, at 60 frames each. Returns at once when touch is already on, and runs
// no frame for a limit of zero or less.
bool Scene01Test::waitForTouch(double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60) && !room->isTouchEnabled(); ++i) frames(1);
    return room->isTouchEnabled();
}

// Waits for touch to go off first, then on, so that a room still open from the last round is not
// taken for a landing. Both waits share one deadline.
bool Scene01Test::waitForLanding(double limit) {
    const double until = now() + limit;
    while (room->isTouchEnabled() && now() < until) frames(1);
    return waitForTouch(until - now());
}

// Takes a time on the Director's clock, not a length. The 1e-6 keeps rounding in the summed frame
// times from adding one frame too many; a moment already past runs none.
void Scene01Test::runUntil(double seconds) {
    while (now() + 1e-6 < seconds) frames(1);
}

double Scene01Test::now() const { return Director::instance().elapsedTime(); }

void Scene01Test::tapBird(int perch) { tap(scene01_test::kPerches[perch] + Vec2(0, 40)); }

void Scene01Test::playMorningRound(int birdsPerched, double pause) {
    ASSERT_TRUE(waitForLanding()) << "the bird of round " << birdsPerched << " did not land";
    seconds(pause);
    for (int perch = 0; perch < birdsPerched; ++perch) tapBird(perch % 10);
}

std::vector<Sprite*> Scene01Test::sprites(const std::string& prefix) const {
    std::vector<Sprite*> out;
    for (const auto& child : room->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName().starts_with(prefix)) out.push_back(sprite);
    }
    return out;
}

std::vector<PhysicsSprite*> Scene01Test::physicsSprites(const std::string& prefix) const {
    std::vector<PhysicsSprite*> out;
    for (Sprite* sprite : sprites(prefix)) {
        if (auto* physics = dynamic_cast<PhysicsSprite*>(sprite)) out.push_back(physics);
    }
    return out;
}

// The prefix also matches bird_up1.png and bird_up2.png, so a bird stays listed when its picture
// changes; draw order 11 keeps out other sprites with such names.
std::vector<Sprite*> Scene01Test::birds() const {
    std::vector<Sprite*> out = sprites("scene01/bird");
    std::erase_if(out, [](Sprite* s) { return s->getZOrder() != 11; });
    return out;
}

// Found by draw order and its tag 11 child rather than by name, because the picture changes to
// sun_talk.png while it talks.
Sprite* Scene01Test::sun() const {
    for (const auto& child : room->getChildren()) {
        if (child->getZOrder() == 10 && child->getChildByTag(11)) return dynamic_cast<Sprite*>(child.get());
    }
    return nullptr;
}

Sprite* Scene01Test::dial() const { return sprites("scene01/step_rotate.png").at(0); }

// Found by draw order 9, since the file name changes with the count.
Sprite* Scene01Test::number() const {
    for (const auto& child : room->getChildren()) {
        if (child->getZOrder() == 9) return dynamic_cast<Sprite*>(child.get());
    }
    return nullptr;
}

Sprite* Scene01Test::eyeOf(const Sprite* bird) {
    for (const auto& child : bird->getChildren()) {
        if (child->getZOrder() == 1) return dynamic_cast<Sprite*>(child.get());
    }
    return nullptr;
}

int Scene01Test::starBursts() const {
    return static_cast<int>(
        std::count_if(room->getChildren().begin(), room->getChildren().end(),
                      [](const Ptr<Node>& n) { return std::string(n->typeName()) == "Particles"; }));
}

std::string Scene01Test::newestBackground() const {
    std::string newest;
    for (Sprite* sprite : sprites("scene01/")) {
        if (sprite->fileName().ends_with("_bg.png")) newest = sprite->fileName();
    }
    return newest;
}

std::vector<std::string> Scene01Test::effectsSince(double since) const {
    std::vector<std::string> out;
    for (const PlayedEffect& e : played) {
        // The 1e-6 keeps in an effect played at the very moment asked for, in spite of rounding.
        if (e.time + 1e-6 >= since) out.push_back(e.file);
    }
    return out;
}

int Scene01Test::timesPlayed(const std::string& file) const {
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [&](const PlayedEffect& e) { return e.file == file; }));
}

double Scene01Test::firstPlayed(const std::string& file, double since) const {
    for (const PlayedEffect& e : played) {
        if (e.file == file && e.time + 1e-6 >= since) return e.time;
    }
    // No clock time is negative, so the tests read a result below 0 as not played.
    return -1;
}
