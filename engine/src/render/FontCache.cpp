#include "engine/render/FontCache.h"

#include <SDL.h>
#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "TtfLibrary.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// What a missing font library leaves, said once in its log line.
constexpr const char* kWithoutFonts = "labels stay empty";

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
// The browser has no fontconfig: the stand-ins' own files in the content pack.
std::string findStandIn(const std::string& family, const std::string& /*fontconfigFile*/) {
    const Alias* chosen = &kAliases[1];
    for (const Alias& alias : kAliases) {
        if (family == alias.family) chosen = &alias;
    }
    const std::string path = FileUtils::instance().fullPathForFilename(chosen->file);
    if (path.empty()) log("no font found for: %s", family.c_str());
    return path;
}
#else
// Fontconfig, like SDL_ttf, is loaded on the first family asked for.
#define ENGINE_FONTCONFIG_FUNCTIONS(X)                                                            \
    X(Fc, Init) X(Fc, Fini) X(Fc, NameParse) X(Fc, PatternBuild) X(Fc, ConfigSubstitute)         \
    X(Fc, DefaultSubstitute) X(Fc, FontMatch) X(Fc, PatternGetString) X(Fc, PatternDestroy)

ENGINE_LIBRARY_TABLE(FontconfigLibrary, ENGINE_FONTCONFIG_FUNCTIONS)

// Fontconfig from `file`, started once; null when it cannot be loaded or started.
const FontconfigLibrary* startFontconfig(const std::string& file) {
    const FontconfigLibrary* fc = loadLibrary<FontconfigLibrary>(file.c_str(), "text", kWithoutFonts);
    if (!fc) return nullptr;
    static std::map<const FontconfigLibrary*, bool> started;
    auto [it, isNew] = started.try_emplace(fc, false);
    if (isNew) {
        it->second = fc->Init();
        if (!it->second) log("text: fontconfig does not start; %s", kWithoutFonts);
        // Fontconfig keeps blocks that only FcFini frees; leak checkers would report them.
        if (it->second) std::atexit(fc->Fini);
    }
    return it->second ? fc : nullptr;
}

std::string matchWithFontconfig(const FontconfigLibrary& fc, const std::string& pattern) {
    // A plain family may hold characters fontconfig's name syntax gives meaning to ("-").
    FcPattern* query = pattern.find(':') != std::string::npos
                           ? fc.NameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))
                           : fc.PatternBuild(nullptr, FC_FAMILY, FcTypeString, pattern.c_str(), nullptr);
    if (!query) return "";
    fc.ConfigSubstitute(nullptr, query, FcMatchPattern);
    fc.DefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FontMatch(nullptr, query, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match) fc.PatternDestroy(match);
    fc.PatternDestroy(query);
    return path;
}

// Without fontconfig its log line has said why already.
std::string findStandIn(const std::string& family, const std::string& fontconfigFile) {
    const FontconfigLibrary* fc = startFontconfig(fontconfigFile);
    if (!fc) return "";
    std::string pattern = family;
    for (const Alias& alias : kAliases) {
        if (family == alias.family) pattern = alias.pattern;
    }
    const std::string path = matchWithFontconfig(*fc, pattern);
    if (path.empty()) log("no font found for: %s", family.c_str());
    return path;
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
    if (path.empty()) path = findStandIn(family, fontconfigFile_);
    resolved_[family] = path;
    return path;
}

TTF_Font* FontCache::font(const std::string& family, int pixelSize, int outline) {
    const std::string path = resolveFamily(family);
    if (path.empty()) return nullptr;
    if (pixelSize <= 0) {
        log("cannot open font %s at %d pixels", family.c_str(), pixelSize);
        return nullptr;
    }
    const auto key = std::make_tuple(path, pixelSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    TTF_Font* opened = nullptr;
    // Without SDL_ttf, the loader has said why, once.
    if (const TtfLibrary* library = ttf()) {
        if (!library->WasInit() && library->Init() != 0) {
            log("cannot start the font library (%s)", SDL_GetError());
        } else {
            opened = library->OpenFont(path.c_str(), pixelSize);
            if (!opened) log("cannot open font: %s (%s)", path.c_str(), SDL_GetError());
            if (opened && outline > 0) library->SetFontOutline(opened, outline);
        }
    }
    // Failures are kept too, so a broken font logs once.
    fonts_[key] = opened;
    return opened;
}

const TtfLibrary* FontCache::ttf() { return loadLibrary<TtfLibrary>(ttfFile_.c_str(), "text", kWithoutFonts); }

void FontCache::clear() {
    // Every font open came from the library ttf() gives.
    for (auto& [key, font] : fonts_) {
        if (font) ttf()->CloseFont(font);
    }
    fonts_.clear();
    resolved_.clear();
}

void FontCache::useLibraries(const std::string& ttfFile, const std::string& fontconfigFile) {
    clear();
    ttfFile_ = ttfFile;
    fontconfigFile_ = fontconfigFile;
}

}  // namespace engine
