/*
 * Renders a string into a white texture, with each newline-separated line centred, and sets it on
 * the label. create and each setter that changes a value go through render, which repeats the
 * whole job. The texture also gets a function that can produce the same pixels again; it captures
 * copies of the text, font name and pixel size, so it does not depend on the label.
 */
#include "engine/nodes/Label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../render/TtfLibrary.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/FontCache.h"

namespace engine {

namespace {

// Empty lines are kept: "a\n\nb" gives "a", "" and "b", and a trailing newline adds an empty last
// line. At least one line comes back, so size() - 1 in renderText cannot wrap.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Lays `line` (any 32-bit format) over `canvas` (RGBA32 white) at (x, y) by its alpha alone:
// the text is white, so only coverage matters and edges keep their full brightness.
void overlayCoverage(SDL_Surface* canvas, SDL_Surface* line, int x, int y) {
    // In RGBA32 the alpha is the fourth byte of a pixel on either byte order, which the offsets
    // below rely on.
    SDL_Surface* src = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return;
    // Clips at the right and bottom edges only; x and y must not be negative.
    const int w = std::min(src->w, canvas->w - x), h = std::min(src->h, canvas->h - y);
    for (int row = 0; row < h; ++row) {
        const auto* in = static_cast<const uint8_t*>(src->pixels) + row * src->pitch;
        auto* out = static_cast<uint8_t*>(canvas->pixels) + (y + row) * canvas->pitch + x * 4;
        for (int col = 0; col < w; ++col) {
            const int top = in[col * 4 + 3];
            uint8_t& below = out[col * 4 + 3];
            // Blends instead of overwriting, so lines that overlap keep each other's pixels: 128
            // over 128 gives 128 + 128 * 127 / 255 = 191.
            below = static_cast<uint8_t>(top + below * (255 - top) / 255);
        }
    }
    SDL_FreeSurface(src);
}

// The text in white on transparent, each line centred; null when nothing can be shown.
SDL_Surface* renderText(const std::string& text, const std::string& fontName, int pixelSize) {
    if (text.empty()) return nullptr;
    FontCache& fonts = FontCache::instance();
    TTF_Font* font = fonts.font(fontName, pixelSize);
    if (!font) return nullptr;
    const TtfLibrary& ttf = *fonts.ttf();  // loaded, since a font opened

    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : splitLines(text)) {
        // An empty line has no pixels but still takes its height.
        SDL_Surface* surface = line.empty() ? nullptr : ttf.RenderUTF8_Blended(font, line.c_str(), white);
        // A line that fails stays in the list as null, so the lines below it keep their places.
        if (!surface && !line.empty()) log("cannot render text \"%s\" (%s)", line.c_str(), SDL_GetError());
        if (surface) width = std::max(width, surface->w);
        rendered.push_back(surface);
    }
    const int lineSkip = ttf.FontLineSkip(font);
    // The last line counts with its full height: three lines with skip 20 and height 24 need 2 *
    // 20 + 24 = 64 pixels.
    const int height = static_cast<int>(rendered.size() - 1) * lineSkip + ttf.FontHeight(font);

    SDL_Surface* canvas = nullptr;
    // Text made of newlines alone has width 0 and gets no canvas.
    if (width > 0 && height > 0) canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas) {
        // Transparent but already white, because overlayCoverage writes nothing but alpha.
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
        for (size_t i = 0; i < rendered.size(); ++i) {
            if (rendered[i]) overlayCoverage(canvas, rendered[i], (width - rendered[i]->w) / 2, static_cast<int>(i) * lineSkip);
        }
    }
    // Freed whether or not there is a canvas. The canvas itself passes to the caller.
    for (SDL_Surface* surface : rendered) {
        if (surface) SDL_FreeSurface(surface);
    }
    return canvas;
}

}  // namespace

Ptr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    Ptr<Label> label(new Label);
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->render();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    render();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void Label::render() {
    const float scale = Director::instance().getContentScaleFactor();
    // The font is opened in device pixels: size 12.4 at scale 2 is 24.8, rounded to 25.
    const int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    SDL_Surface* pixels = renderText(text_, fontName_, pixelSize);
    if (!pixels) {
        // Drops the old texture, so earlier text does not stay on screen when the new one cannot
        // be shown.
        setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    Ptr<Texture2D> texture = Texture2D::create(
        pixels, [text = text_, fontName = fontName_, pixelSize] { return renderText(text, fontName, pixelSize); },
        scale);
    Director::instance().textureCache().track(texture);
    setTexture(texture.get());
}

}  // namespace engine
