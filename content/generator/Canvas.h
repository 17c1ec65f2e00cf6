// A picture being drawn: premultiplied float RGBA pixels, drawn in design points (origin top
// left, y down) with a transform stack. Shapes are signed distance functions, so every edge is
// anti-aliased at any scale: the same drawing gives the 1x and the 2x picture.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;  // straight, 0..1
};

/// "#rrggbb" or "#rrggbbaa"; opaque black for anything else.
Colour colour(const std::string& hex);
/// a + (b - a) * t, channel by channel.
Colour mix(Colour a, Colour b, float t);
Colour withAlpha(Colour c, float alpha);
/// Towards white (t > 0) or black (t < 0) by |t|.
Colour shade(Colour c, float t);

struct Pt {
    float x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, float k) { return {a.x * k, a.y * k}; }

struct Box {
    float x = 0, y = 0, w = 0, h = 0;  // design points
};

/// What a shape is filled with: one colour, or a gradient between two points (linear) or
/// from a centre out to a radius (radial), in the shape's local points.
struct Paint {
    enum class Type { Solid, Linear, Radial };
    Type type = Type::Solid;
    Colour from, to;
    Pt p0, p1;                           // linear: from p0 to p1; radial: centre p0, radius p1.x
    Paint(Colour c) : from(c), to(c) {}  // NOLINT: a colour is a paint
    static Paint linear(Pt p0, Colour a, Pt p1, Colour b);
    static Paint radial(Pt centre, float radius, Colour inner, Colour outer);
    Colour at(Pt p) const;
};

enum class Blend {
    Over,   // paint over what is there
    Atop,   // paint only where something is already drawn
    Erase,  // take away what is there
};

enum class Font { Rounded, Plain };

/// Signed distance in local points from a point to a shape: negative inside.
using Sdf = std::function<float(Pt)>;

class Canvas {
public:
    /// A transparent picture of `width` x `height` design points at `scale` pixels per point.
    Canvas(float width, float height, int scale);

    float width() const { return width_; }
    float height() const { return height_; }
    int pixelWidth() const { return pw_; }
    int pixelHeight() const { return ph_; }

    /// Pushes the transform, blend, opacity and silhouette; restore() pops them.
    void save();
    void restore();
    void translate(float x, float y);
    /// Turns what follows by `degrees` clockwise around the current origin.
    void rotate(float degrees);
    void scale(float sx, float sy);
    void setBlend(Blend blend) { state_.blend = blend; }
    /// Multiplies the alpha of everything drawn after it (0..1).
    void setOpacity(float opacity) { state_.opacity = opacity; }
    /// Draws everything after it in one colour (a shadow of the shapes), keeping their alpha.
    void setSilhouette(std::optional<Colour> c) { state_.silhouette = c; }

    /// Fills where `sdf` is negative; `bounds` (local points) must hold the whole shape.
    /// `gentle`: the distance grows at most three times as fast as the true distance, which
    /// lets whole tiles be decided at once; pass false for shapes with steeper distances.
    void fill(const Box& bounds, const Sdf& sdf, const Paint& paint, bool gentle = true);
    /// Writes `text` centred at `centre` (local points; only the transform's offset and scale
    /// apply), `size` points high, with an optional outline `outlineWidth` points wide.
    void text(const std::string& text, Pt centre, float size, Colour fill, Font font = Font::Rounded,
              Colour outline = {0, 0, 0, 0}, float outlineWidth = 0);

    /// The straight (not premultiplied) colour of one pixel.
    Colour pixel(int x, int y) const;
    /// Writes the picture as an 8-bit RGBA PNG; false (and the reason in `error`) on failure.
    bool savePng(const std::string& file, std::string* error) const;

    /// The font files for text; set once before drawing starts.
    static void setFontFiles(const std::string& rounded, const std::string& plain);
    /// Closes the fonts opened for text.
    static void closeFonts();

private:
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
        Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    };
    struct State {
        Affine m;
        Blend blend = Blend::Over;
        float opacity = 1;
        std::optional<Colour> silhouette;
    };

    void blendPixel(int x, int y, Colour c, float coverage);

    float width_, height_;
    int pw_, ph_;
    std::vector<float> px_;  // premultiplied RGBA, row by row
    State state_;
    std::vector<State> stack_;
};

}  // namespace content
