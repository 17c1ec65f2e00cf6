// Fonts by family name or file. Family names go through a table of stand-ins for fonts that
// free systems lack, then through fontconfig (in the browser, to the stand-ins' files in the
// content pack); each (file, pixel size) is opened once.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache& instance();

    /// Path of the font file for `family` (a family name, a fontconfig pattern or a .ttf/.otf
    /// path); "" (and a log line) when nothing matches.
    std::string resolveFamily(const std::string& family);
    /// The font for `family` at `pixelSize` pixels, owned by the cache; null (and a log line)
    /// when it cannot be opened.
    TTF_Font* font(const std::string& family, int pixelSize);
    /// Closes every font and forgets every resolved family.
    void clear();

private:
    FontCache() = default;

    std::unordered_map<std::string, std::string> resolved_;       // family -> file ("" = none)
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;      // (file, pixel size) -> font
};

}  // namespace engine
