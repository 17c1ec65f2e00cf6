// Every Texture2D alive, known to the render module so that device textures can be dropped
// before their renderer goes away and so that non-owning lists can tell a live texture.
#pragma once

#include <functional>

struct SDL_Renderer;

namespace engine {

class Texture2D;

namespace live_textures {

/// True while `texture` has been created and not yet destroyed.
bool contains(const Texture2D* texture);
/// Calls `fn` for every live texture.
void forEach(const std::function<void(Texture2D&)>& fn);

}  // namespace live_textures
}  // namespace engine
