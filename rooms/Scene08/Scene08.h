// The Bedtime room. A house under a night sky: background stars twinkle one at a time, three owls
// and a cat blink, the lamp switches its light on and off, and eight note stars on strings play
// the scale from low do to high do. The moon sleeps and snores; a tap wakes it and it sings one
// of two lullabies while the note stars dance. Further taps pause and resume the song, and once
// the song has ended the moon goes back to sleep. There is no music when the room opens.
//
// Scene08.cpp holds the scene, its layout, touch routing and the night life (twinkling stars,
// blinking eyes, the lamp, cat and owl reactions); Scene08Moon.cpp the moon with its snores and
// songs, the note stars and the per-frame step.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "shell/RoomLayer.h"

namespace engine {
class Animation;
class Sprite;
class Texture2D;
}  // namespace engine

class Scene08 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene08)

    /// The moon's tag: whether a song plays.
    enum SongState { kNoSong = 0, kSinging = 1, kSongPaused = 2 };
    static constexpr int kLightTag = 11;        // the lamp's light, a child of the lamp
    static constexpr int kDanceActionTag = 12;  // a note star's song dance
    static constexpr int kSnoreBubbleTag = 16;  // the moon's snore bubble
    static constexpr int kNoteStars = 8;

    /// Routes a touch to the moon, the lamp or the cat (the first hit ends it), else to every
    /// note star and then every owl it hits.
    void touchesBegan(const engine::TouchSet& touches) override;
    /// The per-frame step: once a song has ended the moon goes back to sleep.
    void update(float dt) override;

    // --- night life (Scene08.cpp) ---
    /// Twinkles one background star, chosen at random, and then the next.
    void blinkStar();
    /// Opens or closes the cat's eyes and plans the next blink.
    void blinkCatEye();
    /// Opens or closes one owl eye and plans its next blink.
    void blinkOwlEye(engine::Sprite* eye);
    /// Switches the lamp's light on (pulsing) or off.
    void onTouchLamp();
    /// The cat meows and hops 56 points.
    void onTouchCat();
    /// Owl `index` (0..2) hoots and shows its press animation; its eyes rest 0.6 s; touch is off 1 s.
    void onTouchOwl(int index);

    // --- moon, songs and note stars (Scene08Moon.cpp) ---
    /// One snore: the sleeping moon with a snore bubble, the next snore in 12 to 20 s.
    void moonSleepAnimation();
    /// Shows the awake moon.
    void moonAwake();
    /// Moves on to the other song.
    void nextMusic();
    /// Plays note `note` (0 low do .. 7 high do) of the scale as an effect, once.
    void playSound(int note);
    /// The moon glows and its rays turn; the note stars dance.
    void beginSongAnimation();
    /// Takes the glow and rays away; the note stars glide back to their rest heights in 0.5 s.
    void stopSongAnimation();
    /// The note stars drop from the top and settle at their rest heights in 0.6 s.
    void starAppearAnimation();
    /// Wakes the moon; it starts, pauses or resumes its song.
    void onTouchMoon();
    /// Note star `note` sparkles while a song plays, else dips and plays its note with a burst.
    void onTouchNoteStar(int note);

protected:
    bool buildRoom() override;
    int backButtonZOrder() const override { return 10; }
    // The room is silent until the moon sings.
    const char* backgroundMusic() const override { return nullptr; }

private:
    Scene08() = default;
    void buildOwls();
    void buildCat();
    void buildLamp();
    void buildNoteStars();
    void buildMoon();
    /// The moon bobs 20 points up and down, forever.
    void startMoonBob();
    /// Finishes at once a star's way to its rest height that is still under way, so that a
    /// relative move started next begins from there.
    void settleNoteStar(engine::Sprite* star, int note);

    std::vector<engine::Ptr<engine::Sprite>>* backgroundStars = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* owls = nullptr;
    std::vector<engine::Ptr<engine::Texture2D>>* owlEyePictures = nullptr;  // closed, open
    std::vector<engine::Ptr<engine::Texture2D>>* catEyePictures = nullptr;  // closed, open
    std::vector<engine::Ptr<engine::Sprite>>* noteStars = nullptr;          // left to right
    engine::Sprite* cat = nullptr;   // tag 0 while its eyes are closed, 1 while open
    engine::Sprite* lamp = nullptr;  // tag 0 off, 1 on
    engine::Sprite* moon = nullptr;  // tag: the SongState
    engine::Animation* owlPressAnimations[3] = {};
    engine::Animation* snoringAnimation = nullptr;
    engine::Animation* starPangAnimation = nullptr;
    int songCounter = 0;  // snores so far; its parity picks the next song
};
