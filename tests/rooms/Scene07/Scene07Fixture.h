// The Four Seasons room under test: pictures of the sizes the content pack uses, every sound
// recorded with the simulated time it started, and ways to reach a season, find its scenery
// and tap it.
#pragma once

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene07/Scene07.h"

namespace scene07_test {

inline constexpr engine::Vec2 kDialPoint{959, 703};
inline constexpr engine::Vec2 kBackButtonPoint{60, 708};
/// When the first season starts by itself, s after the build.
inline constexpr double kBeginSeconds = 0.8;
/// From a dial tap to the new season's scenery, s.
inline constexpr double kSeasonChange = 4.5;

std::vector<TestPicture> roomPictures();

}  // namespace scene07_test

class Scene07Test : public ScreenTest {
protected:
    struct TimedAudio {
        double time;
        engine::AudioEvent event;
    };

    void SetUp() override;

    /// Runs the room as the first scene.
    void startRoom();
    /// Starts the room and taps the dial right after spring began until `season` is chosen;
    /// returns when that season's scenery chain starts (4.5 s after the last tap).
    void enterSeason(int season);
    /// Steps frames until `seconds` of simulated time have passed since the start.
    void runUntil(double seconds);
    double now() const;
    /// When the current season was chosen (its music started).
    double seasonStart() const;
    /// Seconds since the current season's scenery chain started.
    double sinceChain() const { return now() - seasonStart() - scene07_test::kSeasonChange; }
    /// Steps until `seconds` after the current season's chain started.
    void runUntilChain(double seconds) { runUntil(seasonStart() + scene07_test::kSeasonChange + seconds); }
    void tapDial() { tap(scene07_test::kDialPoint); }

    /// Children of the room showing a picture whose path starts with `prefix`, in adding order.
    std::vector<engine::Sprite*> sprites(const std::string& prefix) const;
    /// The first child of the room showing exactly `file`, or null.
    engine::Sprite* sprite(const std::string& file) const;
    std::vector<engine::PhysicsSprite*> leaves() const;
    engine::Sprite* dial() const { return sprite("scene07/step_rotate.png"); }

    /// Effects started at or after `since`, in order.
    std::vector<std::string> effectsSince(double since) const;
    int timesPlayed(const std::string& file) const;
    /// When `file` first started at or after `since`; negative if it did not.
    double firstPlayed(const std::string& file, double since = 0) const;
    /// Music volumes set, with when.
    std::vector<std::pair<double, float>> volumes() const;
    /// Taps the dial and steps through the fade-away it starts, checking that every picture
    /// attached to `parent` fades along with it and is gone with it.
    void expectLeavingFadesChildrenWith(engine::Sprite* parent);

    Scene07* room = nullptr;
    std::vector<TimedAudio> heard;
};
