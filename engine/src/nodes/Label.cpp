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

// The rim under light text: dark and mostly opaque, so white letters read on white clouds and
// cream floors as well as on night skies.
constexpr SDL_Color kRimColour{25, 20, 40, 255};
constexpr int kRimOpacity = 210;

// Rim width in pixels for a font of `pixelSize`: about a twentieth of the letter height.
int rimWidth(int pixelSize) { return std::max(1, static_cast<int>(std::lround(pixelSize / 20.0))); }

// Lays `line` (any 32-bit format), its alpha scaled by `opacity`, over `canvas` (RGBA32,
// straight alpha) at (x, y) >= (0, 0) with the usual "over" rule, dividing by the result's
// alpha so that soft edges keep their own colour instead of taking on the canvas's empty pixels.
void layOver(SDL_Surface* canvas, SDL_Surface* line, int x, int y, int opacity = 255) {
    SDL_Surface* src = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return;
    const int w = std::min(src->w, canvas->w - x), h = std::min(src->h, canvas->h - y);
    for (int row = 0; row < h; ++row) {
        const auto* in = static_cast<const uint8_t*>(src->pixels) + row * src->pitch;
        auto* out = static_cast<uint8_t*>(canvas->pixels) + (y + row) * canvas->pitch + x * 4;
        for (int col = 0; col < w; ++col) {
            const uint8_t* top = in + col * 4;
            uint8_t* below = out + col * 4;
            const int topAlpha = top[3] * opacity / 255, belowAlpha = below[3] * (255 - topAlpha) / 255;
            const int alpha = topAlpha + belowAlpha;
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c)
                below[c] = static_cast<uint8_t>((top[c] * topAlpha + below[c] * belowAlpha) / alpha);
            below[3] = static_cast<uint8_t>(alpha);
        }
    }
    SDL_FreeSurface(src);
}

// The text in white on transparent, each line centred, over a dark rim when `rimmed` (all rims
// first, so no line's rim covers its neighbour's letters); null when nothing can be shown.
SDL_Surface* renderText(const std::string& text, const std::string& fontName, int pixelSize, bool rimmed) {
    if (text.empty()) return nullptr;
    FontCache& fonts = FontCache::instance();
    TTF_Font* font = fonts.font(fontName, pixelSize);
    if (!font) return nullptr;
    const TtfLibrary& ttf = *fonts.ttf();  // loaded, since a font opened
    const int rim = rimmed ? rimWidth(pixelSize) : 0;
    TTF_Font* rimFont = rim > 0 ? fonts.font(fontName, pixelSize, rim) : nullptr;

    // Per line its letters and its rim; an empty line has no pixels but still takes its height.
    std::vector<std::pair<SDL_Surface*, SDL_Surface*>> rendered;
    int width = 0;
    for (const std::string& line : splitLines(text)) {
        SDL_Surface* letters = nullptr;
        SDL_Surface* outline = nullptr;
        if (!line.empty()) {
            letters = ttf.RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
            if (!letters) log("cannot render text \"%s\" (%s)", line.c_str(), SDL_GetError());
            // Without its rim the text still shows.
            if (letters && rimFont) outline = ttf.RenderUTF8_Blended(rimFont, line.c_str(), kRimColour);
        }
        if (letters) width = std::max(width, letters->w + 2 * rim);
        if (outline) width = std::max(width, outline->w);
        rendered.emplace_back(letters, outline);
    }
    const int lineSkip = ttf.FontLineSkip(font);
    const int height = static_cast<int>(rendered.size() - 1) * lineSkip + ttf.FontHeight(font) + 2 * rim;

    SDL_Surface* canvas = nullptr;
    if (width > 0 && height > 0)
        canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas) {
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
        for (size_t i = 0; i < rendered.size(); ++i) {
            if (SDL_Surface* outline = rendered[i].second) {
                layOver(canvas, outline, (width - outline->w) / 2, static_cast<int>(i) * lineSkip,
                        kRimOpacity);
            }
        }
        for (size_t i = 0; i < rendered.size(); ++i) {
            if (SDL_Surface* letters = rendered[i].first) {
                layOver(canvas, letters, (width - letters->w) / 2, static_cast<int>(i) * lineSkip + rim);
            }
        }
    }
    for (auto [letters, outline] : rendered) {
        if (letters) SDL_FreeSurface(letters);
        if (outline) SDL_FreeSurface(outline);
    }
    return canvas;
}

// Light text gets the dark rim; dark text (black captions) reads without one.
bool isLight(Color3B colour) { return std::max({colour.r, colour.g, colour.b}) >= 128; }

}  // namespace

namespace {
std::function<std::string(const std::string&)>& translator() {
    static std::function<std::string(const std::string&)> function;
    return function;
}
}  // namespace

void Label::setTranslator(std::function<std::string(const std::string&)> function) {
    translator() = std::move(function);
}

Ptr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    Ptr<Label> label(new Label);
    label->text_ = text;
    label->shown_ = translator() ? translator()(text) : text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->render();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    shown_ = translator() ? translator()(text) : text;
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

void Label::setColor(Color3B c) {
    const bool wasLight = isLight(color_);
    Sprite::setColor(c);
    if (isLight(c) != wasLight) render();
}

void Label::render() {
    const float scale = Director::instance().getContentScaleFactor();
    const int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    const bool rimmed = isLight(color_);
    SDL_Surface* pixels = renderText(shown_, fontName_, pixelSize, rimmed);
    if (!pixels) {
        setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    Ptr<Texture2D> texture = Texture2D::create(
        pixels,
        [text = shown_, fontName = fontName_, pixelSize, rimmed] {
            return renderText(text, fontName, pixelSize, rimmed);
        },
        scale);
    Director::instance().textureCache().track(texture);
    setTexture(texture.get());
}

}  // namespace engine
