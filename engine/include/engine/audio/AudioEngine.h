// The app's sound: background music (one track at a time) and effects, played from content
// files through a backend. Without a backend set it uses the simulated one, so tests and
// headless runs never open a device. Every call is reported to a listener for the event log.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioEvent {
    enum class Kind {
        MusicPlay,
        MusicStop,
        MusicPause,
        MusicResume,
        MusicVolume,
        MusicEnded,  // a track played once ran out
        EffectPlay,
        EffectStop,
        EffectsStop,
        EffectsPause,
        EffectsResume,
        EffectsVolume,
    };
    Kind kind = Kind::MusicPlay;
    std::string file;      // content path as the caller named it; music events: the current track
    bool loop = false;     // plays
    bool release = false;  // MusicStop: the loaded data was freed
    float value = 0;       // MusicVolume, EffectsVolume: the volume set, after clamping to 0..1
    unsigned effect = 0;   // EffectPlay: the id returned (0 = failed); EffectStop: the id given
};

class AudioEngine {
public:
    /// The process-wide audio engine.
    static AudioEngine& instance();

    /// Replaces (and destroys) the backend; null installs a simulated one, so call that before SDL_Quit.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// Replaces the backend and starts the track that was playing (or paused) again on the new
    /// one, from its beginning: a sound device opened once the first frame is shown.
    void handOverTo(std::unique_ptr<AudioBackend> backend);

    /// Plays a content file as the one music track, replacing or restarting the current one.
    void playBackgroundMusic(const std::string& file, bool loop);
    /// Stops the music; with `releaseData` its loaded data is freed.
    void stopBackgroundMusic(bool releaseData = false);
    /// Freezes the playing track.
    void pauseBackgroundMusic();
    /// Continues a paused track; a stopped or ended one stays silent.
    void resumeBackgroundMusic();
    /// True while a track plays; false when paused, stopped, ended or never started.
    bool isBackgroundMusicPlaying() const;
    /// Sets the music loudness 0..1 (clamped; not-a-number means 0); effects are unaffected.
    void setBackgroundMusicVolume(float volume);
    /// The music loudness 0..1.
    float getBackgroundMusicVolume() const { return volume_; }

    /// Plays a content file as an effect alongside the music; returns its id, 0 on failure.
    unsigned playEffect(const std::string& file, bool loop = false);
    /// Stops one effect by the id playEffect returned.
    void stopEffect(unsigned id);
    /// Stops every effect; the music plays on.
    void stopAllEffects();
    /// Freezes the effects sounding now; effects started later play.
    void pauseAllEffects();
    /// Continues the effects pauseAllEffects froze.
    void resumeAllEffects();
    /// Sets the loudness of every effect 0..1 (clamped; not-a-number means 0); the music is unaffected.
    void setEffectsVolume(float volume);
    /// The effects' loudness 0..1.
    float getEffectsVolume() const { return effectsVolume_; }
    /// Sounds playing now: the effects sounding, plus one while the music plays.
    int soundsPlaying() const;

    /// Sets who is told of every call above, and once when a track played once ends.
    void setListener(std::function<void(const AudioEvent&)> listener);

    /// Stops everything, both volumes back to 1, drops the listener and the backend's record (tests).
    void reset();

private:
    enum class MusicState { Stopped, Playing, Paused, Ended };

    AudioEngine();
    void step(float dt);
    void emit(const AudioEvent& event);
    static AudioEvent eventFor(AudioEvent::Kind kind, const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    MusicState music_ = MusicState::Stopped;
    std::string musicFile_;
    bool musicLoops_ = false;
    float volume_ = 1;
    float effectsVolume_ = 1;
    std::function<void(const AudioEvent&)> listener_;
};

}  // namespace engine
