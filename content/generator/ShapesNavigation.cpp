// Shapes of the title, the two home screens and the more-apps page.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

// Paints pictures that are registered by name: addNavigationShapes fills the table with functions
// that take a canvas and an entry, and the entry gives the size and, for many of them, colours,
// words or a variant. Smaller helpers paint the pieces that several pictures share. Coordinates
// grow rightwards and downwards, and painting runs from back to front, so the order of calls
// decides what covers what. Custom outlines are signed distances, negative inside: std::max of two
// keeps their overlap, and negating one cuts it away. Random scatter is seeded from the entry
// through seedOf.
const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.23f, 0.14f, 0.1f, 1};

void skyGradient(Canvas& c, float w, float h, Colour top, Colour bottom) {
    box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, top, {0, h}, bottom));
}

/// A hill: the part of a big circle that rises above the bottom edge.
void hill(Canvas& c, float cx, float top, float radius, float bottom, Colour fill) {
    // Placing the centre one radius below `top` makes the circle's highest point land exactly on
    // `top`. The fill area then stops at `bottom`, so a radius of 700 shows just a shallow cap and
    // the rest of the circle is not painted.
    const Pt centre{cx, top + radius};
    c.fill(
        {cx - radius, top, 2 * radius, bottom - top}, [=](Pt p) { return sdCircle(p, centre, radius); },
        Paint::linear({0, top}, shade(fill, 0.15f), {0, top + 200}, fill));
}

void toyBlock(Canvas& c, Pt p, float s, Colour fill, const std::string& letter) {
    // `p` is the block's centre. The dark square goes down first and the lighter face covers it
    // with margins of 3 at the top and sides but 7 at the bottom, which gives the block a thicker
    // lower edge.
    box(c, {p.x - s / 2, p.y - s / 2, s, s}, s * 0.15f, shade(fill, -0.25f));
    box(c, {p.x - s / 2 + 3, p.y - s / 2 + 3, s - 6, s - 10}, s * 0.12f, fill);
    c.text(letter, {p.x, p.y - 3}, s * 0.6f, kWhite);
}

void ball(Canvas& c, Pt p, float r) {
    disc(c, p, r, colour("#e53935"));
    // The white band is the overlap of the ball's circle and a horizontal strip reaching 0.22 r
    // above and below the centre. With r = 42 the strip is about 18.5 points high, and the circle
    // trims its ends to the ball's curve.
    c.fill(
        {p.x - r, p.y - r, 2 * r, 2 * r},
        [=](Pt q) { return std::max(sdCircle(q, p, r), std::fabs(q.y - p.y) - r * 0.22f); }, kWhite);
    disc(c, {p.x - r * 0.35f, p.y - r * 0.45f}, r * 0.2f, withAlpha(kWhite, 0.6f));
}

void kite(Canvas& c, Pt p, float s) {
    // The tail hangs from the bottom tip and ends 2.9 s below the centre, so a kite with s = 38
    // needs about 110 points of room under `p`. It is painted before the body, which covers its
    // upper end.
    polyline(c,
             {{p.x, p.y + s},
              {p.x - s * 0.3f, p.y + s * 1.6f},
              {p.x + s * 0.1f, p.y + s * 2.2f},
              {p.x - s * 0.2f, p.y + s * 2.9f}},
             2.5f, kInk);
    polygon(c, {{p.x, p.y - s}, {p.x + s * 0.7f, p.y}, {p.x, p.y + s}, {p.x - s * 0.7f, p.y}},
            colour("#ffca28"));
    // Two opposite quarters of the diamond are painted over the yellow, upper right here and lower
    // left next, so the four panels alternate in colour.
    polygon(c, {{p.x, p.y - s}, {p.x + s * 0.7f, p.y}, {p.x, p.y}}, colour("#ff7043"));
    polygon(c, {{p.x, p.y + s}, {p.x - s * 0.7f, p.y}, {p.x, p.y}}, colour("#ff7043"));
}

/// Big letters in turning colours, each outlined in white.
void rainbowTitle(Canvas& c, const std::string& title, Pt centre, float size) {
    // The list is indexed modulo its length, so an eighth letter starts again with the first
    // colour.
    const std::vector<Colour> colours = {colour("#ff5c5c"), colour("#ffa726"), colour("#ffd23f"),
                                         colour("#66bb6a"), colour("#29b6f6"), colour("#7e57c2"),
                                         colour("#ec407a")};
    // The spacing is a fixed share of the size rather than the measured width of each letter, so
    // wide and narrow letters get the same room.
    const float advance = size * 0.62f;
    // Half of the whole span is taken off the centre, and n letters have n - 1 gaps. Eight letters
    // at size 150 are 93 apart, so the first sits 325.5 to the left of the centre. For an empty
    // title the value goes unused, as the loop does not run.
    const float start = centre.x - advance * static_cast<float>(title.size() - 1) * 0.5f;
    for (size_t i = 0; i < title.size(); ++i) {
        // Odd letters rise by 6% of the size and even ones sink by 4%, which at size 150 means 9
        // points up and 6 down. The title is walked one char at a time, so it must consist of
        // single-byte characters.
        const Pt p{start + advance * static_cast<float>(i),
                   centre.y + (i % 2 ? -size * 0.06f : size * 0.04f)};
        // The shadow has an outline of the same width as the letter's own, so it matches the full
        // outlined letter and not just its coloured core.
        c.text(std::string(1, title[i]), {p.x + 4, p.y + 6}, size, withAlpha(kInk, 0.3f), Font::Rounded,
               withAlpha(kInk, 0.3f), size * 0.1f);
        c.text(std::string(1, title[i]), p, size, colours[i % colours.size()], Font::Rounded, kWhite,
               size * 0.1f);
    }
}

void titleBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // Variant 2 keeps the whole scene and moves just the title, the ball and the kite; any other
    // value gives the first layout.
    const bool second = e.get("variant") == "2";
    skyGradient(c, w, h, colour("#6ec6ff"), colour("#d9f4ff"));
    // A rainbow behind the title.
    const std::vector<Colour> bands = {colour("#ff6b6b"), colour("#ffa94d"), colour("#ffe066"),
                                       colour("#69db7c"), colour("#4dabf7"), colour("#9775fa")};
    // The radius shrinks by 22 per band, the same as the band's width, so neighbouring bands meet
    // without a gap. The two numbers have to change together.
    for (size_t i = 0; i < bands.size(); ++i) {
        arc(c, {w / 2, h * 0.62f}, w * 0.42f - static_cast<float>(i) * 22, 22, 180, 360,
            withAlpha(bands[i], 0.75f));
    }
    cloud(c, {60, 60, 200, 100}, kWhite);
    cloud(c, {w - 270, 90, 180, 90}, kWhite);
    glow(c, {w - 90, 70}, 90, withAlpha(colour("#fff59d"), 0.9f));
    disc(c, {w - 90, 70}, 42, colour("#ffd23f"));
    // The hills are painted from the farthest to the nearest. Their tops step down from 0.6 h
    // through 0.64 h to 0.74 h, so each later hill leaves part of the ones behind it in view.
    hill(c, w * 0.2f, h * 0.6f, 700, h, colour("#9be15d"));
    hill(c, w * 0.85f, h * 0.64f, 600, h, colour("#7ed957"));
    hill(c, w * 0.45f, h * 0.74f, 900, h, colour("#5cc548"));
    Rng rng(seedOf(e));
    for (int i = 0; i < 26; ++i) {
        // Both coordinates are drawn before the test that may skip the flower, so changing the
        // cleared areas does not move the flowers that remain.
        const Pt f{rng.range(20, w - 20), rng.range(h * 0.78f, h - 20)};
        // The controls sit bottom-left, bottom-right and at the play button: leave them clear.
        if ((f.x < 130 && f.y > h - 130) || (f.x > 580 && f.y > h * 0.62f)) continue;
        for (int k = 0; k < 5; ++k) {
            // 1.2566 is a fifth of a full turn in radians, which spaces five petals evenly. Sine
            // for x and minus cosine for y make the first petal point straight up.
            const float a = static_cast<float>(k) * 1.2566f;
            disc(c, {f.x + std::sin(a) * 6, f.y - std::cos(a) * 6}, 5,
                 k % 2 ? colour("#ffffff") : colour("#ffe3f1"));
        }
        // The heart comes after the petals because they reach in close to the flower's centre and
        // it has to cover their inner ends.
        disc(c, f, 4, colour("#ffd23f"));
    }
    rainbowTitle(c, e.get("title", "Playroom"), {w / 2, second ? h * 0.3f : h * 0.24f}, 150);
    toyBlock(c, {250, 620}, 70, colour("#ff5c8a"), "A");
    toyBlock(c, {330, 630}, 70, colour("#3ec1f3"), "B");
    // The third block is painted last since it rests on the other two: its bottom edge is at 595,
    // level with the top of B and 10 points below the top of A. These positions are absolute and
    // do not follow the picture's size.
    toyBlock(c, {290, 560}, 70, colour("#ffb300"), "C");
    ball(c, {second ? 470.0f : 450.0f, 650}, 42);
    kite(c, {second ? 80.0f : 70.0f, second ? 260.0f : 240.0f}, 38);
}

/// The program's icon: the title's sky, rainbow, hill and first letter on a rounded tile,
/// drawn in proportion to its side so it reads at 32 pixels as at 256.
void titleIcon(Canvas& c, const Entry& e) {
    // Measurements are written for a 256-point tile and multiplied by `s`. The height is not read,
    // so the entry is expected to be square; at a width of 32, `s` is 0.125 and the corner radius
    // of 52 becomes 6.5.
    const float w = e.width, s = w / 256;
    const Box tile{4 * s, 4 * s, w - 8 * s, w - 8 * s};
    const float corner = 52 * s;
    box(c, tile, corner, Paint::linear({0, 0}, colour("#4fb3ff"), {0, w}, colour("#d9f4ff")));
    const std::vector<Colour> bands = {colour("#ff6b6b"), colour("#ffa94d"), colour("#ffe066"),
                                       colour("#69db7c"), colour("#4dabf7"), colour("#9775fa")};
    // As on the title screen, the radius step equals the band width, here 13, so the bands touch.
    // In 256-point units the radii run from 104 down to 39.
    for (size_t i = 0; i < bands.size(); ++i) {
        arc(c, {w / 2, 170 * s}, (104 - static_cast<float>(i) * 13) * s, 13 * s, 180, 360, bands[i]);
    }
    // The hill is cut to the tile's rounded corners.
    const Pt centre{w / 2, 178 * s + 260 * s};
    // The hill's circle has its centre at 438 and a radius of 270, so its crest is at 168. The
    // fill area starts a little higher, at 150, to leave the crest whole.
    c.fill(
        {tile.x, 150 * s, tile.w, w - 150 * s},
        [=](Pt p) { return std::max(sdCircle(p, centre, 270 * s), sdBox(p, tile, corner)); },
        Paint::linear({0, 170 * s}, colour("#9be15d"), {0, w}, colour("#4caf50")));
    // The shadow is painted first, shifted 5 right and 6 down, so that the letter covers most of
    // it.
    c.text("P", {w / 2 + 5 * s, 146 * s}, 150 * s, withAlpha(kInk, 0.3f), Font::Rounded,
           withAlpha(kInk, 0.3f), 14 * s);
    c.text("P", {w / 2, 140 * s}, 150 * s, colour("#ff5c5c"), Font::Rounded, kWhite, 14 * s);
}

void hallBackdrop(Canvas& c, const Entry& e) {
    // `floorTop` is where wall and floor meet; the wall, stars, floor, seams and skirting are
    // placed from it, so the floor's depth of 92 appears again in the floor's own box.
    const float w = e.width, h = e.height, floorTop = h - 92;
    box(c, {0, 0, w, floorTop}, 0,
        Paint::linear({0, 0}, paint(e, "wall", "#fff4d6"), {0, floorTop}, paint(e, "wall_low", "#ffe2b8")));
    const Colour stripe = paint(e, "stripe", "#ffd59e");
    // Stripes 28 wide repeat every 64 points, leaving 36 of bare wall between them. The last one
    // may run past the right edge.
    for (float x = 0; x < w; x += 64) box(c, {x, 0, 28, floorTop}, 0, withAlpha(stripe, 0.45f));
    Rng rng(seedOf(e));
    const Colour starInk = paint(e, "stars", "#ffb74d");
    for (int i = 0; i < 40; ++i) {
        // The stars keep between y = 260 and 40 points above the floor, which needs a picture
        // higher than 392 for the range to run forwards.
        star(c, {rng.range(0, w), rng.range(260, floorTop - 40)}, 9, 4, 5, rng.range(0, 72),
             withAlpha(starInk, 0.35f));
    }
    // Bunting across the top.
    const std::vector<Colour> flags = {colour("#ff5c5c"), colour("#ffd23f"), colour("#4dabf7"),
                                       colour("#69db7c"), colour("#ff8ad8")};
    polyline(c, {{0, 14}, {w * 0.25f, 34}, {w * 0.5f, 16}, {w * 0.75f, 34}, {w, 14}}, 3, colour("#8d6e63"));
    // Sixteen flags at a step of 64 have centres from 24 to 984, which suits a picture about 1024
    // wide; a wider one needs more of them.
    for (int i = 0; i < 16; ++i) {
        // The sine gives two sags across the width, close to the cord painted above: at a quarter
        // of the width the flag's top is at 32 and the cord at 34, and in the middle they are at
        // 14 and 16.
        const float x = 24 + static_cast<float>(i) * 64, y = 14 + 18 * std::fabs(std::sin((x / w) * 6.2832f));
        polygon(c, {{x - 20, y}, {x + 20, y}, {x, y + 40}}, flags[i % flags.size()]);
    }
    box(c, {0, floorTop, w, 92}, 0,
        Paint::linear({0, floorTop}, paint(e, "floor", "#c8885a"), {0, h}, paint(e, "floor_low", "#a0643c")));
    const Colour seams = withAlpha(paint(e, "seams", "#7a4a2a"), 0.5f);
    for (float x = 0; x < w; x += 128) line(c, {x, floorTop}, {x, h}, 2, seams);
    // The skirting reaches 2 points below `floorTop` and is painted last, so it hides the joint
    // and the upper ends of the seams.
    box(c, {0, floorTop - 14, w, 16}, 0, paint(e, "skirting", "#8d5a3a"));
}

/// The emblem of a door's room inside a round window of radius `r`.
void doorEmblem(Canvas& c, const std::string& emblem, Pt p, float r) {
    disc(c, p, r, colour("#fffdf5"));
    ring(c, p, r, r * 0.08f, colour("#ffe082"));
    // Sizes are fractions of `r`, so an emblem scales with its window. A name that matches none of
    // the branches leaves the window empty, with just its rim.
    if (emblem == "bubbles") {
        const char* letters[] = {"A", "B", "C"};
        const Pt at[] = {
            {p.x - r * 0.4f, p.y + r * 0.25f}, {p.x + r * 0.35f, p.y + r * 0.3f}, {p.x, p.y - r * 0.35f}};
        const Colour tints[] = {colour("#ff5c8a"), colour("#3ec1f3"), colour("#66bb6a")};
        for (int i = 0; i < 3; ++i) {
            disc(c, at[i], r * 0.36f, withAlpha(tints[i], 0.35f));
            ring(c, at[i], r * 0.34f, r * 0.05f, tints[i]);
            c.text(letters[i], at[i], r * 0.42f, tints[i]);
        }
    } else if (emblem == "apple") {
        disc(c, {p.x - r * 0.22f, p.y + r * 0.1f}, r * 0.45f, colour("#e53935"));
        disc(c, {p.x + r * 0.22f, p.y + r * 0.1f}, r * 0.45f, colour("#e53935"));
        line(c, {p.x, p.y - r * 0.3f}, {p.x + r * 0.05f, p.y - r * 0.6f}, r * 0.08f, colour("#6d4c41"));
        ellipse(c, {p.x + r * 0.25f, p.y - r * 0.5f}, r * 0.2f, r * 0.1f, colour("#43a047"));
    } else if (emblem == "tent") {
        // Five triangles share the tip of the tent, and their bases of 0.28 r run side by side
        // from -0.7 r to +0.7 r. Starting with red and having an odd count makes both outer panels
        // red.
        for (int i = 0; i < 5; ++i) {
            const float x0 = p.x - r * 0.7f + static_cast<float>(i) * r * 0.28f;
            polygon(c, {{p.x, p.y - r * 0.6f}, {x0, p.y + r * 0.55f}, {x0 + r * 0.28f, p.y + r * 0.55f}},
                    i % 2 ? colour("#ffffff") : colour("#e53935"));
        }
        line(c, {p.x, p.y - r * 0.6f}, {p.x, p.y - r * 0.85f}, r * 0.05f, kInk);
        polygon(c, {{p.x, p.y - r * 0.85f}, {p.x + r * 0.3f, p.y - r * 0.76f}, {p.x, p.y - r * 0.66f}},
                colour("#ffd23f"));
    } else if (emblem == "drum") {
        box(c, {p.x - r * 0.55f, p.y - r * 0.2f, r * 1.1f, r * 0.6f}, r * 0.08f, colour("#e53935"));
        ellipse(c, {p.x, p.y - r * 0.2f}, r * 0.55f, r * 0.18f, colour("#fff8e1"));
        for (int i = 0; i < 4; ++i) {
            const float x = p.x - r * 0.45f + static_cast<float>(i) * r * 0.3f;
            line(c, {x, p.y - r * 0.08f}, {x + r * 0.15f, p.y + r * 0.36f}, r * 0.04f, colour("#ffd23f"));
        }
        line(c, {p.x - r * 0.5f, p.y - r * 0.75f}, {p.x - r * 0.1f, p.y - r * 0.3f}, r * 0.06f,
             colour("#8d6e63"));
        line(c, {p.x + r * 0.5f, p.y - r * 0.75f}, {p.x + r * 0.1f, p.y - r * 0.3f}, r * 0.06f,
             colour("#8d6e63"));
    } else if (emblem == "bird") {
        line(c, {p.x - r * 0.8f, p.y + r * 0.45f}, {p.x + r * 0.8f, p.y + r * 0.35f}, r * 0.1f,
             colour("#8d6e63"));
        ellipse(c, {p.x + r * 0.05f, p.y + r * 0.05f}, r * 0.42f, r * 0.32f, colour("#29b6f6"));
        disc(c, {p.x - r * 0.3f, p.y - r * 0.2f}, r * 0.24f, colour("#29b6f6"));
        polygon(c,
                {{p.x - r * 0.52f, p.y - r * 0.24f},
                 {p.x - r * 0.72f, p.y - r * 0.16f},
                 {p.x - r * 0.52f, p.y - r * 0.1f}},
                colour("#ffa000"));
        disc(c, {p.x - r * 0.33f, p.y - r * 0.25f}, r * 0.06f, kInk);
        ellipse(c, {p.x + r * 0.15f, p.y}, r * 0.22f, r * 0.12f, colour("#0288d1"));
    } else if (emblem == "flower") {
        for (int i = 0; i < 6; ++i) {
            // 1.0472 is a sixth of a turn in radians. The petals circle a point 0.1 r above the
            // window's centre, which leaves room for the stem.
            const float a = static_cast<float>(i) * 1.0472f;
            disc(c, {p.x + std::sin(a) * r * 0.38f, p.y - r * 0.1f - std::cos(a) * r * 0.38f}, r * 0.24f,
                 colour("#ff6fa8"));
        }
        disc(c, {p.x, p.y - r * 0.1f}, r * 0.2f, colour("#ffd23f"));
        line(c, {p.x, p.y + r * 0.2f}, {p.x, p.y + r * 0.8f}, r * 0.08f, colour("#43a047"));
    } else if (emblem == "globe") {
        const Colour q[] = {colour("#81c784"), colour("#ffd54f"), colour("#ff8a65"), colour("#e3f2fd")};
        for (int i = 0; i < 4; ++i) {
            // Each quarter is a fan: the centre, then nine rim points 11.25 degrees apart, the
            // first and last included. Quarter 0 runs from -90 to 0 degrees, the upper right one,
            // and the rest follow clockwise.
            std::vector<Pt> fan = {p};
            for (int k = 0; k <= 8; ++k) {
                const float a = (static_cast<float>(i) * 90.0f - 90.0f + static_cast<float>(k) * 11.25f) *
                                3.14159265f / 180.0f;
                fan.push_back({p.x + std::cos(a) * r * 0.7f, p.y + std::sin(a) * r * 0.7f});
            }
            polygon(c, fan, q[i]);
        }
        ring(c, p, r * 0.7f, r * 0.05f, colour("#5d4037"));
    } else if (emblem == "moon") {
        disc(c, p, r * 0.92f, colour("#1a237e"));
        // The crescent is one circle with another cut out of it. The cutting circle is shifted
        // right and up, so the horns point that way, towards the upper star.
        c.fill(
            {p.x - r, p.y - r, 2 * r, 2 * r},
            [=](Pt q) {
                return std::max(sdCircle(q, p, r * 0.5f),
                                -sdCircle(q, {p.x + r * 0.28f, p.y - r * 0.18f}, r * 0.42f));
            },
            colour("#fff176"));
        star(c, {p.x + r * 0.45f, p.y + r * 0.35f}, r * 0.14f, r * 0.06f, 5, 0, colour("#fff176"));
        star(c, {p.x + r * 0.5f, p.y - r * 0.45f}, r * 0.1f, r * 0.04f, 5, 0, colour("#fff176"));
    }
}

/// A door with a round top, its room's emblem, a name plate and, for small doors, the name.
void drawDoor(Canvas& c, const Entry& e, bool withName) {
    // Lengths along the door are designed for a width of 320 and scaled by `k`. Parts near the
    // floor are measured up from `h`, so a taller door gains height between its emblem and its
    // plates.
    const float w = e.width, h = e.height, k = w / 320.0f;
    const Colour fill = paint(e, "fill", "#3ec1f3");
    // The box runs a full width past the bottom edge, so its lower rounded corners fall outside
    // the fill area. At a width of 320 the corner radius is 160: the top becomes a half circle and
    // the sides are still straight where the picture ends.
    const Sdf outline = [=](Pt p) { return sdBox(p, {0, 0, w, h + w}, w * 0.5f); };
    c.fill({0, 0, w, h}, outline, shade(fill, -0.35f));
    // The inner leaf also runs past the bottom, so the dark frame shows along the sides and the
    // arch but not under the door.
    const Box inner{14 * k, 14 * k, w - 28 * k, h + w};
    c.fill(
        {0, 0, w, h}, [=](Pt p) { return sdBox(p, inner, inner.w * 0.5f); },
        Paint::linear({0, 0}, shade(fill, 0.2f), {w, 0}, shade(fill, -0.05f)));
    box(c, {36 * k, h - 70 * k, w - 72 * k, 50 * k}, 10 * k, withAlpha(shade(fill, -0.3f), 0.5f));
    // The window spans from 54 k to 226 k down the door. A short door must keep its plates below
    // that.
    doorEmblem(c, e.get("emblem"), {w / 2, 140 * k}, 86 * k);
    // Small doors carry their name themselves, so their plate is taller.
    const Box plate = withName ? Box{36 * k, h - 156 * k, w - 72 * k, 82 * k}
                               : Box{50 * k, h - 140 * k, w - 100 * k, 64 * k};
    box(c, plate, 14 * k, colour("#4e342e"));
    box(c, {plate.x + 4 * k, plate.y + 4 * k, plate.w - 8 * k, plate.h - 8 * k}, 11 * k, colour("#5d4037"));
    // The taller name plate of a small door begins 16 k higher, so the knob is raised by 24 k to
    // keep its backing clear of it.
    const Pt knob{60 * k, withName ? h - 196 * k : h - 172 * k};
    box(c, {knob.x - 14 * k, knob.y - 34 * k, 28 * k, 68 * k}, 12 * k, colour("#c79a2e"));
    // A door without a name gets bare plates here: neither its knob nor any text is painted.
    if (withName) {
        disc(c, knob, 13 * k, colour("#ffd54f"));
        const std::string name = e.get("text");
        // A line break in the name selects the smaller letters, 30 k instead of 36 k, so that two
        // lines fit the plate's 82 k.
        const bool twoLines = name.find('\n') != std::string::npos;
        c.text(name, {w / 2, plate.y + plate.h / 2}, (twoLines ? 30 : 36) * k, colour("#fff3d6"));
    }
}

void door(Canvas& c, const Entry& e) { drawDoor(c, e, false); }
void miniDoor(Canvas& c, const Entry& e) { drawDoor(c, e, true); }

void knob(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    disc(c, p, r * 0.55f, colour("#b8860b"));
    disc(c, p, r * 0.48f,
         Paint::radial({p.x - r * 0.15f, p.y - r * 0.2f}, r * 0.6f, colour("#fff3b0"), colour("#f5c542")));
    // The lever shows the turn.
    box(c, {p.x, p.y - r * 0.16f, r * 0.98f, r * 0.32f}, r * 0.16f, colour("#b8860b"));
    // The lever starts at the centre and points right. Its rounded end reaches at most 0.98 r, so
    // the picture can be turned about its centre by any angle without the lever leaving it.
    box(c, {p.x, p.y - r * 0.11f, r * 0.92f, r * 0.22f}, r * 0.11f, colour("#f5c542"));
    disc(c, p, r * 0.14f, colour("#8d6e00"));
}

void dot(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    disc(c, p, r, withAlpha(colour("#5d4037"), 0.6f));
    // The inner disc leaves a quarter of the radius as a see-through brown rim, which sets a pale
    // dot off from a pale background.
    disc(c, p, r * 0.75f, paint(e, "fill", "#ffffff"));
}

void storeTab(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#ffb300");
    // Both boxes end more than 30 points below the picture, further than their corner radii, so
    // the tab has round corners at the top and a straight cut at the bottom.
    box(c, {2, 2, w - 4, h + 30}, 28, shade(fill, -0.3f));
    box(c, {8, 8, w - 16, h + 30}, 24, Paint::linear({0, 0}, shade(fill, 0.3f), {0, h}, fill));
    const Pt bag{w / 2, 62};
    // The handle is centred on the top edge of the bag's body, so its ends meet the box painted
    // next.
    arc(c, {bag.x, bag.y - 14}, 18, 7, 180, 360, kWhite);
    box(c, {bag.x - 32, bag.y - 14, 64, 52}, 10, kWhite);
    // The star takes the tab's own colour, which makes it look like a hole punched in the white
    // bag.
    star(c, {bag.x, bag.y + 12}, 16, 7, 5, 0, fill);
    c.text(e.get("text", "More\napps"), {w / 2, 140}, 28, kWhite, Font::Rounded, shade(fill, -0.35f), 2);
}

void topBar(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#7c5cff");
    box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, shade(fill, 0.15f), {0, h}, shade(fill, -0.1f)));
    Rng rng(seedOf(e));
    for (int i = 0; i < 30; ++i) {
        disc(c, {rng.range(0, w), rng.range(8, h - 12)}, rng.range(3, 8), withAlpha(kWhite, 0.15f));
    }
    // The strip comes after the dots because a dot can be centred at h - 12 with a radius of 8 and
    // would otherwise show over it.
    box(c, {0, h - 8, w, 8}, 0, colour("#ffd23f"));
}

void logo(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {2, 2, w - 4, h - 4}, w * 0.25f, kWhite);
    box(c, {7, 7, w - 14, h - 14}, w * 0.2f,
        Paint::linear({0, 0}, colour("#ff8a3d"), {w, h}, colour("#ff5c8a")));
    c.text(e.get("text", "M"), {w / 2, h / 2 + 2}, h * 0.6f, kWhite);
    star(c, {w * 0.78f, h * 0.24f}, w * 0.12f, w * 0.05f, 5, 0, colour("#ffd23f"));
}

/// A friendly shape with a face: used on the featured app's panel and its icon.
void shapeBuddy(Canvas& c, const std::string& kind, Pt p, float s, Colour fill) {
    // `s` is the radius or half the side, which keeps the kinds close in size. Any kind other than
    // circle and square is drawn as a triangle.
    if (kind == "circle")
        disc(c, p, s, fill);
    else if (kind == "square")
        box(c, {p.x - s, p.y - s, 2 * s, 2 * s}, s * 0.25f, fill);
    else
        polygon(
            c, {{p.x, p.y - s * 1.15f}, {p.x + s * 1.1f, p.y + s * 0.85f}, {p.x - s * 1.1f, p.y + s * 0.85f}},
            fill);
    face(c, {p.x, p.y + s * 0.1f}, s * 1.2f, Mood::Smile, kInk);
}

void panel(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // The featured app's icon (`icon` points square) hangs over the bottom-left corner, 10
    // points in and half below the edge: the panel leaves a rounded pocket for it there.
    const float icon = e.number("icon", 120), gap = 14;
    // With a 120-point icon the pocket's right edge is at 10 + 120 + 14 = 144 and its top at h -
    // 74, which leaves 14 points free on both sides. It reaches 40 past the left edge and 46 below
    // the bottom, so just its upper right corner curves inside the panel.
    const Box pocket{-40, h - icon / 2 - gap, 10 + icon + gap + 40, icon};
    const auto shape = [=](Pt p) {
        // A smooth maximum rounds the corners where the pocket meets the panel's edge.
        const float a = sdBox(p, {0, 0, w, h}, 30), b = -sdBox(p, pocket, 24), k = 20;
        // The blend is 1 where the two distances are equal and falls to 0 once they differ by 20.
        // At a corner it adds 20 / 4 = 5 to the distance, which trims the sharp point; elsewhere
        // the plain maximum stands.
        const float blend = std::max(k - std::fabs(a - b), 0.0f) / k;
        return std::max(a, b) + blend * blend * k * 0.25f;
    };
    c.fill({0, 0, w, h}, shape, colour("#e0e0e0"));
    // Adding 4 to the distance shrinks the shape by about 4 points, so the grey layer beneath
    // shows as a rim that follows the pocket as well as the outer edge.
    c.fill(
        {0, 0, w, h}, [=](Pt p) { return shape(p) + 4; },
        Paint::linear({0, 0}, colour("#ffd166"), {w, h}, colour("#ff8a5c")));
    Rng rng(seedOf(e));
    c.save();
    // Atop paints just where something is already painted, so stars that fall in the pocket or
    // outside the rounded corners leave no mark there.
    c.setBlend(Blend::Atop);
    for (int i = 0; i < 18; ++i) {
        star(c, {rng.range(30, w - 30), rng.range(20, h - 20)}, rng.range(6, 12), 4, 5, rng.range(0, 72),
             withAlpha(kWhite, 0.5f));
    }
    c.restore();
    shapeBuddy(c, "circle", {w * 0.5f, h * 0.5f}, 70, colour("#4dabf7"));
    shapeBuddy(c, "square", {w * 0.73f, h * 0.56f}, 58, colour("#69db7c"));
    shapeBuddy(c, "triangle", {w * 0.27f, h * 0.58f}, 60, colour("#ff6b6b"));
    // The burst lies 70 from the right edge and 62 from the top, so its 50-point tips stay inside
    // the panel. The text shares its centre.
    star(c, {w - 70, 62}, 50, 30, 12, 0, colour("#ff3d7f"));
    c.text("NEW!", {w - 70, 62}, 24, kWhite);
}

void appIcon(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height, s = w / 180.0f;
    const Colour fill = paint(e, "fill", "#34c759");
    // The dark tile ends 4 points lower than the bright one painted over it, which shows as a thin
    // edge along the bottom.
    box(c, {2, 4, w - 4, h - 4}, w * 0.22f, shade(fill, -0.35f));
    box(c, {2, 2, w - 4, h - 6}, w * 0.22f, Paint::linear({0, 0}, shade(fill, 0.3f), {0, h}, fill));
    const std::string symbol = e.get("symbol");
    const Pt m{w / 2, h / 2 - 2 * s};
    if (symbol == "shapes") {
        shapeBuddy(c, "circle", {m.x - 34 * s, m.y + 20 * s}, 30 * s, colour("#4dabf7"));
        shapeBuddy(c, "triangle", {m.x + 32 * s, m.y + 22 * s}, 30 * s, colour("#ff6b6b"));
        shapeBuddy(c, "square", {m.x, m.y - 32 * s}, 26 * s, colour("#ffd23f"));
    } else if (symbol == "puzzle") {
        const Colour piece = kWhite;
        box(c, {m.x - 50 * s, m.y - 40 * s, 100 * s, 90 * s}, 14 * s, piece);
        disc(c, {m.x, m.y - 46 * s}, 20 * s, piece);
        disc(c, {m.x + 56 * s, m.y + 5 * s}, 20 * s, piece);
        // The notch on the left is a disc in the tile's colour laid over the white piece, not a
        // real hole, so it must come after the piece.
        disc(c, {m.x - 50 * s, m.y + 5 * s}, 18 * s, fill);
        face(c, {m.x - 4 * s, m.y + 10 * s}, 70 * s, Mood::Smile, kInk);
    } else if (symbol == "piano") {
        box(c, {m.x - 62 * s, m.y - 45 * s, 124 * s, 96 * s}, 10 * s, kWhite);
        // The keyboard is 124 wide, and six keys of about 20.7 fill it, so five lines are enough
        // to part them.
        for (int i = 1; i < 6; ++i)
            line(c, {m.x - 62 * s + static_cast<float>(i) * 20.7f * s, m.y - 45 * s},
                 {m.x - 62 * s + static_cast<float>(i) * 20.7f * s, m.y + 51 * s}, 2 * s, colour("#90a4ae"));
        for (int i : {1, 2, 4, 5}) {
            box(c, {m.x - 62 * s + static_cast<float>(i) * 20.7f * s - 7 * s, m.y - 45 * s, 14 * s, 55 * s},
                3 * s, kInk);
        }
    } else {
        // An unknown or absent symbol ends up here. The remainder of `i` picks the column and the
        // quotient the row, so tile 1 is upper right and tile 2 lower left; the star then covers
        // the corner where they meet.
        for (int i = 0; i < 4; ++i) {
            const Pt q{m.x + (i % 2 ? 28.0f : -28.0f) * s, m.y + (i / 2 ? 28.0f : -28.0f) * s};
            const Colour tints[] = {colour("#ff6b6b"), colour("#ffd23f"), colour("#4dabf7"),
                                    colour("#69db7c")};
            box(c, {q.x - 24 * s, q.y - 24 * s, 48 * s, 48 * s}, 12 * s, tints[i]);
        }
        star(c, m, 26 * s, 11 * s, 5, 0, kWhite);
    }
}

}  // namespace

// The keys are what entries use to ask for a shape, so renaming one means changing the content
// that refers to it. The two kinds of door share drawDoor and differ in the flag they pass.
void addNavigationShapes(ShapeTable& t) {
    t["title_backdrop"] = titleBackdrop;
    t["title_icon"] = titleIcon;
    t["hall_backdrop"] = hallBackdrop;
    t["door"] = door;
    t["mini_door"] = miniDoor;
    t["knob"] = knob;
    t["dot"] = dot;
    t["store_tab"] = storeTab;
    t["top_bar"] = topBar;
    t["logo"] = logo;
    t["panel"] = panel;
    t["app_icon"] = appIcon;
}

}  // namespace content
