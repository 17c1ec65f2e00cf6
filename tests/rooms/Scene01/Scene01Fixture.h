// The Counting Birds room under test: pictures of the sizes the content pack uses, every sound
// effect recorded with the simulated time it started, and ways to find the room's birds, cards,
// number, sun and dial and to play its rounds through touches.
#pragma once

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "shell/ZelLayer.h"

namespace scene01_test {

inline constexpr engine::Vec2 kDialPoint{964, 708};
inline constexpr engine::Vec2 kBackButtonPoint{60, 708};
inline constexpr engine::Vec2 kSunRisenPoint{148, 270};
/// The birds' landing points, in the order they are taken.
inline constexpr engine::Vec2 kPerches[10] = {
    {420, 245}, {553, 242}, {692, 210}, {823, 208}, {182, 33},
    {322, 33},  {462, 50},  {594, 74},  {728, 68},  {862, 59},
};
/// Where the evening's three cards sit.
inline constexpr engine::Vec2 kCardPoints[3] = {{334, 624}, {512, 624}, {692, 624}};
inline constexpr engine::Size kBirdSize{100, 90};

std::vector<TestPicture> roomPictures();

}  // namespace scene01_test

class Scene01Test : public ScreenTest {
protected:
    struct PlayedEffect {
        double time;
        std::string file;
    };

    void SetUp() override;

    /// Runs the room as the first scene.
    void startRoom();
    /// Steps frames until the room's touch is on; false if it is still off after `limit` s.
    bool waitForTouch(double limit = 20);
    /// Steps frames until the next flock has landed: touch goes off (a bird is sent) and comes
    /// back on. False if that takes longer than `limit` s.
    bool waitForLanding(double limit = 20);
    /// Steps frames until `seconds` of simulated time have passed since the start.
    void runUntil(double seconds);
    double now() const;

    /// Taps the bird standing on `perch` (a little above its feet).
    void tapBird(int perch);
    /// Waits for a morning round's new bird to land, then `pause` s more, and taps every bird.
    void playMorningRound(int birdsPerched, double pause = 0);

    /// Direct children of the room showing a picture whose path starts with `prefix`.
    std::vector<engine::Sprite*> sprites(const std::string& prefix) const;
    std::vector<engine::PhysicsSprite*> physicsSprites(const std::string& prefix) const;
    /// The birds in the tree or on their way (any of their pictures), in adding order.
    std::vector<engine::Sprite*> birds() const;
    /// The evening cards still in the room.
    std::vector<engine::Sprite*> cards() const { return sprites("scene01/answer_bg.png"); }
    engine::Sprite* sun() const;
    engine::Sprite* dial() const;
    engine::Sprite* number() const;
    /// The eye of a bird.
    static engine::Sprite* eyeOf(const engine::Sprite* bird);
    /// Star bursts alive in the room.
    int starBursts() const;
    /// The newest sky picture.
    std::string newestBackground() const;

    /// Effects started at or after `since`, in order.
    std::vector<std::string> effectsSince(double since) const;
    /// How often `file` was started.
    int timesPlayed(const std::string& file) const;
    /// When `file` first started at or after `since`; negative if it did not.
    double firstPlayed(const std::string& file, double since = 0) const;

    ZelLayer* room = nullptr;
    std::vector<PlayedEffect> played;
};
