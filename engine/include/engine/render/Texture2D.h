// A picture in video memory, uploaded lazily from a pixel source (a file or rendered text) so
// that it can be rebuilt after the render device is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/LiveCount.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

struct PendingDecode;

class Texture2D : public Ref {
public:
    /// Produces the pixels anew (owned by the caller), or null on failure.
    using PixelSource = std::function<SDL_Surface*()>;

    /// Takes ownership of `pixels` (the first upload uses them); `source` rebuilds them later.
    static Ptr<Texture2D> create(SDL_Surface* pixels, PixelSource source, float contentScale);
    /// The same, told whether every pixel of `pixels` is opaque (the decoder found out).
    static Ptr<Texture2D> create(SDL_Surface* pixels, bool opaque, PixelSource source, float contentScale);
    /// A picture of width × height pixels whose pixels `decoding` is still producing on a worker
    /// thread; `source` rebuilds them later.
    static Ptr<Texture2D> createDecoding(int width, int height, std::unique_ptr<PendingDecode> decoding,
                                         PixelSource source, float contentScale);
    ~Texture2D() override;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// Size in design points: pixels divided by the content scale factor.
    Size contentSize() const { return contentSize_; }
    /// True when every pixel is fully opaque, so that the picture can be copied without blending.
    bool isOpaque() const { return opaque_; }
    /// A number no other texture of this process has had (from 1).
    uint64_t serial() const { return serial_; }

    /// The device texture for `renderer`, uploading the pixels first when needed; null when
    /// the upload failed, and without trying again until invalidate().
    SDL_Texture* handleFor(SDL_Renderer* renderer);
    /// Forgets the device texture (and a failed upload); the next draw rebuilds it from the source.
    void invalidate();
    /// Waits for pixels still being decoded; false, with the decoder's reason in `error`, when the
    /// decode gave none (the texture then draws nothing).
    bool finishDecoding(std::string& error);

private:
    Texture2D();

    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    Size contentSize_;
    bool opaque_ = false;
    uint64_t serial_ = 0;
    SDL_Surface* pending_ = nullptr;
    std::unique_ptr<PendingDecode> decoding_;
    PixelSource source_;
    SDL_Texture* handle_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    SDL_Renderer* failedOn_ = nullptr;  // the renderer an upload failed on, until invalidate()
    [[no_unique_address]] LiveCount<LiveKind::Texture> live_;
};

}  // namespace engine
