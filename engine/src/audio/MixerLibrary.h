// The SDL_mixer functions the desktop backend calls, as one table, loaded when a device is first
// opened (platform/LoadedLibrary.h), so a run that never plays a real sound never maps the mixer.
#pragma once

#include <SDL_mixer.h>

#include "../platform/LoadedLibrary.h"

namespace engine {

#define ENGINE_MIXER_FUNCTIONS(X)                                                                  \
    X(Mix_, Init) X(Mix_, Quit) X(Mix_, OpenAudio) X(Mix_, CloseAudio) X(Mix_, AllocateChannels)  \
    X(Mix_, LoadMUS) X(Mix_, FreeMusic) X(Mix_, PlayMusic) X(Mix_, HaltMusic) X(Mix_, PauseMusic) \
    X(Mix_, ResumeMusic) X(Mix_, PlayingMusic) X(Mix_, PausedMusic) X(Mix_, VolumeMusic)          \
    X(Mix_, LoadWAV) X(Mix_, FreeChunk) X(Mix_, PlayChannel) X(Mix_, HaltChannel) X(Mix_, Playing) \
    X(Mix_, Pause) X(Mix_, Resume) X(Mix_, Paused) X(Mix_, Volume)

ENGINE_LIBRARY_TABLE(MixerLibrary, ENGINE_MIXER_FUNCTIONS)

/// The mixer's functions from `file`; nullptr (and one log line per file) when it cannot be used.
inline const MixerLibrary* loadMixerLibrary(const char* file) {
    return loadLibrary<MixerLibrary>(file, "audio", "staying silent");
}

}  // namespace engine
