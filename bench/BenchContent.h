// Placeholder content a benchmark writes into its scratch folder: pictures painted in code, and
// silent sounds that only need a length.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

/// Writes a `width` × `height` RGBA32 picture, painted by `paint`, as a PNG at `file` (its folder
/// made first).
inline void writeBenchPicture(const std::filesystem::path& file, int width, int height,
                              const std::function<void(SDL_Surface*)>& paint) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    paint(s);
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

/// A painter giving every pixel the colour `colourAt(x, y)`.
inline std::function<void(SDL_Surface*)> eachPixel(std::function<SDL_Color(int x, int y)> colourAt) {
    return [colourAt = std::move(colourAt)](SDL_Surface* s) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const SDL_Color c = colourAt(x, y);
                row[4 * x] = c.r, row[4 * x + 1] = c.g, row[4 * x + 2] = c.b, row[4 * x + 3] = c.a;
            }
        }
    };
}

/// A silent 8-bit mono WAV of `seconds` at `rate` samples a second, for the simulated audio,
/// which only reads its length.
inline void writeSilentWav(const std::filesystem::path& file, double seconds, uint32_t rate) {
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::string wav = "RIFF";
    auto u32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&wav](uint16_t v) {
        for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    u32(36 + samples);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);      // PCM
    u16(1);      // mono
    u32(rate);   // samples a second
    u32(rate);   // bytes a second
    u16(1);      // bytes a sample
    u16(8);      // bits a sample
    wav += "data";
    u32(samples);
    wav.append(samples, static_cast<char>(128));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << wav;
}
