// What the audio engine needs from a sound device: one music track at a time and any number of
// short effects. Paths are full file paths; an empty path means the file is missing and plays
// nothing. Music volume never changes the effects.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts the file as the one music track from its beginning; false when nothing started.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    /// Stops the music; with `releaseData` the loaded track is freed too.
    virtual void stopMusic(bool releaseData) = 0;
    /// Freezes the track at its current position.
    virtual void pauseMusic() = 0;
    /// Continues a paused track from where it was frozen.
    virtual void resumeMusic() = 0;
    /// True while a track is audible: started, not paused, not stopped, not run out.
    virtual bool isMusicPlaying() const = 0;
    /// Sets the music loudness, 0 (silent) to 1 (full; where every backend starts).
    virtual void setMusicVolume(float volume) = 0;

    /// Starts an effect, once or looping; returns its id, 0 when nothing started.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    /// Stops one effect; unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    /// Stops every effect; the music plays on.
    virtual void stopAllEffects() = 0;
    /// Effects sounding now, looping ones included.
    virtual int effectsPlaying() const = 0;
    /// Freezes every effect sounding now where it is; effects started later play.
    virtual void pauseEffects() = 0;
    /// Continues the effects pauseEffects froze.
    virtual void resumeEffects() = 0;
    /// Sets the loudness of every effect, 0 (silent) to 1 (full; where every backend starts).
    virtual void setEffectsVolume(float volume) = 0;

    /// Advances by dt seconds of engine time (called at the end of every director tick).
    virtual void update(float dt) = 0;
    /// Stops every sound, frees what it loaded, both volumes back to 1; a recorder forgets its record.
    virtual void reset() = 0;
};

}  // namespace engine
