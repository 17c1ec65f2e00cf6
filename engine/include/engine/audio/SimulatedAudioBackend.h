// A backend without a device: it knows how long each sound file lasts and plays it in virtual
// time, advanced by update(dt) from the director's tick. It records every call for tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioCall {
    enum class Op {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseEffects,
        ResumeEffects,
        SetEffectsVolume,
    };
    Op op = Op::PlayMusic;
    std::string path;      // plays: the full path given ("" = missing)
    bool loop = false;     // plays
    bool release = false;  // StopMusic
    float volume = 0;      // SetMusicVolume, SetEffectsVolume
    unsigned effect = 0;   // PlayEffect: the id returned; StopEffect: the id given
    double time = 0;       // virtual seconds when the call was made
};

class SimulatedAudioBackend : public AudioBackend {
public:
    /// Length assumed for a file whose duration cannot be read, in seconds.
    static constexpr double kDefaultSeconds = 10;

    /// Reads a WAV, MP3 or Ogg Vorbis file's duration in seconds; nullopt when unreadable.
    static std::optional<double> readDuration(const std::string& path);

    /// A silent backend whose clock starts now.
    SimulatedAudioBackend();

    // AudioBackend
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    int effectsPlaying() const override;
    void pauseEffects() override;
    void resumeEffects() override;
    void setEffectsVolume(float volume) override;
    void update(float dt) override;
    void reset() override;

    /// Every call made since construction or reset, in order.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// Full path of the music data held in memory, "" when none.
    const std::string& loadedMusic() const { return loadedMusic_; }
    /// The music loudness last set, 0..1.
    float musicVolume() const { return musicVolume_; }
    /// The effects' loudness last set, 0..1.
    float effectsVolume() const { return effectsVolume_; }
    /// True while the effect with this id plays.
    bool isEffectPlaying(unsigned id) const;
    /// Virtual seconds elapsed, including the part of a tick still under way.
    double now() const;

private:
    struct Sound {
        bool loop = false;
        double length = 0;
        double startedAt = 0;
        std::optional<double> pausedAt;
    };
    double positionOf(const Sound& sound) const;
    bool hasRunOut(const Sound& sound) const;
    double lengthOf(const std::string& path);
    Sound start(const std::string& path, bool loop);
    AudioCall& record(AudioCall::Op op);

    std::optional<Sound> music_;
    std::string loadedMusic_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::map<unsigned, Sound> effects_;
    unsigned nextEffect_ = 1;
    std::unordered_map<std::string, double> lengths_;
    std::vector<AudioCall> calls_;
    double clock_ = 0;
    double directorAtUpdate_ = 0;
};

}  // namespace engine
