// The Circus Animals room. A stage behind a closed curtain, with flickering stage lights, a
// balloon and two spotlights. Every show: a drum roll, the spotlights sweep the stage and meet
// in the middle over an animal's shadow; a tap opens the curtain on the animal, which jumps,
// cries and is named in large letters and aloud. Tapping it makes it dance (the first tap also
// bangs, flashes, bursts and starts the circus music), and the arrow then leads to the next of
// the eight animals. The quiz button switches to a quiz: three small animals, a voice asks for
// one, and a right tap is praised and leads to the next question.
//
// Scene04.cpp holds the layout, the touch routing and the flash and bursts; Scene04Show.cpp the
// spotlight sweep, the curtain and the animal show; Scene04Quiz.cpp the quiz.
#pragma once

#include <vector>

#include "shell/RoomLayer.h"

namespace engine {
class ColorLayer;
class Label;
class Node;
class Sprite;
}  // namespace engine

class Scene04 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene04)

    /// The curtain's state while a show runs.
    enum CurtainState { kClosed = 0, kReadyToOpen = 1, kOpening = 2, kOpen = 3 };

    /// Action tag of an animal's dance; a tap while it runs does nothing.
    static constexpr int kDanceTag = 11;

    /// Routes the end of a touch: the opening tap, then the animal, its name, the arrow or the
    /// quiz choices, then the quiz button.
    void touchesEnded(const engine::TouchSet& touches) override;

    // --- the show (Scene04Show.cpp) ---
    /// Takes the last animal away, closes the curtain and starts the next show's sweep.
    void showNextAnimal();
    /// Fills the animal queue with a new random order of the eight animals.
    void prepareAnimals();
    /// The drum roll and the spotlight sweep.
    void beforeOpening();
    /// Places both spotlights off-screen at opposite corners and sends them across the stage.
    void beginSpotlightAnimation();
    /// A spotlight arrived: once more across, then to the middle, where the shadow fades in.
    void moveSpotlight(engine::Node* spotlight);
    /// The end of a spotlight's sweep; nothing happens.
    void afterSpotlitFinished(engine::Node* spotlight);
    /// The next tap opens the curtain.
    void readyToOpen();
    /// Opens the curtain in four steps of 0.1 s on the animal (or, in the quiz, an empty stage).
    void openCurtainAnimation();
    /// One step of the opening; after the last the animal is revealed and the curtain is open.
    void nextCurtainAnimation();
    /// Says the current animal's name.
    void playSound();
    /// The revealed animal dances with its sound; the arrow fades in 1 s later.
    void doAnimationAnimation();
    /// Closes the curtain over the stage and stops the music.
    void closeCurtain();

    // --- the quiz (Scene04Quiz.cpp) ---
    /// Enters the quiz, or sets up its next question: closes the curtain and starts a sweep.
    void setQuiz();
    /// Back to the show: closes the curtain, sweeps for the next animal, clears the choices.
    void setAnimal();
    /// Puts three different animals on the stage and asks for one of them.
    void showQuiz();
    /// No questions set up yet.
    void initGameCount() { quizCount = 0; }

    /// The curtain's state (tests watch it).
    CurtainState curtainState() const { return curtain; }
    bool isQuizMode() const { return quizMode; }
    /// The animal (1 to 8) of the current show.
    int currentAnimalNumber() const { return currentAnimal; }
    /// The animal (1 to 8) asked for in the current question.
    int quizAnswerNumber() const { return quizAnswer; }

protected:
    bool buildRoom() override;
    int backButtonZOrder() const override { return 1000; }
    // The room starts silent; the first bang of each show starts the music.
    const char* backgroundMusic() const override { return nullptr; }

private:
    static constexpr int kCurtainZOrder = 30;  // also the spotlights and the shadows, added later
    static constexpr int kFlagZOrder = 31;
    static constexpr int kOpenFlagZOrder = 9;  // behind the side curtains while the stage is open

    Scene04() = default;
    void buildCurtains();
    void buildSpotlights();
    void buildStageLights();

    /// Touch routing of the show in state 3; false when nothing answered.
    bool onTouchShow(engine::Vec2 point);
    /// Every choice holding `point` answers.
    void onTouchChoices(engine::Vec2 point);
    void onTouchQuizButton();
    void onRightChoice(engine::Sprite* choice);
    void onWrongChoice(engine::Sprite* choice);

    /// The stage turns white at once and clears over 0.5 s.
    void flash();
    /// The burst of the first tap on a revealed animal, at the emitter's default place.
    void throwBangBurst();
    /// The burst of a right answer at `point`.
    void throwQuizBurst(engine::Vec2 point);

    /// Fades the arrow out over `seconds` (0: hides it at once), dropping a fade-in still due.
    void hideNextArrow(float seconds);
    /// Whether the arrow shows and answers.
    bool isNextArrowShown() const;
    /// The current animal, taken from the end of the queue (refilled first when empty).
    int takeNextAnimal();

    CurtainState curtain = kClosed;
    bool quizMode = false;
    std::vector<int> animalQueue;  // taken from its end
    int currentAnimal = 1;
    int quizAnswer = 1;
    int quizCount = 0;
    bool animalBanged = false;
    int curtainFrame = 0;  // 0 to 4, the side-curtain frame of the opening

    std::vector<engine::Ptr<engine::Sprite>>* quizChoices = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* leftCurtains = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* rightCurtains = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* spotlights = nullptr;
    engine::Sprite* mainCurtain = nullptr;  // its opacity 0 tells the curtain is open
    engine::Sprite* flag = nullptr;
    engine::Sprite* stageLights = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Sprite* nextArrow = nullptr;
    engine::Sprite* quizButton = nullptr;
    engine::ColorLayer* flashLayer = nullptr;
    engine::Sprite* shadowSprite = nullptr;
    engine::Sprite* questionSprite = nullptr;
    engine::Sprite* animalSprite = nullptr;
};
