// The SDL backend of the renderer: draws into a window through an accelerated SDL renderer, or
// the engine's own software frame into a window's surface (no GPU) or into an offscreen RGBA
// surface (headless runs, tests and benchmarks; no video subsystem needed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RecordedFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareCopy.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
public:
    /// A renderer presenting to `window`; null (and a log line) when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    /// A renderer drawing the engine's own software frame straight into `window`'s surface and
    /// showing it through the window system, no GL; null (and a log line) when SDL cannot.
    static std::unique_ptr<SdlRenderer> createForWindowSurface(SDL_Window* window);
    /// A renderer drawing into a surface of width × height pixels; null (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    /// Drops every device texture first, so that none outlives the SDL renderer.
    ~SdlRenderer() override;

    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Output size in pixels.
    Size outputSize() const override;
    /// The device's texture limit in pixels; kDefaultMaxTextureSide for a side SDL states none of.
    Size maxTextureSize() const override;
    /// Starts a frame cleared to opaque black.
    void beginFrame() override;
    /// Draws indexed triangles (pixel positions, texture coordinates 0..1).
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    /// Draws and presents a window's frame unless it is the one the window already shows (and no
    /// redraw was asked for); an offscreen frame is complete in its surface.
    void endFrame() override;
    /// Writes the last drawn frame to `path` as a PNG; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path) override;
    /// Gives back the texel copies of pictures the last frame did not draw.
    void screenLeft() override;

    /// Gives an offscreen renderer a new surface of width × height pixels (textures re-upload).
    void resizeOffscreen(int width, int height);
    /// Forgets every device texture after the device lost them; each re-uploads on its next draw.
    void handleDeviceReset();
    /// Makes the next window frame draw and present even if it did not change (the window was
    /// exposed or resized).
    void requestRedraw();
    /// How many window frames have been drawn and presented (unchanged frames are not).
    int presentedFrames() const { return presented_; }

    /// True when SDL draws in software (offscreen, a window's surface, or SDL's own fallback).
    bool isSoftware() const { return software_; }
    /// True when drawing the engine's frame into a window's surface (no GL).
    bool drawsOnWindowSurface() const { return window_ != nullptr; }
    /// The SDL renderer drawn with (null after a failed resize).
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// The offscreen target (RGBA32), or null for a window renderer.
    SDL_Surface* offscreenSurface() const { return surface_; }
    /// True when drawing into an offscreen surface.
    bool isOffscreen() const { return surface_ != nullptr; }
    /// How many pictures' texel copies an offscreen renderer keeps.
    size_t keptTexelCopies() const { return texels_.size(); }

private:
    void draw(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
              BlendMode blend);
    void clearTarget();
    /// Draws a plain picture quad as one texture copy (exact for any scale, flip or turn).
    void copyPictureQuad(Texture2D& texture, SDL_Texture* handle, software_copy::Blend blend,
                         const Vertex* vertices);
    /// Draws an upright copy straight into the software target where that gives SDL's pixels;
    /// false when SDL is to draw it.
    bool copyIntoSurface(Texture2D& texture, SDL_Texture* handle, software_copy::Blend blend,
                         const SDL_Rect& src, const SDL_FRect& dst, const Vertex& colour);
    /// Draws a turned or flipped copy of a whole picture at its own size straight into the software
    /// target, as SDL's software renderer turns and blends it; false when SDL is to draw it.
    bool copyTurnedIntoSurface(Texture2D& texture, SDL_Texture* handle, software_copy::Blend blend,
                               const SDL_Rect& src, const SDL_FRect& dst, double degrees, int flip,
                               const Vertex& colour);
    struct KeptTexels;
    /// The picture's texels as the device holds them (read once, then kept while it is drawn and
    /// alive);
    /// null when they cannot be read.
    KeptTexels* texelsOf(Texture2D& texture, SDL_Texture* handle, bool blueFirst);
    /// The picture's `src` sampled at w × h when it is drawn at that size again; else null.
    const software_copy::Texels* resampledFor(KeptTexels& kept, const SDL_Rect& src, int w, int h);
    /// The surface the engine's own copies and fills draw into (the offscreen one, or the
    /// window's pixels inside the viewport); null where only SDL draws (GL).
    SDL_Surface* softwareTarget();
    void forgetUnusedTexels();
    /// Fills an untextured quad whose sides follow the pixel axes; false for any other quad.
    bool fillUprightQuad(const Vertex* vertices);
    SdlRenderer() = default;
    static void invalidateAllTextures();
    bool openOffscreen(int width, int height);
    void closeDevice();
    bool captureRenderer(const std::string& path);
    void noteRendererKind();


    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    SDL_Window* window_ = nullptr;    // a window drawn through its surface only
    SDL_Surface* view_ = nullptr;     // that window's pixels inside the viewport
    bool inFrame_ = false;
    std::string capturePath_;  // window only: taken in endFrame, before presenting
    bool captureSaved_ = false;
    bool software_ = false;
    std::vector<Vertex> scratch_;  // vertices adjusted for SDL's software renderer
    RecordedFrame frame_, shown_;  // window only: the frame being drawn and the one on screen
    bool redraw_ = true;
    int presented_ = 0;
    // Texels of pictures drawn straight into a software target, by texture serial.
    struct Resampled {
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // the part of the picture
        int w = 0, h = 0;                            // the size it is drawn at
        software_copy::Texels texels;
    };
    struct KeptTexels {
        software_copy::Texels texels;  // empty when they could not be read
        bool blueFirst = false;        // the byte order they were read in
        Resampled lastScaled;          // the part and size of the last scaled copy (no texels)
        Resampled resampled;           // a part sampled at a size it was drawn at twice running
        long lastFrame = 0;
    };
    std::unordered_map<uint64_t, KeptTexels> texels_;
    long frames_ = 0;
    std::vector<int> columns_;      // the texel column of each target column of a copy
    software_copy::Texels turned_;  // the last turned picture, before it is blended
};

}  // namespace engine
