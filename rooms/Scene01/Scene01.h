// The Counting Birds room. A landscape with a sun, a mountain, a tree and drifting clouds; the
// time dial in the top-right corner switches between three counting games:
// - morning: the room counts up, one more bird per round, from 1 to 10; at 10 the birds fly
//   off in a shower of coloured paper and counting starts again at 1;
// - afternoon: a random flock arrives under falling leaves and each tapped bird is counted aloud;
// - evening: a random flock arrives and the child taps the card with the right count.
//
// Scene01.cpp holds the scene, its layout, the day cycle, the clouds and the way out;
// Scene01Birds.cpp the birds and the counting rounds; Scene01Answers.cpp the evening cards;
// Scene01Celebrations.cpp the falling leaves, the coloured paper and the per-frame step.
#pragma once

#include <vector>

#include "shell/RoomLayer.h"

namespace engine {
class Animation;
class PhysicsSprite;
class Sprite;
class Texture2D;
}  // namespace engine

class Scene01 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene01)

    /// The room skeleton, then the morning and the room's physics world.
    bool init() override;
    /// Leaves the physics world in place and fades home; the home's own music replaces ours.
    void backToHome(engine::Ref* sender) override;

    /// The sun and the time dial answer when a touch begins.
    void touchesBegan(const engine::TouchSet& touches) override;
    /// Birds and answer cards answer when a touch ends.
    void touchesEnded(const engine::TouchSet& touches) override;
    /// Steps the physics world and pushes the falling leaves and paper about.
    void update(float dt) override;

private:
    enum TimeOfDay { kMorning = 0, kAfternoon = 1, kEvening = 2 };

    static constexpr int kSunRisenTag = 1;  // the sun's tag once it can be tapped
    static constexpr int kSunRaysTag = 11;
    static constexpr int kSunDecorationTag = 12;
    static constexpr int kNumberFadeInTag = 8;  // action tag of the number's delayed fade-in
    static constexpr int kCardLabelTag = 12;
    static constexpr int kTappedTagDrop = 100;  // a tapped bird's tag sits this far below its perch tag
    static constexpr int kMaxBirds = 10;

    Scene01() = default;
    bool buildRoom() override;
    const char* backgroundMusic() const override;

    // --- day cycle (Scene01.cpp) ---
    /// The time index reduced modulo 3, as every reader sees it.
    TimeOfDay timeOfDay();
    /// Starts the current time of day: clears the birds, repaints, moves the sun, starts a round.
    void setTime();
    /// Puts the sun below the horizon on a fresh morning sky and lets it rise.
    void sunRise();
    /// The sun greets the child for 2 s, once it has first risen.
    void onTouchSun();
    void afterTouchSun();
    /// A new sky picture over the older ones, stretched to the screen's width.
    void addBackground(const char* file);
    /// One cloud across the sky, and the next in 10 to 12 s.
    void generateBGCloud();
    /// The sun talks and praises the child.
    void playCorrectSound();
    /// Calls `step` after `seconds` unless the time of day has changed by then.
    void callInThisTimeOfDay(float seconds, void (Scene01::*step)());

    // --- birds and counting rounds (Scene01Birds.cpp) ---
    /// A morning round: shows and says N and sends the one new bird.
    void showNumber();
    /// The next morning round, N + 1 (after 10 back to 1), 2 s from now.
    void showNextNumber();
    /// An afternoon or evening round of a random number of birds.
    void showRandomBird();
    /// Sends one bird to the next perch, and the next bird soon while the round wants more.
    void generateBird();
    /// Opens or closes the eye and plans its next blink.
    void blinkBirdEye(engine::Sprite* eye);
    /// Counts a landing; the round's last one lets the birds wobble and the child play.
    void afterBirdLand(engine::Sprite* bird);
    /// Counts a tapped bird aloud.
    void onTouchBird(engine::Sprite* bird);
    void afterTouchBird(engine::Sprite* bird);
    /// Every bird flies off; the next round follows.
    void exitBirds();
    void afterBirdsExit();
    /// Fades out every bird and starts the perches and N afresh.
    void removeAllBirds();
    void sayQuestion2();
    void sayQuestion3();

    // --- evening answer cards (Scene01Answers.cpp) ---
    /// Three cards with three different numbers, one of them N.
    void showAnsweres();
    /// Fades the cards away, the right one still showing its number.
    void removeAnswers();
    /// The right card ends the round; a wrong one shakes.
    void onTouchAnswer(engine::Sprite* card);
    /// A number from 1 to 10 other than `a`.
    int getRandomExcept(int a);
    /// A number from 1 to 10 other than `a` and `b`.
    int getRandomExcept(int a, int b);

    // --- celebrations (Scene01Celebrations.cpp) ---
    /// One leaf drifting down from above the top edge.
    void generateFallingLeaves();
    /// 120 pieces of coloured paper in a column above the screen.
    void showColorPapers();
    /// Adds a falling piece to the room at `position` with a sensor body and a random turn.
    void dropPiece(engine::PhysicsSprite* piece, engine::Vec2 position,
                   std::vector<engine::Ptr<engine::PhysicsSprite>>* into);

    engine::Animation* sunTalkAnimation = nullptr;
    engine::Animation* birdFlapAnimation = nullptr;
    engine::Sprite* mountain = nullptr;
    engine::Sprite* timeDial = nullptr;
    engine::Sprite* sun = nullptr;  // tag 0 until it has first risen, then kSunRisenTag
    engine::Sprite* numberSprite = nullptr;
    /// The sky on top; the ones under it are removed, as it covers them whole.
    engine::Sprite* background = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* birds = nullptr;
    std::vector<engine::Ptr<engine::Texture2D>>* eyePictures = nullptr;  // closed, open
    std::vector<engine::Ptr<engine::PhysicsSprite>>* leaves = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* answerCards = nullptr;
    std::vector<engine::Ptr<engine::PhysicsSprite>>* paperPieces = nullptr;
    int nextPerch = 0;
    int targetNumber = 0;  // N, the birds of the current round
    int birdsLeftToTouch = 0;
    int birdsLeftToLand = 0;
    int timeIndex = 0;          // 0 morning, 1 afternoon, 2 evening, once reduced modulo 3
    int timesOfDayStarted = 0;  // tells round steps of an earlier time of day from current ones
};
