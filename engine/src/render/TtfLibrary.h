// The SDL_ttf functions fonts and labels call, as one table, loaded when the first font is opened
// (platform/LoadedLibrary.h), so a run that draws no text never maps SDL_ttf, freetype and
// harfbuzz. FontCache::ttf() hands it out.
#pragma once

#include <SDL_ttf.h>

#include "../platform/LoadedLibrary.h"

namespace engine {

#define ENGINE_TTF_FUNCTIONS(X)                                                                    \
    X(TTF_, Init) X(TTF_, WasInit) X(TTF_, OpenFont) X(TTF_, CloseFont) X(TTF_, RenderUTF8_Blended) \
    X(TTF_, FontHeight) X(TTF_, FontLineSkip) X(TTF_, SetFontOutline)

ENGINE_LIBRARY_TABLE(TtfLibrary, ENGINE_TTF_FUNCTIONS)

}  // namespace engine
