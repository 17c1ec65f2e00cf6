// Basic shapes on a canvas, in design points (origin top left, y down), and the small
// drawings that many pictures share (faces, clouds, stars, glows, rays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/generator/Canvas.h"

namespace content {

// Signed distances (negative inside), for shapes made of several parts.
float sdCircle(Pt p, Pt c, float r);
float sdEllipse(Pt p, Pt c, float rx, float ry);
float sdBox(Pt p, Box b, float radius);
float sdSegment(Pt p, Pt a, Pt b, float width);
float sdPolygon(Pt p, const std::vector<Pt>& points);
/// An arc of a circle, `width` thick, from `from` to `to` degrees (0 = right, clockwise).
float sdArc(Pt p, Pt c, float r, float width, float from, float to);

void disc(Canvas& c, Pt centre, float r, const Paint& paint);
void ellipse(Canvas& c, Pt centre, float rx, float ry, const Paint& paint);
/// A box from its top-left corner, with rounded corners of `radius`.
void box(Canvas& c, Box b, float radius, const Paint& paint);
void ring(Canvas& c, Pt centre, float r, float width, const Paint& paint);
/// A thick line with round ends.
void line(Canvas& c, Pt a, Pt b, float width, const Paint& paint);
/// Thick lines through all points, with round joints.
void polyline(Canvas& c, const std::vector<Pt>& points, float width, const Paint& paint);
void polygon(Canvas& c, const std::vector<Pt>& points, const Paint& paint);
void arc(Canvas& c, Pt centre, float r, float width, float from, float to, const Paint& paint);
/// The points of a star with `n` tips, the first tip `rotation` degrees clockwise from up.
std::vector<Pt> starPoints(Pt centre, float outer, float inner, int n, float rotation);
/// A star with slightly rounded tips.
void star(Canvas& c, Pt centre, float outer, float inner, int n, float rotation, const Paint& paint);
/// Points around an ellipse, starting at the top, clockwise.
std::vector<Pt> ellipsePoints(Pt centre, float rx, float ry, int n);

/// A fill with an outline of `line` colour `width` points wide just inside its edge.
void outlined(Canvas& c, Box bounds, const Sdf& sdf, const Paint& fill, Colour line, float width);

// Shared drawings.
enum class Mood { Smile, Talk, Sleep, Wow, Wink, Grin };
/// Two eyes and a mouth for a face of size `size` centred at `centre`.
void face(Canvas& c, Pt centre, float size, Mood mood, Colour ink = {0.23f, 0.14f, 0.1f, 1});
/// Rosy cheeks for a face.
void cheeks(Canvas& c, Pt centre, float size, Colour blush = {1, 0.45f, 0.5f, 0.45f});
/// A puffy cloud filling most of `b`, with a soft underside.
void cloud(Canvas& c, Box b, Colour fill, Colour line = {0, 0, 0, 0});
/// A soft round glow fading to transparent at radius `r`.
void glow(Canvas& c, Pt centre, float r, Colour inner);
/// `n` rays around a centre, tapering out from `inner` to `outer`.
void rays(Canvas& c, Pt centre, float inner, float outer, int n, float rotation, const Paint& paint);
/// A tree canopy of overlapping discs over the ellipse (centre, rx, ry).
void canopy(Canvas& c, Pt centre, float rx, float ry, Colour leaves, uint32_t seed);

/// A small deterministic random source (splitmix64).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    /// Uniform in [0, 1).
    float next();
    /// Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint64_t state_;
};

/// 64-bit FNV-1a of `text`.
uint64_t hash64(const std::string& text, uint64_t seed = 14695981039346656037ull);

}  // namespace content
