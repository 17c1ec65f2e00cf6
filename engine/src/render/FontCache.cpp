#include "engine/render/FontCache.h"

#include <SDL_ttf.h>
#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Alias {
    const char* family;
    const char* pattern;  // fontconfig's name of the stand-in
    const char* file;     // the stand-in's file in the content pack, where there is no fontconfig
};
// Fonts the pictures were designed with, mapped to the free fonts the app installs. The first
// Liberation Sans entry also stands in for families the table does not name.
constexpr Alias kAliases[] = {
    {"Arial Rounded MT Bold", "Comfortaa:style=Bold", "fonts/Comfortaa-Bold.ttf"},
    {"Helvetica Neue", "Liberation Sans", "fonts/LiberationSans-Regular.ttf"},
    {"Helvetica", "Liberation Sans", "fonts/LiberationSans-Regular.ttf"},
    {"Arial", "Liberation Sans", "fonts/LiberationSans-Regular.ttf"},
};
constexpr const Alias& kDefaultAlias = kAliases[1];

bool hasFontExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf";
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

#ifdef __EMSCRIPTEN__
std::string findStandIn(const std::string& family) {
    const Alias* chosen = &kDefaultAlias;
    for (const Alias& alias : kAliases) {
        if (family == alias.family) chosen = &alias;
    }
    return FileUtils::instance().fullPathForFilename(chosen->file);
}
#else
bool startFontconfig() {
    static const bool started = [] {
        if (!FcInit()) return false;
        // Fontconfig keeps blocks that only FcFini frees; leak checkers would report them.
        std::atexit(FcFini);
        return true;
    }();
    return started;
}

std::string matchWithFontconfig(const std::string& pattern) {
    if (!startFontconfig()) return "";
    // A plain family may hold characters fontconfig's name syntax gives meaning to ("-").
    FcPattern* query = pattern.find(':') != std::string::npos
                           ? FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))
                           : FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, pattern.c_str(), nullptr);
    if (!query) return "";
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(query);
    return path;
}

std::string findStandIn(const std::string& family) {
    std::string pattern = family;
    for (const Alias& alias : kAliases) {
        if (family == alias.family) pattern = alias.pattern;
    }
    return matchWithFontconfig(pattern);
}
#endif

}  // namespace

FontCache& FontCache::instance() {
    // Never destroyed: fonts may be asked for by labels that outlive static destructors.
    static FontCache* cache = new FontCache;
    return *cache;
}

std::string FontCache::resolveFamily(const std::string& family) {
    if (auto it = resolved_.find(family); it != resolved_.end()) return it->second;

    std::string path;
    if (hasFontExtension(family)) {
        path = isRegularFile(family) ? family : FileUtils::instance().fullPathForFilename(family);
        if (path.empty()) log("missing font file: %s; using the default font", family.c_str());
    }
    if (path.empty()) {
        path = findStandIn(family);
        if (path.empty()) log("no font found for: %s", family.c_str());
    }
    resolved_[family] = path;
    return path;
}

TTF_Font* FontCache::font(const std::string& family, int pixelSize) {
    const std::string path = resolveFamily(family);
    if (path.empty()) return nullptr;
    if (pixelSize <= 0) {
        log("cannot open font %s at %d pixels", family.c_str(), pixelSize);
        return nullptr;
    }
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    TTF_Font* opened = nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("cannot start the font library (%s)", TTF_GetError());
    } else {
        opened = TTF_OpenFont(path.c_str(), pixelSize);
        if (!opened) log("cannot open font: %s (%s)", path.c_str(), TTF_GetError());
    }
    // Failures are kept too, so a broken font logs once.
    fonts_[key] = opened;
    return opened;
}

void FontCache::clear() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
    resolved_.clear();
}

}  // namespace engine
