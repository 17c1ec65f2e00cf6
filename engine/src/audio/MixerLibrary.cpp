/*
 * Supplies the SDL_mixer functions as a table of pointers, either taken from the linked library or
 * looked up at run time. Callers get null if the library or one of its functions is missing.
 */
#include "MixerLibrary.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {

#ifdef ENGINE_MIXER_LINKED

const MixerLibrary* loadMixerLibrary(const char*) {
    static const MixerLibrary linked = {
#define ENGINE_MIXER_ADDRESS(name) &::Mix_##name,
        ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_ADDRESS)
#undef ENGINE_MIXER_ADDRESS
    };
    return &linked;
}

#else

namespace {
std::unique_ptr<MixerLibrary> load(const char* file) {
    // Never unloaded: the mixer keeps its own threads and callbacks for as long as sound plays.
    void* handle = SDL_LoadObject(file);
    if (!handle) {
        log("audio: cannot load %s (%s); staying silent", file, SDL_GetError());
        return nullptr;
    }
    auto library = std::make_unique<MixerLibrary>();
// Expanded once per listed function. The first one missing unloads the library and gives up, so a
// table is either complete or absent.
#define ENGINE_MIXER_LOOKUP(name)                                                                 \
    library->name = reinterpret_cast<decltype(library->name)>(SDL_LoadFunction(handle, "Mix_" #name)); \
    if (!library->name) {                                                                        \
        log("audio: %s has no Mix_" #name "; staying silent", file);                             \
        SDL_UnloadObject(handle);                                                                \
        return nullptr;                                                                          \
    }
    ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_LOOKUP)
#undef ENGINE_MIXER_LOOKUP
    return library;
}
}  // namespace

const MixerLibrary* loadMixerLibrary(const char* file) {
    // Tried once per file, so a missing library is logged once.
    static std::map<std::string, std::unique_ptr<MixerLibrary>> loaded;
    // A new entry begins as null and stays null if loading fails, so later calls return null
    // without another attempt. The map owns the tables, and the returned pointer stays valid as
    // more files are added.
    auto [it, isNew] = loaded.try_emplace(file);
    if (isNew) it->second = load(file);
    return it->second.get();
}

#endif

}  // namespace engine
