#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "MixerLibrary.h"

namespace engine {

namespace {
// The content root and search list, which together decide what every content path finds.
std::string packIdentity() {
    const FileUtils& files = FileUtils::instance();
    std::string identity = files.contentRoot();
    for (const std::string& path : files.searchPaths()) identity += '\n' + path;
    return identity;
}
}  // namespace

SdlMixerBackend::SdlMixerBackend(std::string libraryFile)
    : libraryFile_(std::move(libraryFile)), channelEffect_(kChannels, 0) {}

SdlMixerBackend::~SdlMixerBackend() {
    if (open_) {
        reset();
        mix_->CloseAudio();
        mix_->Quit();
    }
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::openDevice() {
    if (tried_) return open_;
    tried_ = true;
    mix_ = loadMixerLibrary(libraryFile_.c_str());
    if (!mix_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); staying silent", SDL_GetError());
        return false;
    }
    audioUp_ = true;
    // Without the MP3 decoder each MP3 file fails on its own line; WAV still plays.
    if ((mix_->Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: no MP3 decoder (%s)", Mix_GetError());
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the sound device (%s); staying silent", Mix_GetError());
        mix_->Quit();
        // SDL's audio stays up until the backend goes: quitting it waits for its device-watching
        // thread to wake (up to 100 ms), which would hold back the first frame.
        return false;
    }
    mix_->AllocateChannels(kChannels);
    open_ = true;
    setMusicVolume(musicVolume_);
    setEffectsVolume(effectsVolume_);
    return true;
}

void SdlMixerBackend::freeMusic() {
    if (!music_) return;
    mix_->HaltMusic();
    mix_->FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

bool SdlMixerBackend::playMusic(const std::string& path, bool loop) {
    if (path.empty()) {
        // A missing track still replaces the one playing.
        if (open_) mix_->HaltMusic();
        return false;
    }
    if (!openDevice()) return false;
    // Asking again for the loaded track skips the load and restarts it. After a failed load
    // musicPath_ is empty, so the next request tries the file again.
    if (path != musicPath_) {
        freeMusic();
        music_ = mix_->LoadMUS(path.c_str());
        if (!music_) {
            log("audio: cannot play music %s (%s)", path.c_str(), Mix_GetError());
            return false;
        }
        musicPath_ = path;
    }
    // SDL_mixer counts plays, and both 0 and 1 mean once; -1 repeats forever.
    if (mix_->PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerBackend::stopMusic(bool releaseData) {
    if (!open_) return;
    mix_->HaltMusic();
    if (releaseData) freeMusic();
}

void SdlMixerBackend::pauseMusic() {
    if (open_) mix_->PauseMusic();
}

void SdlMixerBackend::resumeMusic() {
    if (open_) mix_->ResumeMusic();
}

bool SdlMixerBackend::isMusicPlaying() const {
    // SDL_mixer still counts paused music as playing.
    return open_ && mix_->PlayingMusic() && !mix_->PausedMusic();
}

void SdlMixerBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    // SDL_mixer's full volume is 128, so 0.5 becomes 64.
    if (open_) mix_->VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

Mix_Chunk* SdlMixerBackend::chunkFor(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    // A new pack may hold a good copy of a file that failed, so failures last only as long as it.
    if (std::string pack = packIdentity(); pack != unloadablePack_) {
        unloadable_.clear();
        unloadablePack_ = std::move(pack);
    }
    // A path that failed is neither opened nor logged again while the pack stays the same.
    if (unloadable_.count(path)) return nullptr;
    Mix_Chunk* chunk = mix_->LoadWAV(path.c_str());
    if (!chunk) {
        log("audio: cannot play effect %s (%s)", path.c_str(), Mix_GetError());
        unloadable_.insert(path);
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

unsigned SdlMixerBackend::playEffect(const std::string& path, bool loop) {
    if (path.empty() || !openDevice()) return 0;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    // Unlike PlayMusic, this counts extra repeats, so 0 plays once. Channel -1 asks for any free
    // channel, and the call returns -1 when there is none.
    int channel = mix_->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        log("audio: cannot play effect %s (%s)", path.c_str(), Mix_GetError());
        return 0;
    }
    unsigned id = nextEffect_++;
    if (nextEffect_ == 0) nextEffect_ = 1;  // 0 means failure
    channelEffect_[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    // A channel reused by a later effect carries that effect's id, so an old id stops nothing.
    for (size_t channel = 0; channel < channelEffect_.size(); ++channel) {
        if (channelEffect_[channel] != id) continue;
        mix_->HaltChannel(static_cast<int>(channel));
        channelEffect_[channel] = 0;
    }
}

void SdlMixerBackend::stopAllEffects() {
    if (open_) mix_->HaltChannel(-1);
    // Dropped with the sounds, so a later resumeEffects() does not act on channels that have since
    // been given to new effects.
    pausedChannels_.clear();
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0);
}

int SdlMixerBackend::effectsPlaying() const { return open_ ? mix_->Playing(-1) : 0; }

void SdlMixerBackend::pauseEffects() {
    if (!open_) return;
    // Only the channels sounding now: an effect started while these wait must play.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (mix_->Playing(channel) && !mix_->Paused(channel)) {
            mix_->Pause(channel);
            // A second pauseEffects() adds no duplicates, since these channels now report
            // themselves as paused.
            pausedChannels_.push_back(channel);
        }
    }
}

void SdlMixerBackend::resumeEffects() {
    if (open_) {
        for (int channel : pausedChannels_) mix_->Resume(channel);
    }
    pausedChannels_.clear();
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (open_) mix_->Volume(-1, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::update(float) {}

void SdlMixerBackend::reset() {
    stopAllEffects();
    freeMusic();
    if (open_) mix_->HaltMusic();
    // The channels were halted above, so no chunk is freed while it still sounds.
    for (auto& [path, chunk] : chunks_) mix_->FreeChunk(chunk);
    chunks_.clear();
    unloadable_.clear();
    setMusicVolume(1);
    setEffectsVolume(1);
}

}  // namespace engine
