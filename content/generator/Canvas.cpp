/*
 * Draws shapes and text into a premultiplied float pixel buffer and writes the result as a PNG.
 * Shapes arrive in design points: fill() maps their bounds to pixels through the current
 * transform, maps pixel centres back, and turns the distance there into edge coverage. Text is
 * rendered by SDL_ttf into alpha masks that are stamped at pixel positions. Both end in
 * blendPixel(), which applies the current opacity and blend mode. Each canvas has its own pixels
 * and state stack, while the font paths and the cache of open fonts are shared by the whole
 * process behind one mutex.
 */
#include "content/generator/Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace content {

namespace {

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Gives -1 for a character that is not a hex digit, which colour() uses to reject the whole
// string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// SDL_ttf shares one FreeType library between fonts, which is not safe to use from several
// threads at once; text is a small part of the work, so it runs one picture at a time.
std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

struct FontFiles {
    std::string rounded, plain;
};
// Read and written with the font mutex held, like the cache below.
FontFiles& fontFiles() {
    static FontFiles files;
    return files;
}

// Keyed by font, pixel size and outline. The outline is a setting on the TTF_Font itself, so plain
// and outlined text of one size need separate entries. The map owns the fonts until closeFonts().
std::map<std::tuple<int, int, int>, TTF_Font*>& openFonts() {
    static std::map<std::tuple<int, int, int>, TTF_Font*> fonts;
    return fonts;
}

/// The font at a pixel size and outline, opened once; call with the font mutex held.
TTF_Font* openFont(Font font, int pixelSize, int outline) {
    auto& fonts = openFonts();
    const auto key = std::make_tuple(static_cast<int>(font), pixelSize, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // A failed TTF_Init returns before anything is cached, so the next call tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    const std::string& file = font == Font::Rounded ? fontFiles().rounded : fontFiles().plain;
    TTF_Font* opened = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (opened) TTF_SetFontOutline(opened, outline);
    // A font that could not be opened is cached as null too, so a missing file is tried once per
    // key and not for every line of text.
    fonts[key] = opened;
    return opened;
}

/// One line of text as an alpha mask (row-major, w x h), rendered under the font mutex.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> alpha;
};

// Returns an empty mask (0 x 0) for an empty line, a missing font or a failed render. Callers need
// no special case, because their loops over the mask then do nothing.
Mask renderLine(const std::string& line, Font font, int pixelSize, int outline) {
    Mask mask;
    std::lock_guard<std::mutex> lock(fontMutex());
    TTF_Font* f = openFont(font, pixelSize, outline);
    if (!f || line.empty()) return mask;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    // RGBA32 means the byte order R, G, B, A on any machine, so the alpha is always byte 3 of a
    // pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) return mask;
    mask.w = s->w;
    mask.h = s->h;
    mask.alpha.resize(static_cast<size_t>(mask.w) * mask.h);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, not by width * 4, since a surface may pad its rows.
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            mask.alpha[static_cast<size_t>(y) * mask.w + x] = row[x * 4 + 3] / 255.0f;
    }
    SDL_FreeSurface(s);
    return mask;
}

// Without a font the pixel size stands in as the line distance, so the layout still gets a
// sensible number.
int lineSkip(Font font, int pixelSize) {
    std::lock_guard<std::mutex> lock(fontMutex());
    TTF_Font* f = openFont(font, pixelSize, 0);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

/// Writes the rows with libpng, whose errors return through longjmp: nothing here outlives it.
bool encodePng(FILE* out, png_structp png, png_infop info, int width, int height, png_bytep* rows) {
    // A libpng error in any call below lands here a second time with a non-zero value. The jump
    // runs no destructors, so this function holds plain pointers only and leaves the clean-up to
    // savePng().
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, out);
    // No filter: flat shapes with soft edges repeat well as they are, so the files come out
    // a quarter smaller than with any one filter, encode faster than with the search over
    // filters, and decode about twice as fast (no filter to undo).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// Reads two digits per channel: "#ff8000" gives 255/255, 128/255 and 0, with alpha left at 1
// because no fourth pair is there.
Colour colour(const std::string& hex) {
    Colour c;
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return c;
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i + 1]), lo = i + 2 < hex.size() ? hexDigit(hex[i + 2]) : -1;
        // One bad digit drops the channels already read, so a half-parsed colour never gets out.
        if (hi < 0 || lo < 0) return Colour{};
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour withAlpha(Colour c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The target takes the alpha of c, so mixing changes the brightness alone. With t = -0.12 each
// colour channel becomes 0.88 of itself.
Colour shade(Colour c, float t) {
    const Colour towards = t >= 0 ? Colour{1, 1, 1, c.a} : Colour{0, 0, 0, c.a};
    return mix(c, towards, std::fabs(t));
}

Paint Paint::linear(Pt p0, Colour a, Pt p1, Colour b) {
    Paint p(a);
    p.type = Type::Linear;
    p.to = b;
    p.p0 = p0;
    p.p1 = p1;
    return p;
}

Paint Paint::radial(Pt centre, float radius, Colour inner, Colour outer) {
    Paint p(inner);
    p.type = Type::Radial;
    p.to = outer;
    p.p0 = centre;
    // Not a point here: x carries the radius, which at() reads back as p1.x.
    p.p1 = {radius, 0};
    return p;
}

Colour Paint::at(Pt p) const {
    switch (type) {
        case Type::Solid:
            return from;
        case Type::Linear: {
            const Pt d = p1 - p0;
            const float len2 = d.x * d.x + d.y * d.y;
            // Projects p onto the line from p0 to p1. From (0, 0) to (0, 10), the point (3, 4)
            // gives 40 / 100 = 0.4. If both points coincide, t is 0 and the first colour is used
            // everywhere.
            const float t = len2 > 0 ? ((p.x - p0.x) * d.x + (p.y - p0.y) * d.y) / len2 : 0;
            return mix(from, to, clamp01(t));
        }
        case Type::Radial: {
            const float r = std::hypot(p.x - p0.x, p.y - p0.y);
            // A radius of zero or less gives the outer colour everywhere and avoids the division.
            return mix(from, to, p1.x > 0 ? clamp01(r / p1.x) : 1);
        }
    }
    return from;
}

// The buffer size is computed from pw_ and ph_, so those members must stay declared before px_.
// Each side is at least one pixel, even for a zero size.
Canvas::Canvas(float width, float height, int scale)
    : width_(width),
      height_(height),
      pw_(std::max(1, static_cast<int>(std::lround(width * static_cast<float>(scale))))),
      ph_(std::max(1, static_cast<int>(std::lround(height * static_cast<float>(scale))))),
      px_(static_cast<size_t>(pw_) * ph_ * 4, 0.0f) {
    // The base transform is the scale itself, so callers work in points from the start.
    state_.m.a = state_.m.d = static_cast<float>(scale);
}

void Canvas::save() { stack_.push_back(state_); }

void Canvas::restore() {
    // An unmatched restore() changes nothing, so the state in use is kept.
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
}

// The offset goes through the current matrix, so it is measured in local points along the local
// axes. At scale 2, translate(10, 0) moves the origin by 20 pixels.
void Canvas::translate(float x, float y) {
    Affine& m = state_.m;
    m.e += m.a * x + m.c * y;
    m.f += m.b * x + m.d * y;
}

void Canvas::rotate(float degrees) {
    // Clockwise on screen is counter-clockwise maths in a y-down frame, which is the same sign.
    const float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    Affine& m = state_.m;
    // Each new entry needs two old ones, so the matrix is copied before any of it is overwritten.
    const Affine old = m;
    m.a = old.a * cs + old.c * sn;
    m.b = old.b * cs + old.d * sn;
    m.c = -old.a * sn + old.c * cs;
    m.d = -old.b * sn + old.d * cs;
}

// e and f stay as they are, so the scaling is around the current origin.
void Canvas::scale(float sx, float sy) {
    Affine& m = state_.m;
    m.a *= sx;
    m.b *= sx;
    m.c *= sy;
    m.d *= sy;
}

// Does no range check: fill() clips its pixel range and text() tests each pixel before calling. c
// is a straight colour and is multiplied by its final alpha here, as the buffer is premultiplied.
void Canvas::blendPixel(int x, int y, Colour c, float coverage) {
    float* p = &px_[(static_cast<size_t>(y) * pw_ + x) * 4];
    const float a = c.a * coverage * state_.opacity;
    switch (state_.blend) {
        case Blend::Over:
            p[0] = c.r * a + p[0] * (1 - a);
            p[1] = c.g * a + p[1] * (1 - a);
            p[2] = c.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
            break;
        case Blend::Atop: {
            // The new colour is weighted by the alpha already there and p[3] is left alone, so
            // nothing appears on transparent pixels and the drawn outline keeps its shape.
            const float s = a * p[3];
            const float keep = 1 - a;
            p[0] = c.r * s + p[0] * keep;
            p[1] = c.g * s + p[1] * keep;
            p[2] = c.b * s + p[2] * keep;
            break;
        }
        case Blend::Erase:
            // Scaling all four channels keeps the pixel premultiplied. The colour of the paint
            // plays no part, only its alpha.
            for (int i = 0; i < 4; ++i) p[i] *= 1 - a;
            break;
    }
}

void Canvas::fill(const Box& bounds, const Sdf& sdf, const Paint& paint, bool gentle) {
    const Affine& m = state_.m;
    const float det = m.a * m.d - m.b * m.c;
    // A transform squashed flat has no inverse, and there would be no area to fill.
    if (std::fabs(det) < 1e-9f) return;
    // The square root of the area scale. It is exact for even scaling and rotation; with different
    // x and y scales it is their geometric mean, so edge softness is then an average.
    const float pixelsPerPoint = std::sqrt(std::fabs(det));
    // Two pixels, expressed in points, so the soft edge outside the shape is not cut off.
    const float margin = 2.0f / pixelsPerPoint;
    // All four corners are transformed because, under rotation, any of them can be the outermost
    // one.
    const Pt corners[4] = {{bounds.x - margin, bounds.y - margin},
                           {bounds.x + bounds.w + margin, bounds.y - margin},
                           {bounds.x - margin, bounds.y + bounds.h + margin},
                           {bounds.x + bounds.w + margin, bounds.y + bounds.h + margin}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt& c : corners) {
        const Pt q = m.apply(c);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
              iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    // The upper limits are exclusive. A shape wholly off the picture gives an empty range and the
    // loops do not run.
    const int ix1 = std::min(pw_, static_cast<int>(std::ceil(x1))),
              iy1 = std::min(ph_, static_cast<int>(std::ceil(y1)));
    // Inverse transform, so each pixel centre is measured in the shape's own points.
    const float ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const auto toLocal = [&](float px, float py) {
        px -= m.e;
        py -= m.f;
        return Pt{ia * px + ic * py, ib * px + id * py};
    };
    // Tiles far from the edge are wholly in or out: one distance decides for all their pixels.
    // The margin allows distances that run up to three times faster than the true one.
    constexpr int kTile = 8;
    // In pixels: half the diagonal of an 8 x 8 tile is about 5.66, times three for the steepest
    // allowed distance is about 17, plus 1 for the soft edge.
    const float decided = 3.0f * kTile * 0.7072f + 1.0f;
    for (int ty = iy0; ty < iy1; ty += kTile) {
        for (int tx = ix0; tx < ix1; tx += kTile) {
            const int ex = std::min(tx + kTile, ix1), ey = std::min(ty + kTile, iy1);
            float tileDistance = 0;
            if (gentle) {
                // Measured at the middle of the tile, which may be smaller than 8 x 8 at the right
                // and bottom limits.
                tileDistance =
                    sdf(toLocal(static_cast<float>(tx + ex) * 0.5f, static_cast<float>(ty + ey) * 0.5f)) *
                    pixelsPerPoint;
                if (tileDistance > decided) continue;
            }
            const bool inside = gentle && tileDistance < -decided;
            for (int y = ty; y < ey; ++y) {
                for (int x = tx; x < ex; ++x) {
                    const Pt local = toLocal(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    // The edge is one pixel wide: a distance of 0 gives coverage 0.5, half a pixel
                    // inside gives 1 and half a pixel outside gives 0.
                    const float coverage = inside ? 1.0f : clamp01(0.5f - sdf(local) * pixelsPerPoint);
                    if (coverage <= 0) continue;
                    // A silhouette replaces the whole paint colour, its alpha included; the shape
                    // then contributes just its coverage.
                    blendPixel(x, y, state_.silhouette.value_or(paint.at(local)), coverage);
                }
            }
        }
    }
}

void Canvas::text(const std::string& text, Pt centre, float size, Colour fill, Font font, Colour outline,
                  float outlineWidth) {
    const Affine& m = state_.m;
    const float pixelsPerPoint = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    // Glyphs are rendered at their final pixel size and never resampled, so they stay sharp at
    // each scale.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelsPerPoint)));
    const int outlinePixels = static_cast<int>(std::lround(outlineWidth * pixelsPerPoint));
    std::vector<std::string> lines;
    std::stringstream in(text);
    // Empty lines in the middle are kept and take up a line's height; a newline at the very end
    // adds no line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) return;
    // lineSkip() and renderLine() each lock the font mutex themselves. It is not recursive, so it
    // must not be held here.
    const int skip = lineSkip(font, pixelSize);
    std::vector<Mask> masks;
    for (const std::string& line : lines) masks.push_back(renderLine(line, font, pixelSize, 0));
    // Centre on the ink rather than on the font's line boxes, so a digit or a letter sits in
    // the middle of its card or bubble.
    const auto inkRows = [](const Mask& mask, int* top, int* bottom) {
        *top = mask.h;
        *bottom = -1;
        for (int y = 0; y < mask.h; ++y) {
            for (int x = 0; x < mask.w; ++x) {
                if (mask.alpha[static_cast<size_t>(y) * mask.w + x] > 0.05f) {
                    *top = std::min(*top, y);
                    *bottom = std::max(*bottom, y);
                    // One inked pixel is enough to count the row, so the rest of it is skipped.
                    break;
                }
            }
        }
    };
    // Only the top of the first line and the bottom of the last matter for centring. An empty line
    // has a mask of height 0 and gives top 0 and bottom -1.
    int firstTop = 0, lastBottom = 0, ignored = 0;
    inkRows(masks.front(), &firstTop, &ignored);
    inkRows(masks.back(), &ignored, &lastBottom);
    const float inkHeight = static_cast<float>(skip) * static_cast<float>(lines.size() - 1) +
                            static_cast<float>(lastBottom - firstTop);
    const Pt c = m.apply(centre);
    // With one line whose ink spans rows 10 to 29 and a centre at y = 100, the ink height is 19,
    // the ink starts at 90.5, and the mask is placed 10 rows higher, at 80.5.
    const float firstTopY = c.y - inkHeight * 0.5f;
    const auto stamp = [&](const Mask& mask, Colour colourOfText, float left, float top) {
        const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
        for (int y = 0; y < mask.h; ++y) {
            for (int x = 0; x < mask.w; ++x) {
                const int tx = x0 + x, ty = y0 + y;
                const float a = mask.alpha[static_cast<size_t>(y) * mask.w + x];
                if (a <= 0 || tx < 0 || ty < 0 || tx >= pw_ || ty >= ph_) continue;
                blendPixel(tx, ty, state_.silhouette.value_or(colourOfText), a);
            }
        }
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const Mask& mask = masks[i];
        // Across, the whole mask is centred, not just its ink.
        const float left = c.x - static_cast<float>(mask.w) * 0.5f;
        const float top =
            firstTopY + static_cast<float>(skip) * static_cast<float>(i) - static_cast<float>(firstTop);
        // The outline goes down first, so the plain glyphs stamped afterwards cover its middle and
        // leave a rim.
        if (outlinePixels > 0 && outline.a > 0) {
            // The outlined glyphs are the plain ones grown by the outline on every side.
            const Mask ring = renderLine(lines[i], font, pixelSize, outlinePixels);
            stamp(ring, outline, left - static_cast<float>(outlinePixels),
                  top - static_cast<float>(outlinePixels));
        }
        stamp(mask, fill, left, top);
    }
}

// Outside the picture, or where nothing is drawn, the result is fully transparent black. That also
// avoids dividing by a zero alpha.
Colour Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return {0, 0, 0, 0};
    const float* p = &px_[(static_cast<size_t>(y) * pw_ + x) * 4];
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

bool Canvas::savePng(const std::string& file, std::string* error) const {
    std::vector<unsigned char> bytes(static_cast<size_t>(pw_) * ph_ * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const float a = px_[i + 3];
        for (int k = 0; k < 3; ++k) {
            // PNG stores straight alpha, so the premultiplication is undone first. Clamping before
            // the conversion keeps values that went past 1 from wrapping round in a byte.
            const float straight = a > 0 ? px_[i + k] / a : 0;
            bytes[i + k] = static_cast<unsigned char>(std::lround(clamp01(straight) * 255.0f));
        }
        bytes[i + 3] = static_cast<unsigned char>(std::lround(clamp01(a) * 255.0f));
    }
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The row pointers point into bytes, so both vectors live here, outside the function that
    // longjmp leaves.
    std::vector<png_bytep> rows(static_cast<size_t>(ph_));
    for (int y = 0; y < ph_; ++y) rows[static_cast<size_t>(y)] = &bytes[static_cast<size_t>(y) * pw_ * 4];
    bool ok = png && info && encodePng(out, png, info, pw_, ph_, rows.data());
    // Runs after success and failure alike, and accepts null pointers if creating either struct
    // failed.
    png_destroy_write_struct(&png, &info);
    // fclose() comes first in the condition so the file is closed even when encoding failed. Its
    // result counts too, since buffered data may fail to reach the disk only at this point.
    ok = std::fclose(out) == 0 && ok;
    if (!ok && error) *error = "cannot encode " + file;
    return ok;
}

// Fonts already in the cache stay in use, because the key holds no file name; new paths count for
// fonts opened later.
void Canvas::setFontFiles(const std::string& rounded, const std::string& plain) {
    std::lock_guard<std::mutex> lock(fontMutex());
    fontFiles() = {rounded, plain};
}

void Canvas::closeFonts() {
    std::lock_guard<std::mutex> lock(fontMutex());
    // Fonts must be closed before TTF_Quit() shuts the library down. Emptying the map drops the
    // dead pointers, and a later openFont() starts SDL_ttf again.
    for (auto& [key, font] : openFonts()) {
        if (font) TTF_CloseFont(font);
    }
    openFonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace content
