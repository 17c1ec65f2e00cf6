/*
 * Decodes a whole MP3 into memory with mpg123, and returns an empty vector when no handle can be
 * made or the file does not open.
 */
#include "tests/content/DecodeMp3.h"

#include <mpg123.h>

#include <mutex>

namespace content {

std::vector<float> decodeMp3(const std::string& file, long rate) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    std::vector<float> out;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h) return out;
    mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_FORCE_MONO, 0);
    // Clears the accepted output formats, leaving only the one added next.
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_MONO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(h, file.c_str()) == MPG123_OK) {
        float buffer[4096];
        for (;;) {
            size_t bytes = 0;
            const int status = mpg123_read(h, buffer, sizeof buffer, &bytes);
            // Kept before the status is checked, since the read that ends the stream may still
            // deliver samples.
            out.insert(out.end(), buffer, buffer + bytes / sizeof(float));
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(h);
    }
    mpg123_delete(h);
    return out;
}

}  // namespace content
