// Every Texture2D alive, known to the render module so that device textures can be dropped
// before their renderer goes away and so that non-owning lists can tell a live texture.
#pragma once

#include <cstdint>
#include <functional>

struct SDL_Renderer;

namespace engine {

class Texture2D;

namespace live_textures {

/// True while `texture` has been created and not yet destroyed.
bool contains(const Texture2D* texture);
/// Calls `fn` for every live texture.
void forEach(const std::function<void(Texture2D&)>& fn);
/// Calls `fn` with the serial of every texture destroyed from now on, until stopWatching(watcher);
/// a watcher watching again replaces its `fn`.
void watchDestroyed(const void* watcher, std::function<void(uint64_t serial)> fn);
void stopWatching(const void* watcher);

}  // namespace live_textures
}  // namespace engine
