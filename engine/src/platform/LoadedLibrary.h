// Shared libraries the engine opens only when it first needs them, so a run that never plays a
// real sound or draws a letter never maps them (nor the dozens of libraries they bring in). Each
// user lists the functions it calls, one X(prefix, name) each, and declares a table of them:
//
//     #define ENGINE_MIXER_FUNCTIONS(X) X(Mix_, Init) X(Mix_, PlayMusic) ...
//     ENGINE_LIBRARY_TABLE(MixerLibrary, ENGINE_MIXER_FUNCTIONS)
//     loadLibrary<MixerLibrary>("libSDL2_mixer-2.0.so.0", "audio", "staying silent")->PlayMusic(...)
//
// The browser build links these libraries in (ENGINE_LIBRARIES_LINKED, set in
// engine/CMakeLists.txt): there the table holds the functions' own addresses.
#pragma once

#include <SDL_loadso.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"

#define ENGINE_LIBRARY_MEMBER_(prefix, name) decltype(&::prefix##name) name = nullptr;
#define ENGINE_LIBRARY_VISIT_(prefix, name) visit(#prefix #name, name);
#define ENGINE_LIBRARY_LINKED_(prefix, name) table.name = &::prefix##name;

/// A struct `Table` with one function pointer per entry of FUNCTIONS, named without its prefix.
#define ENGINE_LIBRARY_TABLE(Table, FUNCTIONS)                                                    \
    struct Table {                                                                                \
        FUNCTIONS(ENGINE_LIBRARY_MEMBER_)                                                         \
        template <typename Visit>                                                                 \
        void forEachFunction(Visit&& visit) {                                                     \
            FUNCTIONS(ENGINE_LIBRARY_VISIT_)                                                      \
        }                                                                                         \
        static Table linked() {                                                                   \
            Table table;                                                                          \
            FUNCTIONS(ENGINE_LIBRARY_LINKED_)                                                     \
            return table;                                                                         \
        }                                                                                         \
    };

namespace engine {

namespace detail {
template <typename Table>
std::unique_ptr<Table> openLibrary(const char* file, const char* area, const char* otherwise) {
    // Never unloaded: the mixer keeps its threads while sound plays, and fonts stay open.
    void* handle = SDL_LoadObject(file);
    if (!handle) {
        log("%s: cannot load %s (%s); %s", area, file, SDL_GetError(), otherwise);
        return nullptr;
    }
    auto table = std::make_unique<Table>();
    const char* missing = nullptr;
    table->forEachFunction([&](const char* name, auto& function) {
        if (missing) return;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(handle, name));
        if (!function) missing = name;
    });
    if (missing) {
        log("%s: %s has no %s; %s", area, file, missing, otherwise);
        SDL_UnloadObject(handle);
        return nullptr;
    }
    return table;
}
}  // namespace detail

/// `Table`'s functions from `file`, loaded on first use and kept for the life of the process;
/// nullptr when the library or one of its functions is missing, with one log line per file:
/// "<area>: cannot load <file> (<why>); <otherwise>". The browser build ignores `file`.
template <typename Table>
const Table* loadLibrary(const char* file, const char* area, const char* otherwise) {
#ifdef ENGINE_LIBRARIES_LINKED
    (void)file, (void)area, (void)otherwise;
    static const Table linked = Table::linked();
    return &linked;
#else
    // Tried once per file, so a missing library is logged once.
    static std::map<std::string, std::unique_ptr<Table>> loaded;
    auto [it, isNew] = loaded.try_emplace(file);
    if (isNew) it->second = detail::openLibrary<Table>(file, area, otherwise);
    return it->second.get();
#endif
}

}  // namespace engine
