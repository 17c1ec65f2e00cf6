// Which renderer a window gets. A GPU's driver makes a render node in /dev/dri and GL through it
// is fast; without one, or when GL turns out to be one of Mesa's software rasterisers, the
// engine's own software frame shown through the window's surface is many times faster.
#pragma once

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

class SdlRenderer;

enum class RendererRequest { Auto, Gl, Software };

/// "auto", "gl" or "software" (any case) as a request; nothing for any other text.
std::optional<RendererRequest> parseRendererRequest(const std::string& text);
/// True when `driFolder` holds a render node (a file named renderD…), as a GPU's driver makes.
bool hasRenderNode(const std::string& driFolder);
/// True when a GL_RENDERER string names one of Mesa's software rasterisers (llvmpipe, softpipe,
/// swrast).
bool isSoftwareGl(const std::string& glRenderer);

struct RendererChoice {
    bool software = false;  // the engine's frame through the window's surface; else GL
    bool tryGl = false;     // not decided yet: make the GL renderer and read its name
    std::string why;        // for the log line
};

/// The choice before any GL is made: what was asked for, else software without a render node,
/// else GL to be tried. `askedBy` names where the request came from ("--renderer").
RendererChoice chooseBeforeGl(RendererRequest request, const std::string& askedBy, bool renderNode);
/// The choice once GL is made and names itself `glRenderer` (empty when it would not say).
RendererChoice chooseAfterGl(RendererRequest request, const std::string& askedBy,
                             const std::string& glRenderer);

/// The renderer for `window` as chosen above, looking for render nodes in `driFolder`; logs one
/// line saying which and why. Null (and a log line) when no renderer can be made.
std::unique_ptr<SdlRenderer> createChosenRenderer(SDL_Window* window, bool vsync, RendererRequest request,
                                                  const std::string& askedBy,
                                                  const std::string& driFolder = "/dev/dri");

}  // namespace engine
