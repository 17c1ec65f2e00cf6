// The desktop backend on SDL_mixer. The library is loaded and the device opened on first use;
// when either cannot be, one line is logged and every sound stays silent. An effect file that
// cannot be loaded logs one line and is not tried again until the content root or search list
// changes.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

struct MixerLibrary;

class SdlMixerBackend : public AudioBackend {
public:
    /// Effects that can sound at the same time: twice the most that any room has sounding at once (11).
    static constexpr int kChannels = 22;

    /// The mixer library the desktop loads (the browser build links it in).
    static constexpr const char* kLibraryFile = "libSDL2_mixer-2.0.so.0";

    /// A backend that has neither loaded `libraryFile` nor touched the device yet.
    explicit SdlMixerBackend(std::string libraryFile = kLibraryFile);
    /// Frees every loaded sound and closes the device.
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    /// Loads the library and opens the device (44100 Hz stereo) unless done already; false when
    /// either cannot be done.
    bool openDevice();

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

private:
    void freeMusic();
    Mix_Chunk* chunkFor(const std::string& path);

    std::string libraryFile_;
    const MixerLibrary* mix_ = nullptr;  // set once loaded; every call below goes through it
    bool tried_ = false;
    bool open_ = false;
    bool audioUp_ = false;  // SDL's audio subsystem was started here
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::vector<int> pausedChannels_;  // the channels pauseEffects froze
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> unloadable_;  // effects that failed to load, logged once
    std::string unloadablePack_;                  // the content pack they failed in
    std::vector<unsigned> channelEffect_;         // effect id last started on each channel
    unsigned nextEffect_ = 1;
};

}  // namespace engine
