/*
 * Picks how a window is drawn, through an accelerated SDL renderer or in software into the
 * window's surface, and creates that renderer. The decision has two stages: one before any
 * renderer exists, from the request and the presence of a render node, and one after, from the
 * name GL gives its renderer. The second stage can overturn the first, and a renderer made in
 * between is then dropped. The reason travels with the choice and ends up in the log.
 */
#include "engine/render/RendererChoice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 can have.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// What the current GL context calls its renderer; empty when there is none (another driver).
std::string currentGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Six characters are compared, so "opengles2" passes as well as "opengl".
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0 ||
        !SDL_GL_GetCurrentContext()) {
        return "";
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    // The text belongs to the GL context, so it is copied into a string before the caller may
    // destroy the renderer.
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

// Case does not matter, so "GL" gives Gl; other text, the empty string included, gives no value.
std::optional<RendererRequest> parseRendererRequest(const std::string& text) {
    const std::string name = lowerCase(text);
    if (name == "auto") return RendererRequest::Auto;
    if (name == "gl") return RendererRequest::Gl;
    if (name == "software") return RendererRequest::Software;
    return std::nullopt;
}

// A folder that is missing or unreadable sets the error code instead of throwing, and counts as
// having no render node.
bool hasRenderNode(const std::string& driFolder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(driFolder, error), end; !error && it != end;
         it.increment(error)) {
        // A prefix test: "renderD128" matches, "card0" does not.
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

bool isSoftwareGl(const std::string& glRenderer) {
    const std::string name = lowerCase(glRenderer);
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast"}) {
        if (name.find(rasteriser) != std::string::npos) return true;
    }
    return false;
}

RendererChoice chooseBeforeGl(RendererRequest request, const std::string& askedBy, bool renderNode) {
    switch (request) {
        case RendererRequest::Software:
            return {true, false, "asked for by " + askedBy};
        case RendererRequest::Gl:
            return {false, true, "asked for by " + askedBy};
        case RendererRequest::Auto:
            break;
    }
    // Only Auto gets here, so an explicit request is never overruled by a missing node.
    if (!renderNode) return {true, false, "no GPU: no render node in /dev/dri"};
    return {false, true, ""};
}

RendererChoice chooseAfterGl(RendererRequest request, const std::string& askedBy,
                             const std::string& glRenderer) {
    const std::string named = glRenderer.empty() ? "GL" : "GL, " + glRenderer;
    // Tested before the software check, so an explicit request for GL keeps even llvmpipe, which
    // Auto would turn down.
    if (request == RendererRequest::Gl) return {false, false, named + ", asked for by " + askedBy};
    if (isSoftwareGl(glRenderer)) return {true, false, "GL would be " + glRenderer + ", Mesa's software GL"};
    return {false, false, named};
}

std::unique_ptr<SdlRenderer> createChosenRenderer(SDL_Window* window, bool vsync, RendererRequest request,
                                                  const std::string& askedBy, const std::string& driFolder) {
    // The folder is only looked at when it decides (a look costs about 0.01 ms).
    const bool renderNode = request == RendererRequest::Auto && hasRenderNode(driFolder);
    RendererChoice choice = chooseBeforeGl(request, askedBy, renderNode);
    std::unique_ptr<SdlRenderer> renderer;
    if (choice.tryGl) {
        renderer = SdlRenderer::createForWindow(window, vsync);
        if (renderer && renderer->isSoftware()) {
            // SDL found no accelerated renderer and fell back on its own software one.
            renderer.reset();
            choice = {true, false, "no accelerated renderer"};
        } else if (renderer) {
            choice = chooseAfterGl(request, askedBy, currentGlRenderer(renderer->sdlRenderer()));
            // SDL allows one renderer per window, so this one must go before the window surface's
            // is created below.
            if (choice.software) renderer.reset();
        }
    }
    // A failed createForWindow leaves no renderer and also falls through to the window's surface.
    if (!choice.software && renderer) {
        log("renderer: %s", escapedForLog(choice.why).c_str());
        return renderer;
    }
    renderer = SdlRenderer::createForWindowSurface(window);
    if (renderer) {
        log("renderer: software, the engine's frame through the window's surface (%s)",
            escapedForLog(choice.why).c_str());
    }
    // Null when that failed too, so the caller must check.
    return renderer;
}

}  // namespace engine
