/*
 * Builds pictures from signed distance functions. The sd functions measure how far a point is from
 * a shape, negative inside, and the drawing functions wrap them in a lambda with a bounding box
 * and hand both to Canvas::fill(). Larger motifs such as faces, clouds and tree tops are layered
 * from those simple shapes, so the order of calls decides what lies on top. Transform, blend and
 * opacity come from the canvas and are not changed here. The random generator and hash at the end
 * are deterministic, so equal seeds give equal results.
 */
#include "content/generator/Draw.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

constexpr float kPi = 3.14159265f;

float length(Pt p) { return std::sqrt(p.x * p.x + p.y * p.y); }
float dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }

// Grows the box by pad on every side, to hold the thickness of a stroke around the points.
Box boundsOf(const std::vector<Pt>& points, float pad) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

// 0 degrees is to the right and, as y points down, 90 is below: angles run clockwise on screen.
Pt onCircle(Pt c, float r, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

}  // namespace

float sdCircle(Pt p, Pt c, float r) { return length(p - c) - r; }

float sdEllipse(Pt p, Pt c, float rx, float ry) {
    // A first-order estimate: exact on the axes, close enough elsewhere for edges.
    const Pt q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    const float k0 = length(q);
    const float k1 = length(Pt{q.x / rx, q.y / ry});
    // At the exact centre both lengths are zero, so the distance to the nearest side is returned
    // in place of 0 / 0.
    if (k1 <= 0) return -std::min(rx, ry);
    // With rx = 10, a point 12 to the right of the centre has k0 = 1.2 and k1 = 0.12, which gives
    // 1.2 * 0.2 / 0.12 = 2.
    return k0 * (k0 - 1.0f) / k1;
}

float sdBox(Pt p, Box b, float radius) {
    // Capped at half the shorter side, so a large radius gives a pill: a 10 x 4 box with radius 5
    // uses 2.
    radius = std::min(radius, std::min(b.w, b.h) * 0.5f);
    const Pt centre{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
    const Pt q{std::fabs(p.x - centre.x) - b.w * 0.5f + radius,
               std::fabs(p.y - centre.y) - b.h * 0.5f + radius};
    const Pt outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // The first term counts outside the inner box and the second inside it; one of them is always
    // zero. Subtracting the radius then grows the box back with round corners.
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float sdSegment(Pt p, Pt a, Pt b, float width) {
    const Pt pa = p - a, ba = b - a;
    const float len2 = dot(ba, ba);
    // Clamping to the ends of the segment is what gives round caps. A segment of zero length
    // becomes a dot.
    const float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0;
    return length(pa - ba * h) - width * 0.5f;
}

float sdPolygon(Pt p, const std::vector<Pt>& v) {
    // Fewer than three points enclose nothing; the huge distance makes fill() draw nothing.
    if (v.size() < 3) return 1e9f;
    // d holds the squared distance until the end, so one square root is enough.
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Pt e = v[j] - v[i], w = p - v[i];
        // The lower limit on the divisor keeps repeated points, whose edge has no length, from
        // dividing by zero.
        const float h = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-12f), 0.0f, 1.0f);
        const Pt b = w - e * h;
        d = std::min(d, dot(b, b));
        // Tests whether the edge crosses the horizontal line through p on one particular side.
        // Using >= at one end and < at the other counts a shared corner once. Each crossing flips
        // the sign, so the points may run in either direction and overlapping parts alternate
        // between in and out.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float sdArc(Pt p, Pt c, float r, float width, float from, float to) {
    const Pt q = p - c;
    // atan2 gives -180 to 180, so the angle is shifted into the turn that starts at from. For an
    // arc from 200 to 340, a point straight above has -90, which becomes 270 and lies on the arc.
    float angle = std::atan2(q.y, q.x) * 180.0f / kPi;
    while (angle < from) angle += 360;
    while (angle >= from + 360) angle -= 360;
    if (angle <= to) return std::fabs(length(q) - r) - width * 0.5f;
    // Beyond the arc's span the nearer end point counts, which gives the stroke round ends.
    const float dEnd = length(p - onCircle(c, r, to)), dStart = length(p - onCircle(c, r, from));
    return std::min(dEnd, dStart) - width * 0.5f;
}

// The box fits the circle exactly; fill() adds its own margin for the soft edge.
void disc(Canvas& c, Pt centre, float r, const Paint& paint) {
    c.fill(
        {centre.x - r, centre.y - r, 2 * r, 2 * r}, [=](Pt p) { return sdCircle(p, centre, r); }, paint);
}

void ellipse(Canvas& c, Pt centre, float rx, float ry, const Paint& paint) {
    c.fill(
        {centre.x - rx, centre.y - ry, 2 * rx, 2 * ry}, [=](Pt p) { return sdEllipse(p, centre, rx, ry); },
        paint);
}

void box(Canvas& c, Box b, float radius, const Paint& paint) {
    c.fill(
        b, [=](Pt p) { return sdBox(p, b, radius); }, paint);
}

// r is the middle of the stroke, which reaches half the width to each side.
void ring(Canvas& c, Pt centre, float r, float width, const Paint& paint) {
    const float o = r + width;
    c.fill(
        {centre.x - o, centre.y - o, 2 * o, 2 * o},
        [=](Pt p) { return std::fabs(length(p - centre) - r) - width * 0.5f; }, paint);
}

void line(Canvas& c, Pt a, Pt b, float width, const Paint& paint) {
    c.fill(
        boundsOf({a, b}, width), [=](Pt p) { return sdSegment(p, a, b, width); }, paint);
}

// The nearest segment decides, so all segments form one shape and a translucent paint does not
// darken at the joints. The points are captured by reference, which works because fill() calls the
// function only before it returns.
void polyline(Canvas& c, const std::vector<Pt>& points, float width, const Paint& paint) {
    if (points.size() < 2) return;
    c.fill(
        boundsOf(points, width),
        [&](Pt p) {
            float d = 1e9f;
            for (size_t i = 1; i < points.size(); ++i)
                d = std::min(d, sdSegment(p, points[i - 1], points[i], width));
            return d;
        },
        paint);
}

void polygon(Canvas& c, const std::vector<Pt>& points, const Paint& paint) {
    c.fill(
        boundsOf(points, 1), [&](Pt p) { return sdPolygon(p, points); }, paint);
}

void arc(Canvas& c, Pt centre, float r, float width, float from, float to, const Paint& paint) {
    const float o = r + width;
    c.fill(
        {centre.x - o, centre.y - o, 2 * o, 2 * o},
        [=](Pt p) { return sdArc(p, centre, r, width, from, to); }, paint);
}

// Gives 2 * n points, tips and notches in turn, with the first tip straight up at rotation 0. For
// n = 5 they are 36 degrees apart.
std::vector<Pt> starPoints(Pt centre, float outer, float inner, int n, float rotation) {
    std::vector<Pt> points;
    for (int i = 0; i < 2 * n; ++i) {
        const float angle = rotation - 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(n);
        points.push_back(onCircle(centre, i % 2 == 0 ? outer : inner, angle));
    }
    return points;
}

void star(Canvas& c, Pt centre, float outer, float inner, int n, float rotation, const Paint& paint) {
    // Shrink and grow back, which rounds the tips a little.
    const float round = outer * 0.08f;
    // With outer = 100 the tips are placed at 92 and the lambda grows the shape by 8, so they end
    // at 100 again but rounded.
    const std::vector<Pt> points = starPoints(centre, outer - round, inner - round * 0.5f, n, rotation);
    c.fill(
        boundsOf(points, round + 1), [&, round](Pt p) { return sdPolygon(p, points) - round; }, paint);
}

// Starts at the top and runs clockwise on screen. The first point is not repeated at the end.
std::vector<Pt> ellipsePoints(Pt centre, float rx, float ry, int n) {
    std::vector<Pt> points;
    for (int i = 0; i < n; ++i) {
        const float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

void outlined(Canvas& c, Box bounds, const Sdf& sdf, const Paint& fill, Colour lineColour, float width) {
    if (lineColour.a <= 0 || width <= 0) {
        c.fill(bounds, sdf, fill);
        return;
    }
    // The line colour fills the whole shape and the fill covers all that lies deeper than width.
    // The outline therefore grows inwards and the outer size stays the same. With width 3, a point
    // at -2 keeps the line colour and one at -5 gets the fill. A translucent fill lets the line
    // colour show through.
    c.fill(bounds, sdf, lineColour);
    c.fill(
        bounds, [&](Pt p) { return sdf(p) + width; }, fill);
}

void face(Canvas& c, Pt centre, float size, Mood mood, Colour ink) {
    // All measures follow size: at 100 the eyes sit 20 to each side of the centre and 8 above it.
    const float eyeX = size * 0.2f, eyeY = -size * 0.08f, eyeR = size * 0.075f, lineW = size * 0.05f;
    for (float side : {-1.0f, 1.0f}) {
        const Pt eye{centre.x + side * eyeX, centre.y + eyeY};
        // A wink closes the eye on the right of the picture.
        const bool closed = mood == Mood::Sleep || (mood == Mood::Wink && side > 0) || mood == Mood::Grin;
        if (closed) {
            // Sleeping eyes hang down, grinning ones curve up.
            if (mood == Mood::Grin)
                arc(c, {eye.x, eye.y + eyeR * 0.6f}, eyeR, lineW, 200, 340, ink);
            else
                arc(c, {eye.x, eye.y - eyeR * 0.4f}, eyeR, lineW, 20, 160, ink);
        } else {
            ellipse(c, eye, eyeR, eyeR * 1.25f, ink);
            // The highlight is up and to the left in both eyes, not mirrored, as if lit from one
            // side.
            disc(c, {eye.x - eyeR * 0.3f, eye.y - eyeR * 0.45f}, eyeR * 0.35f, Colour{1, 1, 1, 1});
        }
    }
    const Pt mouth{centre.x, centre.y + size * 0.12f};
    switch (mood) {
        case Mood::Smile:
        case Mood::Wink:
            arc(c, {mouth.x, mouth.y - size * 0.06f}, size * 0.17f, lineW, 25, 155, ink);
            break;
        case Mood::Grin:
            // The larger of two distances keeps only what is inside both shapes: a disc, and
            // everything below mouth.y. That leaves an open mouth with a straight upper edge.
            c.fill(
                {mouth.x - size * 0.2f, mouth.y - size * 0.05f, size * 0.4f, size * 0.25f},
                [=](Pt p) {
                    return std::max(sdCircle(p, {mouth.x, mouth.y - size * 0.06f}, size * 0.19f),
                                    mouth.y - p.y);
                },
                ink);
            break;
        case Mood::Talk:
        case Mood::Wow:
            // Wow is taller than wide (0.08 by 0.1 of size), Talk wider than tall (0.11 by 0.08).
            ellipse(c, {mouth.x, mouth.y + size * 0.03f}, size * (mood == Mood::Wow ? 0.08f : 0.11f),
                    size * (mood == Mood::Wow ? 0.1f : 0.08f), ink);
            // Drawn after the mouth and small enough to stay inside it for both moods.
            ellipse(c, {mouth.x, mouth.y + size * 0.07f}, size * 0.06f, size * 0.03f,
                    Colour{0.95f, 0.4f, 0.45f, 1});
            break;
        case Mood::Sleep:
            arc(c, {mouth.x, mouth.y - size * 0.02f}, size * 0.08f, lineW, 30, 150, ink);
            break;
    }
}

void cheeks(Canvas& c, Pt centre, float size, Colour blush) {
    for (float side : {-1.0f, 1.0f}) {
        ellipse(c, {centre.x + side * size * 0.32f, centre.y + size * 0.08f}, size * 0.08f, size * 0.055f,
                blush);
    }
}

void cloud(Canvas& c, Box b, Colour fill, Colour lineColour) {
    // Five puffs on a flat base; drawn as one shape so an outline goes round the whole.
    const float h = b.h, w = b.w;
    const Pt puffs[] = {{b.x + w * 0.22f, b.y + h * 0.62f},
                        {b.x + w * 0.4f, b.y + h * 0.4f},
                        {b.x + w * 0.62f, b.y + h * 0.36f},
                        {b.x + w * 0.8f, b.y + h * 0.6f},
                        {b.x + w * 0.5f, b.y + h * 0.64f}};
    // The side puffs stay within b only if it is at least 1.4 times as wide as high: the right one
    // needs 0.28 h to fit in 0.2 w. What lies outside the bounds is not reliably drawn.
    const float radii[] = {h * 0.3f, h * 0.34f, h * 0.36f, h * 0.28f, h * 0.32f};
    const Sdf shape = [=](Pt p) {
        float d = sdBox(p, {b.x + w * 0.12f, b.y + h * 0.5f, w * 0.76f, h * 0.42f}, h * 0.21f);
        for (int i = 0; i < 5; ++i) d = std::min(d, sdCircle(p, puffs[i], radii[i]));
        return d;
    };
    // At least 2 points, so small clouds keep a visible outline; above a height of about 57 it
    // grows with the cloud.
    const float lw = std::max(2.0f, h * 0.035f);
    outlined(c, b, shape, Paint::linear({0, b.y + h * 0.3f}, fill, {0, b.y + h}, shade(fill, -0.12f)),
             lineColour, lw);
}

void glow(Canvas& c, Pt centre, float r, Colour inner) {
    // Fades to the same colour with alpha 0, not to transparent black, so the rim does not turn
    // dark.
    disc(c, centre, r, Paint::radial(centre, r, inner, withAlpha(inner, 0)));
}

void rays(Canvas& c, Pt centre, float inner, float outer, int n, float rotation, const Paint& paint) {
    for (int i = 0; i < n; ++i) {
        const float a = rotation - 90.0f + 360.0f * static_cast<float>(i) / static_cast<float>(n);
        // Half the width of a ray at its base. For n = 12 the rays are 30 degrees apart and each
        // spans 16.5, which leaves gaps between them.
        const float spread = 180.0f / static_cast<float>(n) * 0.55f;
        const std::vector<Pt> tri = {onCircle(centre, inner, a - spread), onCircle(centre, outer, a),
                                     onCircle(centre, inner, a + spread)};
        polygon(c, tri, paint);
    }
}

void canopy(Canvas& c, Pt centre, float rx, float ry, Colour leaves, uint32_t seed) {
    Rng rng(seed);
    // A darker ellipse underneath shows as shade between the clumps of leaves.
    ellipse(c, centre, rx * 0.92f, ry * 0.9f, shade(leaves, -0.15f));
    for (int i = 0; i < 14; ++i) {
        // The square root spreads the clumps evenly over the area; without it they would crowd at
        // the centre. Angle, distance and radius are drawn in this order, and changing it would
        // change the canopy of every seed.
        const float a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next()) * 0.72f;
        const Pt p{centre.x + std::cos(a) * rx * d, centre.y + std::sin(a) * ry * d};
        const float r = std::min(rx, ry) * rng.range(0.3f, 0.45f);
        // The light centre is shifted up and to the left of each clump, which makes it look round.
        disc(c, p, r,
             Paint::radial({p.x - r * 0.3f, p.y - r * 0.4f}, r * 1.3f, shade(leaves, 0.15f), leaves));
    }
}

float Rng::next() {
    // state_ only moves on by a fixed step; the mixing works on the copy z.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but
    // never reaching 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

uint64_t hash64(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    // Reading bytes as unsigned gives the same hash for non-ASCII text whether plain char is
    // signed or not. Empty text returns the seed itself.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace content
