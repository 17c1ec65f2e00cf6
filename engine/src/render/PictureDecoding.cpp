#include "PictureDecoding.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sched.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "PngDecoder.h"

namespace engine {

namespace {

// Most a screen gains is from a few cores; the main thread keeps one for itself.
constexpr int kMostWorkers = 3;

int usableCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    cpu_set_t cores;
    // The affinity mask, not the machine: a process pinned to one core gains nothing from threads.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

class Workers {
public:
    explicit Workers(int count) {
        for (int i = 0; i < count; ++i) std::thread([this] { run(); }).detach();
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

    /// Runs one job no worker has taken yet on the calling thread; false when there is none.
    bool runOneHere() {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (jobs_.empty()) return false;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        return true;
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
};

Workers& workers() {
    // SDL_image sets up its decoders on first use without a lock: do it here, before any worker.
    static const int decoders = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    (void)decoders;
    // SDL shares one description of each pixel format between threads behind a lock of its own,
    // which thread checkers cannot see. The one decoded pictures end in is made here, before any
    // worker, and never freed, so that no worker is first to write it.
    static const SDL_PixelFormat* rgba = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    (void)rgba;
    // Never destroyed, its threads never joined: a picture may still be decoding at exit.
    static auto* pool = new Workers(std::clamp(usableCores() - 1, 1, kMostWorkers));
    return *pool;
}

// A picture's pixels (megabytes) are allocated, uploaded and freed again, and so is its texture
// in the software renderer. glibc maps each such block afresh and unmaps it when freed, so
// every picture paid a page fault for every 4 KB it touched and an unmap that stops the other
// threads; kept in the heap, the next picture reuses the same memory.
void keepPictureMemoryInTheHeap() {
#if defined(__GLIBC__)
    static const bool tuned = [] {
        constexpr int kLargestHeapBlock = 32 << 20;  // glibc's ceiling for the threshold
        return mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 1 &&
               mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock) == 1;
    }();
    (void)tuned;
#endif
}

// Files larger than this are streamed by SDL_image rather than read whole.
constexpr std::streamoff kMostWholeFile = 256 << 20;

/// The bytes of the file at `path`; none when it cannot be read or is too large to read whole.
std::vector<uint8_t> wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size <= 0 || size > kMostWholeFile) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    return bytes;
}

bool startsAsPng(const std::string& path) {
    static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, sizeof head) && std::memcmp(head, kSignature, sizeof head) == 0;
}

/// True when every pixel of an RGBA32 surface is fully opaque.
bool everyRgbaPixelOpaque(const SDL_Surface* pixels) {
    uint8_t all = 0xFF;
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(y) * pixels->pitch;
        for (int x = 0; x < pixels->w; ++x) all &= row[4 * x + 3];
    }
    return all == 0xFF;
}

/// What SDL_image made of a file, held as RGBA32 from here (a colour key becomes clear pixels):
/// the thread never reads the pixel format SDL_image chose, which SDL shares between threads.
DecodedPicture fromLibrary(SDL_Surface* loaded) {
    DecodedPicture decoded;
    if (!loaded) {
        decoded.error = IMG_GetError();  // the error text is per thread
        return decoded;
    }
    decoded.pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!decoded.pixels) {
        decoded.error = SDL_GetError();
        return decoded;
    }
    decoded.opaque = !SDL_HasColorKey(decoded.pixels) && everyRgbaPixelOpaque(decoded.pixels);
    return decoded;
}

}  // namespace

bool everyPixelOpaque(SDL_Surface* pixels) {
    const SDL_PixelFormat* format = pixels->format;
    if (format->palette || SDL_HasColorKey(pixels)) return false;  // transparency by colour
    if (format->Amask == 0) return true;
    if (format->BytesPerPixel != 4 || SDL_LockSurface(pixels) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < pixels->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x) {
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(pixels);
    return opaque;
}

DecodedPicture decodePictureBytes(const uint8_t* file, size_t size) {
    const FastPng fast = decodeFastPng(file, size);
    DecodedPicture decoded;
    if (fast.refusal) {
        decoded.error = std::string("damaged PNG: ") + fast.refusal;
        return decoded;
    }
    if (fast.pixels) {
        decoded.pixels = fast.pixels;
        decoded.opaque = fast.opaque;
        return decoded;
    }
    if (size > static_cast<size_t>(INT_MAX)) {
        decoded.error = "file too large";
        return decoded;
    }
    return fromLibrary(IMG_Load_RW(SDL_RWFromConstMem(file, static_cast<int>(size)), 1));
}

DecodedPicture decodePicture(const std::string& path) {
    keepPictureMemoryInTheHeap();
    const std::vector<uint8_t> file = wholeFile(path);
    if (!file.empty()) return decodePictureBytes(file.data(), file.size());
    // Too large to read whole, and so to walk: SDL_image streams any other kind of file.
    if (startsAsPng(path)) {
        DecodedPicture decoded;
        decoded.error = "PNG file too large";
        return decoded;
    }
    return fromLibrary(IMG_Load(path.c_str()));
}

bool decodesInParallel() {
    static const bool parallel = usableCores() > 1;
    return parallel;
}

void decodeQueuedHere() {
    while (workers().runOneHere()) {
    }
}

std::unique_ptr<PendingDecode> decodeOnWorker(const std::string& path) {
    keepPictureMemoryInTheHeap();  // here first, on the thread that asks, before any worker allocates
    auto task =
        std::make_shared<std::packaged_task<DecodedPicture()>>([path] { return decodePicture(path); });
    auto pending = std::make_unique<PendingDecode>();
    pending->result = task->get_future();
    workers().post([task] { (*task)(); });
    return pending;
}

}  // namespace engine
