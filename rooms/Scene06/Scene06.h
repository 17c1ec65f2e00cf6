// The Nutcracker Band room. Six toy musicians stand on a rail above turning gears; one at a time
// is selected: the rail slides it to the middle, it rises on its stretching neck, blinks, and a
// voice names its instrument. Tapping it plays its tune with a light show, tapping it again
// pauses; the dial in the top-right corner stops the tune and moves on to the next toy. The bell
// and the note play a short animation, and the light box's display steps the four stage lights
// through their patterns.
//
// Scene06.cpp holds the stage, the toy rail, the selection, the bell, the note and the touch
// routing; Scene06Show.cpp playing a tune, the band's animations, the light box and the lights.
#pragma once

#include <string>
#include <vector>

#include "shell/RoomLayer.h"

namespace engine {
class Animation;
class Layer;
class Sprite;
}  // namespace engine

class Scene06 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene06)

    /// Tags of a toy body's children.
    static constexpr int kFaceTag = 1;
    static constexpr int kTopTag = 2;
    static constexpr int kNeckTag = 3;
    static constexpr int kLowerTag = 4;
    static constexpr int kLabelTag = 5;
    /// Tags of a top light's children, and of a backlight's lit picture.
    static constexpr int kLampTag = 1;
    static constexpr int kBeamTag = 2;
    static constexpr int kBacklightOnTag = 1;
    /// Action tag of the bell's ringing, which guards it.
    static constexpr int kBellRingTag = 1;

    enum PlayStatus { kStopped = 0, kPlaying = 1, kPaused = 2 };

    /// Routes a finished touch to the current toy, the dial, the note, the bell and the display.
    void touchesEnded(const engine::TouchSet& touches) override;
    /// The per-frame step: stops the show once the tune has ended.
    void update(float dt) override;

    // --- the toy rail (Scene06.cpp) ---
    /// Selects toy 0 and plans the guide voice 5.2 s later.
    void showIntroAnimation();
    /// Slides toy `index` (0..5) to the middle and raises it in 3.8 s, touch off meanwhile.
    void selectToy(int index);
    /// Lowers toy `index` back onto the rail in 1 s and hides its name.
    void unselectToy(int index);
    /// Selects the toy after the current one, after toy 5 toy 0.
    void selectNextToy();
    /// The dial's step: stops the tune, then selects the next toy (touch must be on).
    void nextToy();
    /// A hint at the toy; the room gives none.
    void guideToy() {}
    /// Rings the bell unless it is still ringing.
    void onBellTapped();
    /// Plays the note's dance once more.
    void onNoteTapped();

    // --- the show (Scene06Show.cpp) ---
    /// Starts the current toy's tune and the band's show, or resumes a paused one.
    void startPlaying();
    /// Pauses the tune and freezes the show.
    void pausePlaying();
    /// Stops the tune and the show.
    void stopPlaying();
    /// Wiggles the dial twice (2.4 s) as a hint to move on.
    void guideStepRotate();
    /// Shows number `n` (0 a face) blinking on the light box display.
    void setLightBoxNumber(int n);
    /// Shows the face on the light box display.
    void setLightBoxFace();
    /// Makes the light box pulse twice (4.1 s).
    void guideLightBox();
    /// Steps the top lights to their next mode (0 off, 1 to 4 patterns) and shows its number.
    void setTopLight();
    /// Puts every top light out.
    void setTopLightOff();

    /// The selected toy, −1 before the first selection.
    int getCurrentToy() const { return currentToy; }
    int getPlayStatus() const { return playStatus; }
    int getTopLightMode() const { return topLightMode; }

protected:
    bool buildRoom() override;
    // The room starts silent: it stops the home's music and plays only its tunes.
    const char* backgroundMusic() const override { return nullptr; }

private:
    Scene06() = default;
    void buildLightBoxAndNote();
    void buildBacklightsAndBell();
    void buildAnimations();
    void buildRail();
    void buildGears();
    void buildTopLights();
    /// A body picture on the rail at x (rail points) with the top and neck of picture number
    /// `pictureNumber` ("scene06/toy_%d_top.png").
    engine::Sprite* addToyBody(const std::string& bodyFile, int pictureNumber, float x);
    /// Adds the face every toy and the left end figure wear.
    static void addFace(engine::Sprite* body);
    engine::Sprite* toy(int index) const;
    /// Puts the note back on its first picture, where every dance begins and ends.
    void restNote();
    /// Stops the show for pausePlaying (`stop` false) and stopPlaying (`stop` true).
    void haltShow(bool stop);
    /// The beam pattern of `mode` (1..4) for top light `light` (0..3), repeated forever.
    void runBeamPattern(engine::Sprite* beam, int mode, int light);

    engine::Layer* rail = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* toys = nullptr;
    engine::Sprite* leftEndFigure = nullptr;
    int currentToy = -1;
    engine::Sprite* dial = nullptr;
    engine::Sprite* lightShadow = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* gears = nullptr;
    engine::Sprite* bell = nullptr;
    engine::Sprite* note = nullptr;
    engine::Animation* bellAnimation = nullptr;
    engine::Animation* noteAnimation = nullptr;
    engine::Animation* facePlayingAnimation = nullptr;
    engine::Animation* faceSelectedAnimation = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* backlights = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* topLights = nullptr;
    engine::Sprite* deco = nullptr;
    engine::Animation* decoAnimation = nullptr;
    engine::Sprite* lightBox = nullptr;
    engine::Sprite* lightBoxDisplay = nullptr;
    engine::Sprite* playingNote = nullptr;
    engine::Animation* playingNoteAnimation = nullptr;
    int playStatus = kStopped;
    int topLightMode = 0;  // 0 off, 1..4 the beam patterns
};
