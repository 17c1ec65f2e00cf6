// The SDL_mixer functions the desktop backend calls, as one table. On the desktop the library is
// loaded at run time when a device is first opened, so a run that never plays a real sound never
// maps it (nor the dozens of libraries it brings in); the browser build links it in.
#pragma once

#include <SDL_mixer.h>

namespace engine {

#define ENGINE_MIXER_FUNCTIONS(X)                                                                  \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadMUS) X(FreeMusic)       \
    X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(PlayingMusic) X(PausedMusic)        \
    X(VolumeMusic) X(LoadWAV) X(FreeChunk) X(PlayChannel) X(HaltChannel) X(Playing) X(Pause)     \
    X(Resume) X(Paused) X(Volume)

struct MixerLibrary {
#define ENGINE_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_MEMBER)
#undef ENGINE_MIXER_MEMBER
};

/// The mixer's functions, loaded from `file` on first use and kept for the life of the process;
/// nullptr (and one log line per file) when the library or one of its functions is missing. The
/// browser build ignores `file`.
const MixerLibrary* loadMixerLibrary(const char* file);

}  // namespace engine
