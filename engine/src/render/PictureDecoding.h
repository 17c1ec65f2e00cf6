// Decoding pictures, and decoding them off the main thread: worker threads that run the PNG and
// JPEG decoders while the main thread goes on building a screen. Device textures are never
// touched there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <string>

struct SDL_Surface;

namespace engine {

struct DecodedPicture {
    SDL_Surface* pixels = nullptr;  // owned by the receiver; null when decoding failed
    bool opaque = false;            // every pixel fully opaque
    std::string error;              // why decoding failed
};

/// A decode still running, as a texture waits for it.
struct PendingDecode {
    std::future<DecodedPicture> result;
};

/// True when no pixel of `pixels` lets anything behind it show through.
bool everyPixelOpaque(SDL_Surface* pixels);

/// Decodes the picture file at `path`: the content pack's PNG kinds by the fast decoder, any
/// other file by SDL_image, except a damaged PNG, which no decoder reads. The pixels are RGBA32.
DecodedPicture decodePicture(const std::string& path);

/// The same for a file's bytes held in memory.
DecodedPicture decodePictureBytes(const uint8_t* file, size_t size);

/// True when the process may use more than one core, so that decoding beside the main thread gains.
bool decodesInParallel();

/// Decodes the picture file at `path` on a worker thread.
std::unique_ptr<PendingDecode> decodeOnWorker(const std::string& path);

/// Decodes on the calling thread the pictures no worker has started yet, so that a thread
/// about to wait for them decodes beside the workers instead.
void decodeQueuedHere();

}  // namespace engine
