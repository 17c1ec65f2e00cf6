// Fonts by family name or file. Family names go through a table of stand-ins for fonts that
// free systems lack, then through fontconfig (in the browser, to the stand-ins' files in the
// content pack); each (file, pixel size, outline) is opened once. SDL_ttf and fontconfig are loaded on
// the first font asked for; without them no font opens and labels stay empty.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TtfLibrary;

class FontCache {
public:
    static FontCache& instance();

    /// Path of the font file for `family` (a family name, a fontconfig pattern or a .ttf/.otf
    /// path); "" (and a log line) when nothing matches.
    std::string resolveFamily(const std::string& family);
    /// The font for `family` at `pixelSize` pixels, owned by the cache; with `outline` > 0 it
    /// draws only a rim that many pixels wide around each glyph. Null (and a log line) when it
    /// cannot be opened.
    TTF_Font* font(const std::string& family, int pixelSize, int outline = 0);
    /// SDL_ttf's functions, to draw with the fonts above; null (and one log line) when the
    /// library cannot be loaded, and then no font opens.
    const TtfLibrary* ttf();
    /// Closes every font and forgets every resolved family.
    void clear();
    /// Loads SDL_ttf and fontconfig from these files from now on (tests give missing ones);
    /// clears the cache.
    void useLibraries(const std::string& ttfFile, const std::string& fontconfigFile);

    static constexpr const char* kTtfFile = "libSDL2_ttf-2.0.so.0";
    static constexpr const char* kFontconfigFile = "libfontconfig.so.1";

private:
    FontCache() = default;

    std::string ttfFile_ = kTtfFile;
    std::string fontconfigFile_ = kFontconfigFile;  // unused in the browser, which has none

    std::unordered_map<std::string, std::string> resolved_;       // family -> file ("" = none)
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;  // (file, pixel size, outline) -> font
};

}  // namespace engine
