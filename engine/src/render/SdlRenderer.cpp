#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "LiveTextures.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/SoftwareCopy.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Vertices go to SDL as they are, read with strides: the colour must be four bytes in RGBA order.
static_assert(sizeof(SDL_Color) == 4);
static_assert(offsetof(Vertex, g) == offsetof(Vertex, r) + 1 &&
              offsetof(Vertex, b) == offsetof(Vertex, r) + 2 &&
              offsetof(Vertex, a) == offsetof(Vertex, r) + 3);

namespace {
// True when some triangle has corners sharing an x but not a u, or a y but not a v, as a
// quarter-turned picture has.
bool uvTurnedAgainstUprightCorners(const Vertex* v, const int* indices, int indexCount) {
    for (int t = 0; t + 2 < indexCount; t += 3) {
        for (int i = 0; i < 3; ++i) {
            const Vertex& p = v[indices[t + i]];
            const Vertex& q = v[indices[t + (i + 1) % 3]];
            if ((p.position.x == q.position.x && p.uv.x != q.uv.x) ||
                (p.position.y == q.position.y && p.uv.y != q.uv.y)) {
                return true;
            }
        }
    }
    return false;
}

// A quad as RenderContext::drawQuad builds it: corners 0 1 2 3 counter-clockwise in node space
// (indices relative to the first), triangles 0 1 2 and 0 2 3, one colour, sides at right angles
// (no skew).
bool isPlainQuad(const Vertex* v, const int* indices, int base) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        if (indices[i] != base + kQuad[i]) return false;
    }
    for (int i = 1; i < 4; ++i) {
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
    }
    const Vec2 a = v[1].position - v[0].position, b = v[3].position - v[0].position;
    const Vec2 opposite = v[2].position - v[0].position;
    const float tolerance = 1e-3f * (a.length() * b.length() + 1);
    const bool parallelogram =
        std::abs(opposite.x - a.x - b.x) < 1e-2f && std::abs(opposite.y - a.y - b.y) < 1e-2f;
    return parallelogram && std::abs(a.x * b.x + a.y * b.y) < tolerance && v[1].uv.y == v[0].uv.y &&
           v[3].uv.x == v[0].uv.x;
}

// True when the triangles are whole plain quads, one after the other, as a picture or a particle
// batch is drawn.
bool isPlainQuadBatch(const Vertex* v, int vertexCount, const int* indices, int indexCount) {
    if (!indices || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    for (int q = 0; q < vertexCount / 4; ++q) {
        if (!isPlainQuad(v + q * 4, indices + q * 6, q * 4)) return false;
    }
    return true;
}

// SDL's software renderer truncates float rectangles to whole pixels, and transforms leave sizes
// like 47.99997: a value that close to a whole pixel is that pixel.
float snapToPixel(float value) {
    const float whole = std::round(value);
    return std::abs(value - whole) < 1e-3f ? whole : value;
}

// The whole pixels SDL's software renderer truncates a float rectangle to; false when a side lies
// so far out (a piece flung off screen) that the pixels, or their sums, would not fit an int.
bool truncatedToPixels(const SDL_FRect& r, SDL_Rect& pixels) {
    constexpr float kFarthest = 1 << 24;  // far past any frame, and two of them still add up in an int
    for (float v : {r.x, r.y, r.w, r.h}) {
        if (!(std::abs(v) <= kFarthest)) return false;  // also refuses a value that is not a number
    }
    pixels = {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    return true;
}

// A colour in the byte order of `target` (red and blue trade places in a blue-first one).
software_copy::Tint inOrderOf(const SDL_Surface* target, software_copy::Tint colour) {
    if (software_copy::blueFirst(target)) std::swap(colour.r, colour.b);
    return colour;
}

// Red and blue trade places in every texel.
void swapRedAndBlue(software_copy::Texels& texels) {
    auto* bytes = reinterpret_cast<uint8_t*>(texels.pixels.data());
    for (size_t i = 0; i < texels.pixels.size() * 4; i += 4) std::swap(bytes[i], bytes[i + 2]);
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        log("cannot save screenshot: %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        log("cannot create a renderer: no window");
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Pictures are stretched to the window; smooth scaling unless the platform asked otherwise.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "linear", SDL_HINT_DEFAULT);
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        log("no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("cannot create a renderer (%s)", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer);
    result->renderer_ = renderer;
    result->noteRendererKind();
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindowSurface(SDL_Window* window) {
    if (!window) {
        log("cannot create a renderer: no window");
        return nullptr;
    }
    // Without this SDL shows a window's surface through a GL texture, a slow upload and present
    // when GL itself runs in software.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The nearest texel, as in the offscreen frame: the engine's own copies then scale too.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_DEFAULT);
    // By index: a render driver named in the environment must not take its place.
    int software = -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) software = i;
    }
    SDL_Renderer* renderer =
        software >= 0 ? SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        log("cannot draw into the window's surface (%s)",
            software >= 0 ? SDL_GetError() : "no software renderer");
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer);
    result->renderer_ = renderer;
    result->window_ = window;
    result->noteRendererKind();
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    std::unique_ptr<SdlRenderer> result(new SdlRenderer);
    if (!result->openOffscreen(width, height)) return nullptr;
    return result;
}

bool SdlRenderer::openOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("cannot create an offscreen renderer of %dx%d pixels", width, height);
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        log("cannot create an offscreen surface of %dx%d pixels (%s)", width, height, SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log("cannot create a software renderer (%s)", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    noteRendererKind();
    // A picture's texel copy goes with its texture.
    live_textures::watchDestroyed(this, [this](uint64_t serial) { texels_.erase(serial); });
    return true;
}

void SdlRenderer::noteRendererKind() {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() { closeDevice(); }

void SdlRenderer::closeDevice() {
    invalidateAllTextures();
    live_textures::stopWatching(this);
    texels_.clear();
    if (view_) SDL_FreeSurface(view_);
    view_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

void SdlRenderer::invalidateAllTextures() {
    Director::instance().textureCache().reloadAll();
    // Sprites may still hold textures the cache has forgotten (after clear), or never knew.
    live_textures::forEach([](Texture2D& texture) { texture.invalidate(); });
}

void SdlRenderer::handleDeviceReset() {
    invalidateAllTextures();
    redraw_ = true;
}

void SdlRenderer::resizeOffscreen(int width, int height) {
    if (!surface_) {
        log("resizeOffscreen: not an offscreen renderer");
        return;
    }
    if (surface_->w == width && surface_->h == height) return;
    closeDevice();
    openOffscreen(width, height);
}

Size SdlRenderer::outputSize() const {
    if (!renderer_) return {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size SdlRenderer::maxTextureSize() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) info = {};
    auto side = [](int stated) { return static_cast<float>(stated > 0 ? stated : kDefaultMaxTextureSide); };
    return {side(info.max_texture_width), side(info.max_texture_height)};
}

SDL_Surface* SdlRenderer::softwareTarget() {
    if (surface_) return surface_;
    if (!window_) return nullptr;
    SDL_Surface* whole = SDL_GetWindowSurface(window_);
    if (!whole || !whole->pixels) return nullptr;
    // SDL draws inside the viewport (the frame's area between any bars): so does the engine, through
    // a surface made of that part of the window's pixels.
    SDL_Rect viewport{}, area{};
    SDL_RenderGetViewport(renderer_, &viewport);
    const SDL_Rect all{0, 0, whole->w, whole->h};
    if (!SDL_IntersectRect(&viewport, &all, &area)) return nullptr;
    auto* first =
        static_cast<uint8_t*>(whole->pixels) + static_cast<ptrdiff_t>(area.y) * whole->pitch + area.x * 4;
    if (view_ && view_->pixels == first && view_->w == area.w && view_->h == area.h &&
        view_->pitch == whole->pitch && view_->format->format == whole->format->format) {
        return view_;
    }
    if (view_) SDL_FreeSurface(view_);
    view_ = whole->format->BytesPerPixel == 4
                ? SDL_CreateRGBSurfaceWithFormatFrom(first, area.w, area.h, 32, whole->pitch,
                                                     whole->format->format)
                : nullptr;
    return view_;
}

void SdlRenderer::beginFrame() {
    if (!renderer_) return;
    inFrame_ = true;
    if (!surface_) {
        // A window's frame is kept until its end shows whether it differs from the one shown.
        frame_.clear();
        return;
    }
    clearTarget();
}

void SdlRenderer::clearTarget() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend) {
    if (!renderer_ || !vertices || vertexCount <= 0) return;
    if (!surface_ && inFrame_) {
        frame_.record(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    draw(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlRenderer::requestRedraw() { redraw_ = true; }

void SdlRenderer::draw(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) {
    const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const software_copy::Blend quadBlend =
        blend == BlendMode::Additive ? software_copy::Blend::Additive : software_copy::Blend::Normal;
    SDL_Texture* handle = nullptr;
    if (texture) {
        handle = texture->handleFor(renderer_);
        // A picture that could not be loaded shows nothing, not a solid fill.
        if (!handle) return;
        SDL_SetTextureBlendMode(handle, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    if (vertexCount == 4 && indexCount == 6 && isPlainQuadBatch(vertices, vertexCount, indices, indexCount)) {
        if (handle) {
            // Blending an opaque picture drawn opaque changes nothing but the cost.
            const bool opaque = mode == SDL_BLENDMODE_BLEND && texture->isOpaque() && vertices[0].a == 255;
            copyPictureQuad(*texture, handle, opaque ? software_copy::Blend::None : quadBlend, vertices);
            return;
        }
        if (mode == SDL_BLENDMODE_BLEND && fillUprightQuad(vertices)) return;
    }
    // In software a copy per particle beats two triangles each; an accelerated renderer draws the
    // batch faster at once.
    if (handle && software_ && isPlainQuadBatch(vertices, vertexCount, indices, indexCount)) {
        for (int q = 0; q < vertexCount / 4; ++q)
            copyPictureQuad(*texture, handle, quadBlend, vertices + q * 4);
        return;
    }
    // SDL's software renderer fills an upright untextured rectangle with normal blending
    // whatever the mode, and copies an upright textured one as if u followed x and v followed y.
    const bool misreadAsRectangle =
        software_ && (handle ? indices && uvTurnedAgainstUprightCorners(vertices, indices, indexCount)
                             : mode != SDL_BLENDMODE_BLEND);
    if (misreadAsRectangle) {
        // A 1/64-pixel shift of every other corner keeps SDL from taking them for a rectangle;
        // adjacent corners of a quad always differ in parity.
        scratch_.assign(vertices, vertices + vertexCount);
        for (int i = 1; i < vertexCount; i += 2) scratch_[i].position.x += 1.0f / 64;
        vertices = scratch_.data();
    }
    constexpr int stride = sizeof(Vertex);
    SDL_RenderGeometryRaw(renderer_, handle, &vertices[0].position.x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices[0].r), stride, &vertices[0].uv.x,
                          stride, vertexCount, indexCount > 0 ? indices : nullptr, indexCount, sizeof(int));
}

bool SdlRenderer::fillUprightQuad(const Vertex* v) {
    const float left = std::min(v[0].position.x, v[2].position.x),
                right = std::max(v[0].position.x, v[2].position.x);
    const float top = std::min(v[0].position.y, v[2].position.y),
                bottom = std::max(v[0].position.y, v[2].position.y);
    const bool upright = (v[1].position.y == v[0].position.y && v[3].position.x == v[0].position.x) ||
                         (v[1].position.x == v[0].position.x && v[3].position.y == v[0].position.y);
    if (!upright) return false;
    const SDL_FRect rect{snapToPixel(left), snapToPixel(top), snapToPixel(right - left),
                         snapToPixel(bottom - top)};
    SDL_Rect pixels;
    SDL_Surface* target = v[0].a < 255 ? softwareTarget() : nullptr;
    if (software_copy::drawsInto(target) && truncatedToPixels(rect, pixels)) {
        // SDL blends a fill pixel by pixel in generic code; the engine's own fill gives its pixels
        // (on the whole pixels SDL truncates the rectangle to, at least one each way) faster.
        SDL_RenderFlush(renderer_);
        pixels.w = std::max(pixels.w, 1);
        pixels.h = std::max(pixels.h, 1);
        software_copy::fill(target, pixels, inOrderOf(target, {v[0].r, v[0].g, v[0].b, v[0].a}));
        return true;
    }
    // An opaque fill needs no blending: a plain store of the colour.
    SDL_SetRenderDrawBlendMode(renderer_, v[0].a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, v[0].r, v[0].g, v[0].b, v[0].a);
    SDL_RenderFillRectF(renderer_, &rect);
    return true;
}

void SdlRenderer::copyPictureQuad(Texture2D& texture, SDL_Texture* handle, software_copy::Blend blend,
                                  const Vertex* v) {
    // A texture copy maps every texel exactly; SDL's software triangle filler misplaces the
    // texture over large triangles.
    int textureWidth = 0, textureHeight = 0;
    SDL_QueryTexture(handle, nullptr, nullptr, &textureWidth, &textureHeight);
    const Vec2 a = v[1].position - v[0].position;  // the picture's x axis, in pixels (y down)
    const Vec2 b = v[3].position - v[0].position;  // its y axis
    const float width = snapToPixel(a.length()), height = snapToPixel(b.length());
    const bool yAxisPointsDown = a.x * b.y - a.y * b.x > 0;
    const float u0 = v[0].uv.x, u1 = v[1].uv.x;
    const float vTop = yAxisPointsDown ? v[0].uv.y : v[3].uv.y;
    const float vBottom = yAxisPointsDown ? v[3].uv.y : v[0].uv.y;
    int flip = SDL_FLIP_NONE;
    if (u0 > u1) flip |= SDL_FLIP_HORIZONTAL;
    if (vTop > vBottom) flip |= SDL_FLIP_VERTICAL;

    const SDL_FRect dst{snapToPixel(v[0].position.x + (a.x + b.x) * 0.5f - width * 0.5f),
                        snapToPixel(v[0].position.y + (a.y + b.y) * 0.5f - height * 0.5f), width, height};
    const SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * textureWidth)),
                       static_cast<int>(std::lround(std::min(vTop, vBottom) * textureHeight)),
                       static_cast<int>(std::lround(std::abs(u1 - u0) * textureWidth)),
                       static_cast<int>(std::lround(std::abs(vBottom - vTop) * textureHeight))};
    const double angle = std::atan2(a.y, a.x) * 180.0 / M_PI;
    const bool upright = angle == 0 && flip == SDL_FLIP_NONE;
    if (upright && copyIntoSurface(texture, handle, blend, src, dst, v[0])) return;
    if (!upright && copyTurnedIntoSurface(texture, handle, blend, src, dst, angle, flip, v[0])) return;
    // SDL's software renderer turns or flips an unblended copy through a mask, ten times slower
    // than a blended one, which gives an opaque picture the same pixels.
    if (blend == software_copy::Blend::None && (upright || !software_))
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(handle, v[0].r, v[0].g, v[0].b);
    SDL_SetTextureAlphaMod(handle, v[0].a);
    if (upright) {
        SDL_RenderCopyF(renderer_, handle, &src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, handle, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
}

bool SdlRenderer::copyIntoSurface(Texture2D& texture, SDL_Texture* handle, software_copy::Blend blend,
                                  const SDL_Rect& src, const SDL_FRect& dst, const Vertex& colour) {
    using namespace software_copy;
    SDL_Surface* surface = softwareTarget();
    if (!drawsInto(surface)) return false;
    const Tint tint = inOrderOf(surface, {colour.r, colour.g, colour.b, colour.a});
    // Where SDL's software renderer puts it: every side truncated to a whole pixel.
    SDL_Rect target;
    if (!truncatedToPixels(dst, target)) return false;
    // SDL's blend rounding was matched for pictures held as RGBA32, as the engine makes them.
    Uint32 format = 0;
    SDL_QueryTexture(handle, &format, nullptr, nullptr, nullptr);
    if (format != SDL_PIXELFORMAT_RGBA32) return false;
    SDL_ScaleMode scaling = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(handle, &scaling);
    if (!sameAsSdl(src, target, surface, tint, blend, scaling == SDL_ScaleModeNearest)) return false;
    KeptTexels* kept = texelsOf(texture, handle, blueFirst(surface));
    const Texels* texels = kept ? &kept->texels : nullptr;
    // SDL clips a source reaching past the picture, and scales what is left.
    if (!texels || src.x < 0 || src.y < 0 || int64_t{src.x} + src.w > texels->w ||
        int64_t{src.y} + src.h > texels->h) {
        return false;
    }
    SDL_RenderFlush(renderer_);  // what SDL still holds goes below
    if (const Texels* resampled = resampledFor(*kept, src, target.w, target.h)) {
        copyResampled(*resampled, src, surface, target, tint, blend, columns_);
    } else {
        copy(*texels, src, surface, target, tint, blend, columns_);
    }
    return true;
}

bool SdlRenderer::copyTurnedIntoSurface(Texture2D& texture, SDL_Texture* handle, software_copy::Blend blend,
                                        const SDL_Rect& src, const SDL_FRect& dst, double degrees, int flip,
                                        const Vertex& colour) {
    using namespace software_copy;
    // SDL turns the picture's own pixels only when it is drawn whole at its own size (a part or
    // another size is first copied into a picture of another layout), with the nearest texel and
    // no render scale; it then blends the turned pixels as an upright copy of them, blending even
    // an opaque picture. The cheap tests first: particles of every size come this way.
    const int w = texture.pixelWidth(), h = texture.pixelHeight();
    SDL_Rect whole;
    if (src.x != 0 || src.y != 0 || src.w != w || src.h != h || !truncatedToPixels(dst, whole) ||
        whole.w != w || whole.h != h) {
        return false;
    }
    SDL_Surface* surface = softwareTarget();
    if (!drawsInto(surface)) return false;
    Uint32 format = 0;
    SDL_QueryTexture(handle, &format, nullptr, nullptr, nullptr);
    SDL_ScaleMode scaling = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(handle, &scaling);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    const Tint tint = inOrderOf(surface, {colour.r, colour.g, colour.b, colour.a});
    const Blend blending = blend == Blend::None ? Blend::Normal : blend;
    const SDL_Rect picture{0, 0, w, h};
    if (format != SDL_PIXELFORMAT_RGBA32 || scaling != SDL_ScaleModeNearest || scaleX != 1 || scaleY != 1 ||
        !sameAsSdl(picture, picture, surface, tint, blending, true)) {
        return false;
    }
    const KeptTexels* kept = texelsOf(texture, handle, blueFirst(surface));
    SDL_Rect placed;
    if (!kept || !turn(kept->texels, degrees, dst.w / 2.0f, dst.h / 2.0f, flip & SDL_FLIP_HORIZONTAL,
                       flip & SDL_FLIP_VERTICAL, turned_, placed)) {
        return false;
    }
    SDL_RenderFlush(renderer_);  // what SDL still holds goes below
    copy(turned_, {0, 0, placed.w, placed.h}, surface,
         {whole.x + placed.x, whole.y + placed.y, placed.w, placed.h}, tint, blending, columns_);
    // Room for a sprite or two is kept between copies; a large turned picture's is given back.
    constexpr size_t kKeptTexels = 1 << 18;
    if (turned_.pixels.capacity() > kKeptTexels) turned_ = {};
    return true;
}

const software_copy::Texels* SdlRenderer::resampledFor(KeptTexels& kept, const SDL_Rect& src, int w, int h) {
    if (src.w == w && src.h == h) return nullptr;
    auto same = [&](const Resampled& r) {
        return r.srcX == src.x && r.srcY == src.y && r.srcW == src.w && r.srcH == src.h && r.w == w &&
               r.h == h;
    };
    if (same(kept.resampled)) return &kept.resampled.texels;
    // A picture drawn at one scaled size frame after frame (a large picture shown smaller, as a
    // high-definition one in a window is) is sampled once, so that its rows are read in order; a
    // size that changes every draw (a scaling action, particles) is sampled as it is drawn.
    const bool again = same(kept.lastScaled);
    kept.lastScaled = {src.x, src.y, src.w, src.h, w, h, {}};
    constexpr long long kLargest = 4096LL * 4096;
    if (!again || static_cast<long long>(w) * h > kLargest) return nullptr;
    kept.resampled = {src.x, src.y, src.w, src.h, w, h, software_copy::resample(kept.texels, src, w, h)};
    return kept.resampled.texels.pixels.empty() ? nullptr : &kept.resampled.texels;
}

SdlRenderer::KeptTexels* SdlRenderer::texelsOf(Texture2D& texture, SDL_Texture* handle, bool blueFirst) {
    auto [entry, fresh] = texels_.try_emplace(texture.serial());
    entry->second.lastFrame = frames_;
    if (!fresh && entry->second.blueFirst == blueFirst) {
        return entry->second.texels.pixels.empty() ? nullptr : &entry->second;
    }
    entry->second = {};
    entry->second.lastFrame = frames_;
    entry->second.blueFirst = blueFirst;
    // The device keeps the picture's only copy: drawn unblended into a target of its own and read.
    software_copy::Texels& texels = entry->second.texels;
    int w = 0, h = 0;
    SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy || SDL_SetRenderTarget(renderer_, copy) != 0) {
        if (copy) SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(handle, &mode);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    SDL_RenderCopy(renderer_, handle, nullptr, nullptr);
    texels.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Read as held (a plain copy), then turned round here: SDL converts pixel by pixel, slowly.
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, texels.pixels.data(), w * 4) == 0;
    if (read && blueFirst) swapRedAndBlue(texels);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(copy);
    SDL_SetTextureBlendMode(handle, mode);
    if (!read) {
        texels.pixels.clear();
        return nullptr;
    }
    texels.w = w;
    texels.h = h;
    return &entry->second;
}

void SdlRenderer::forgetUnusedTexels() {
    // A picture not drawn for a few seconds gives its copy back; it is read again when it returns.
    const long oldest = frames_ - 300;
    std::erase_if(texels_, [oldest](const auto& entry) { return entry.second.lastFrame < oldest; });
}

void SdlRenderer::screenLeft() {
    // Pictures the new screen draws were drawn last; the old screen's may stay alive elsewhere.
    const long last = frames_ - 1;
    std::erase_if(texels_, [last](const auto& entry) { return entry.second.lastFrame < last; });
}

void SdlRenderer::endFrame() {
    if (!renderer_) return;
    inFrame_ = false;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        if (++frames_ % 60 == 0) forgetUnusedTexels();
        return;
    }
    // The window keeps showing its picture: the same frame again costs neither drawing nor presenting.
    if (!redraw_ && capturePath_.empty() && frame_ == shown_) return;
    redraw_ = false;
    clearTarget();
    frame_.replay([this](Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                         int indexCount, BlendMode blend) {
        draw(texture, vertices, vertexCount, indices, indexCount, blend);
    });
    std::swap(frame_, shown_);
    if (!capturePath_.empty()) captureSaved_ = captureRenderer(capturePath_);
    SDL_RenderPresent(renderer_);
    if (++presented_ == 1) logDebug("window: first frame presented");
    if (window_ && ++frames_ % 60 == 0) forgetUnusedTexels();
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!renderer_) {
        log("cannot save screenshot: %s (no renderer)", path.c_str());
        return false;
    }
    if (surface_) {
        SDL_RenderFlush(renderer_);
        return savePng(surface_, path);
    }
    if (!inFrame_ && Director::instance().getRenderer() == this) {
        // After presenting, a window's back buffer holds undefined pixels: draw the frame again
        // and take it before it is presented.
        capturePath_ = path;
        captureSaved_ = false;
        Director::instance().drawFrame();
        capturePath_.clear();
        return captureSaved_;
    }
    return captureRenderer(path);
}

bool SdlRenderer::captureRenderer(const std::string& path) {
    const Size size = outputSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels) {
        log("cannot save screenshot: %s (%s)", path.c_str(), SDL_GetError());
        return false;
    }
    bool saved = false;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) !=
        0) {
        log("cannot save screenshot: %s (%s)", path.c_str(), SDL_GetError());
    } else {
        saved = savePng(pixels, path);
    }
    SDL_FreeSurface(pixels);
    return saved;
}

}  // namespace engine
