// The desktop backend on SDL_mixer. The device opens on first use; when it cannot, one line
// is logged and every sound stays silent.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    /// Effects that can sound at the same time.
    static constexpr int kChannels = 32;

    /// A backend that has not touched the device yet.
    SdlMixerBackend();
    /// Frees every loaded sound and closes the device.
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    /// Opens the device (44100 Hz stereo) unless done already; false when it cannot be opened.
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
    void update(float dt) override;
    void reset() override;

private:
    void freeMusic();
    Mix_Chunk* chunkFor(const std::string& path);

    bool tried_ = false;
    bool open_ = false;
    float musicVolume_ = 1;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelEffect_;  // effect id last started on each channel
    unsigned nextEffect_ = 1;
};

}  // namespace engine
