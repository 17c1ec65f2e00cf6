// Shapes of the Four Seasons room: the white ground layers the room tints, and the scenery of
// spring, summer, fall and winter.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.2f, 0.13f, 0.1f, 1};
const Colour kStem = colour("#3f9b3a");
const Colour kBark = colour("#8d5a3a");
const Colour kSkin = colour("#ffcc99");

/// The top of a dome `w` wide whose middle reaches the picture's top and whose ends lie
/// `drop` lower.
float domeTop(float x, float w, float drop) {
    // The circle through both ends and the top middle: for w = 800 and drop = 100 the radius is
    // (160000 + 10000) / 200 = 850, and at x = 0 the result is 850 - 750 = 100. This holds while
    // drop is above zero, since it is a divisor, and no larger than half the width.
    const float half = w / 2, radius = (half * half + drop * drop) / (2 * drop);
    const float dx = x - half;
    // When drop equals half the width the ends lie level with the circle's centre, where rounding
    // can push the difference below zero; the clamp keeps the square root from giving NaN.
    return radius - std::sqrt(std::max(0.0f, radius * radius - dx * dx));
}

// The fill, the grass tufts and the flat patches take their height from the same domeTop curve, so
// a change to the curve or to drop moves them together.
void ground(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const float drop = h * 0.5f;
    // White with soft grey detail, so the room's tint gives it its season's colour.
    c.fill(
        {0, 0, w, h}, [&](Pt p) { return domeTop(p.x, w, drop) + 4 - p.y; },
        Paint::linear({0, 0}, kWhite, {0, h}, colour("#d9d9d9")));
    Rng rng(seedOf(e));
    // A tuft spans x - 6 to x + 8, so even the smallest step of 24 leaves 10 points between
    // neighbours.
    for (float x = 10; x < w; x += rng.range(24, 40)) {
        // The white begins at domeTop + 4. The taller blade's tip is at domeTop + 2, just over the
        // edge, while the roots at domeTop + 18 stay well inside the ground.
        const float y = domeTop(x, w, drop) + 8;
        polygon(c, {{x - 6, y + 10}, {x - 1, y - 6}, {x + 2, y + 10}}, colour("#cfcfcf"));
        polygon(c, {{x + 1, y + 10}, {x + 6, y - 2}, {x + 8, y + 10}}, colour("#cfcfcf"));
    }
    for (int i = 0; i < 25; ++i) {
        const float x = rng.range(0, w);
        // The upper limit follows the dome, so a patch near the sides does not float above the
        // ground. At the ends the dome is at h / 2, so the range stays in order while h is over
        // 60.
        ellipse(c, {x, rng.range(domeTop(x, w, drop) + 25, h - 5)}, rng.range(8, 20), 4, colour("#e6e6e6"));
    }
}

// The bud, the leaves and the stem's tip sit at fixed heights near the top; a taller picture just
// gets a longer stem.
void sprout(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    line(c, {w / 2, h}, {w / 2, 40}, 8, kStem);
    for (float s : {-1.0f, 1.0f}) {
        c.save();
        c.translate(w / 2, 44);
        // The angles mirror each other, as -145 is -(180 - 35). Turning after the move to the stem
        // swings the leaf around its joint; the other order would carry the joint off the stem.
        c.rotate(s > 0 ? -35.0f : -145.0f);
        // Centred 20 out with a half-length of 20, the leaf starts exactly at the joint and ends
        // 40 away.
        ellipse(c, {20, 0}, 20, 10, colour("#66cc44"));
        c.restore();
    }
    disc(c, {w / 2, 34}, 8, colour("#8be05c"));
}

// Heights are fixed from the top: the leaves join at 200, 270 and 340, so the picture must be
// taller than that for the lowest to meet the stem. The petals reach 58 + 26 = 84 points to either
// side of the middle.
void tallFlower(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    line(c, {w / 2, h}, {w / 2, 100}, 12, kStem);
    for (int i = 0; i < 3; ++i) {
        const float s = i % 2 ? 1.0f : -1.0f;
        c.save();
        c.translate(w / 2, 200 + static_cast<float>(i) * 70);
        c.rotate(s > 0 ? -25 : -155);
        ellipse(c, {30, 0}, 32, 13, colour("#57bb4b"));
        c.restore();
    }
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 0.5236f;
        // Steps of 0.5236 radians are 30 degrees, which closes the ring with 12 petals. Their
        // centres are about 30 points apart and their radius is 26, so neighbours overlap without
        // gaps.
        ellipse(c, {w / 2 + std::cos(a) * 58, 95 + std::sin(a) * 58}, 26, 26, colour("#ff7eb3"));
    }
    // Petals reach inwards to 58 - 26 = 32 points from the middle, so a disc of 46 painted after
    // them hides their inner ends.
    disc(c, {w / 2, 95}, 46, colour("#ffca28"));
    face(c, {w / 2, 98}, 70, Mood::Smile, kInk);
}

// Variant 2 shifts the odd and even drops by one: the first drop hangs at 100 in the plain variant
// and at 114 in the second. Shown in turn, the two make neighbouring drops trade heights.
void rainCloud(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const bool second = whole(e, "variant", 1) == 2;
    for (int i = 0; i < 5; ++i) {
        const float x = w * (0.2f + 0.15f * static_cast<float>(i)),
                    y = 100 + static_cast<float>((i + (second ? 1 : 0)) % 2) * 14;
        line(c, {x, y}, {x - 4, y + 18}, 5, colour("#4fc3f7"));
    }
    cloud(c, {0, 0, w, 100}, second ? colour("#e3f2fd") : colour("#ffffff"), colour("#90a4ae"));
    (void)h;
}

void frog(Canvas& c, const Entry& e) {
    const float w = e.width;
    const Colour green = paint(e, "fill", "#66bb6a");
    // The frog sits in the top 170 points: its picture stands on a spot below the hill, and
    // only what is higher than the middle ground layer shows. The rest is empty, so a jumping
    // frog is a whole frog.
    const float x = w / 2;
    // Later shapes cover earlier ones: the head goes over the body, and the light belly, whose top
    // is at 94, goes over the head's lower part, which reaches 126.
    ellipse(c, {x, 118}, 72, 48, shade(green, -0.08f));
    ellipse(c, {x, 84}, 64, 42, green);
    ellipse(c, {x, 124}, 42, 30, shade(green, 0.45f));
    for (float s : {-1.0f, 1.0f}) {
        // The feet are the frog's lowest part and end at 158 + 11 = 169, inside the 170 points
        // described above; moving them down would break that limit.
        ellipse(c, {x + s * 46, 158}, 24, 11, shade(green, -0.22f));
        disc(c, {x + s * 34, 44}, 25, green);
        disc(c, {x + s * 34, 42}, 17, kWhite);
        // Pupils and glints are offset through s, so both eyes look slightly towards the middle
        // instead of to the same side.
        disc(c, {x + s * 33, 45}, 8.5f, kInk);
        disc(c, {x + s * 30, 41}, 3, kWhite);
    }
    // Angles run clockwise from the right because y grows downwards, so 30 to 150 is the lower
    // part of the circle: a smile.
    arc(c, {x, 70}, 34, 5, 30, 150, kInk);
    cheeks(c, {x, 78}, 96);
}

void wave(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#42a5f5");
    const int row = whole(e, "row", 1);
    // Rows count from 1. A higher row starts 16 points lower and is shifted sideways by its phase,
    // so stacked rows do not have their crests in line: row 2 gives base 26 and phase 2.6.
    const float base = 10 + static_cast<float>(row - 1) * 16, phase = static_cast<float>(row) * 1.3f;
    // Used both for the water's edge and for the foam, so the foam stays on the surface when the
    // wave's form changes.
    const auto top = [=](float x) {
        return base + 8 * std::sin(x * 0.025f + phase) + 4 * std::sin(x * 0.07f);
    };
    c.fill(
        {0, 0, w, h}, [&](Pt p) { return top(p.x) - p.y; },
        Paint::linear({0, 0}, shade(fill, 0.2f), {0, h}, shade(fill, -0.2f)));
    for (float x = 20; x < w; x += 90) {
        // With radius 14 around a point 16 below the surface, the foam's arch peaks about 2 points
        // under the water's edge.
        arc(c, {x, top(x) + 16}, 14, 4, 200, 330, withAlpha(kWhite, 0.85f));
    }
}

void gull(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    polyline(c, {{4, 14}, {30, 26}, {w / 2, 34}, {w - 30, 26}, {w - 4, 14}}, 9, colour("#90a4ae"));
    ellipse(c, {w / 2, 36}, 22, 12, kWhite);
    disc(c, {w / 2 + 18, 30}, 9, kWhite);
    polygon(c, {{w / 2 + 26, 28}, {w / 2 + 38, 32}, {w / 2 + 26, 34}}, colour("#ffa000"));
    disc(c, {w / 2 + 20, 28}, 2, kInk);
    (void)h;
}

void palm(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    for (int i = 0; i < 9; ++i) {
        const float t = static_cast<float>(i) / 9;
        // t runs from 0 at the foot to 8/9 near the crown. At h = 360 the segments are 30 points
        // apart and 52 high, so they overlap; above a height of about 558 gaps would open between
        // them.
        const float y = h - t * (h - 90), x = w / 2 + 18 * std::sin(t * 2.5f);
        ellipse(c, {x, y - 20}, 17 - 5 * t, 26, i % 2 ? colour("#a1693c") : colour("#8d5a3a"));
    }
    const Colour frond = colour("#43a047");
    for (int i = 0; i < 7; ++i) {
        c.save();
        c.translate(w / 2 + 8, 90);
        // Seven steps of 30 degrees go from -180, flat to the left, over the top to 0, flat to the
        // right. A frond reaches 124 points from the crown, so the level one on the right needs a
        // width of at least 264.
        c.rotate(-180 + static_cast<float>(i) * 30);
        ellipse(c, {60, 0}, 64, 16, i % 2 ? frond : shade(frond, 0.15f));
        c.restore();
    }
}

void coconut(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    // Half the shorter side keeps the nut round in an oblong picture, and the point taken off
    // keeps its rim clear of the edge.
    const float r = std::min(e.width, e.height) / 2 - 1;
    disc(c, p, r,
         Paint::radial({p.x - r * 0.3f, p.y - r * 0.3f}, r * 1.4f, colour("#a1693c"), colour("#5d3a1f")));
    for (int i = 0; i < 3; ++i)
        disc(c, {p.x + (static_cast<float>(i) - 1) * r * 0.3f, p.y - r * 0.2f + (i == 1 ? r * 0.25f : 0)},
             r * 0.1f, kInk);
}

void sandHeap(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    c.fill(
        {0, 0, w, h},
        [=](Pt p) {
            // The larger of two distances is the part inside both shapes. The ellipse is centred
            // on the bottom edge, so its upper half remains as the heap, with its top at 0.38 of
            // the height.
            return std::max(sdEllipse(p, {w / 2, h}, w / 2 - 2, h * 0.62f), p.y - h);
        },
        Paint::linear({0, h * 0.4f}, colour("#ffe6a3"), {0, h}, colour("#f2c46b")));
    // The pole's foot at 0.42 of the height is a little below the heap's top at 0.38, so it looks
    // planted in the sand.
    line(c, {w / 2, h * 0.42f}, {w / 2, 6}, 3, kInk);
    polygon(c, {{w / 2, 6}, {w / 2 + 28, 14}, {w / 2, 24}}, colour("#ff5252"));
}

// "stuck" gives an upright shovel at full size with sand around its blade; other values give a
// loose one, tilted and shrunk.
void shovel(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const bool stuck = e.get("variant") == "stuck";
    c.save();
    // From here to the restore, the origin is the picture's centre, so -h / 2 is the top edge and
    // the tilt turns the shovel about its middle.
    c.translate(w / 2, h / 2);
    if (!stuck) {
        c.rotate(20);
        c.scale(0.8f, 0.8f);
    }
    // The handle runs past the blade's upper edge and is painted first, so the blade hides the
    // joint. At h = 100 it ends at 9, while the blade covers 4 to 44.
    box(c, {-5, -h / 2 + 4, 10, h * 0.55f}, 4, colour("#ffca28"));
    box(c, {-14, -h / 2 + 2, 28, 10}, 5, colour("#ffca28"));
    c.fill(
        {-22, 0, 44, h / 2},
        [=](Pt p) {
            return sdBox(p, {-20, 4, 40, h / 2 - 10}, 14);
        },
        colour("#e53935"));
    c.restore();
    // Drawn after the restore because it is placed in picture coordinates, and after the blade so
    // that the sand hides its tip.
    if (stuck) ellipse(c, {w / 2, h - 12}, w / 2 - 2, 12, colour("#f2c46b"));
}

void clam(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#ffab91");
    // The outline starts at the hinge, bottom middle, and then follows the rim from left to right.
    std::vector<Pt> fan = {{w / 2, h - 4}};
    for (int i = 0; i <= 16; ++i) {
        // Angles from pi to two pi are the upper half, as y grows downwards: i = 0 is the left
        // end, 8 the top and 16 the right end. The loop needs its <= to reach that last end.
        const float a = 3.14159265f * (1 + static_cast<float>(i) / 16);
        fan.push_back({w / 2 + std::cos(a) * (w / 2 - 2), h - 4 + std::sin(a) * (h - 8)});
    }
    polygon(c, fan, fill);
    // Ribs 0 and 6 would lie along the flat lower edge, so the loop leaves them out; the others
    // stop 4 points short of the rim.
    for (int i = 1; i < 6; ++i) {
        const float a = 3.14159265f * (1 + static_cast<float>(i) / 6);
        line(c, {w / 2, h - 6}, {w / 2 + std::cos(a) * (w / 2 - 6), h - 4 + std::sin(a) * (h - 12)}, 2,
             shade(fill, -0.25f));
    }
    box(c, {w / 2 - 10, h - 10, 20, 8}, 3, shade(fill, -0.2f));
}

// The offsets and thicknesses are shares of s, so the crab scales as a whole around p; `side`
// mirrors its limbs and eyes.
void crabAt(Canvas& c, Pt p, float s) {
    const Colour red = colour("#e53935");
    for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < 3; ++k)
            line(c, {p.x + side * s * 0.3f, p.y + s * 0.1f},
                 {p.x + side * s * (0.6f + 0.1f * static_cast<float>(k)),
                  p.y + s * (0.3f + 0.12f * static_cast<float>(k))},
                 s * 0.06f, red);
        line(c, {p.x + side * s * 0.35f, p.y - s * 0.05f}, {p.x + side * s * 0.62f, p.y - s * 0.3f},
             s * 0.08f, red);
        disc(c, {p.x + side * s * 0.66f, p.y - s * 0.36f}, s * 0.14f, red);
        line(c, {p.x + side * s * 0.12f, p.y - s * 0.15f}, {p.x + side * s * 0.16f, p.y - s * 0.4f},
             s * 0.04f, red);
        disc(c, {p.x + side * s * 0.16f, p.y - s * 0.42f}, s * 0.07f, kWhite);
        disc(c, {p.x + side * s * 0.16f, p.y - s * 0.42f}, s * 0.035f, kInk);
    }
    // Painted after the legs, claw arms and eye stalks, whose inner ends lie within this ellipse,
    // so no loose joints show.
    ellipse(c, p, s * 0.4f, s * 0.26f, red);
    arc(c, {p.x, p.y - s * 0.02f}, s * 0.12f, s * 0.03f, 30, 150, kInk);
}

void shell(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // The crab goes first so that the shell and its lip cover part of it, as if it were peeping
    // out.
    if (e.get("crab") == "yes") crabAt(c, {w * 0.3f, h * 0.62f}, 52);
    const Pt p{w * 0.58f, h * 0.5f};
    disc(c, p, h * 0.44f, colour("#ffcc80"));
    for (int i = 0; i < 3; ++i)
        arc(c, {p.x + static_cast<float>(i) * 3, p.y - static_cast<float>(i) * 3},
            h * (0.34f - 0.1f * static_cast<float>(i)), 4, 0, 300, colour("#e0955a"));
    ellipse(c, {w * 0.3f, h * 0.82f}, w * 0.25f, h * 0.1f, colour("#ffe0b2"));
}

void crab(Canvas& c, const Entry& e) { crabAt(c, {e.width / 2, e.height * 0.6f}, e.width * 0.9f); }

// The head, arms and trunks have fixed heights; h moves just the feet, so a taller picture gives
// longer legs.
void boy(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    for (float s : {-1.0f, 1.0f}) {
        line(c, {w / 2 + s * 14, 56}, {w / 2 + s * 38, 8}, 10, kSkin);
        line(c, {w / 2 + s * 9, 108}, {w / 2 + s * 12, h - 6}, 12, kSkin);
    }
    box(c, {w / 2 - 19, 48, 38, 56}, 14, kSkin);
    // Painted after the body and the legs, the trunks hide the seam between them: the body ends at
    // 104 and the legs start at 108, both within 92 to 116.
    box(c, {w / 2 - 21, 92, 42, 24}, 8, colour("#1e88e5"));
    disc(c, {w / 2, 34}, 19, kSkin);
    c.fill(
        {w / 2 - 20, 12, 40, 22},
        [=](Pt p) {
            // The hair is a circle one point larger than the head, cut off below y = 28 so that it
            // leaves the face free.
            return std::max(sdCircle(p, {w / 2, 34}, 20), p.y - 28);
        },
        colour("#6d4c41"));
    face(c, {w / 2, 38}, 30, Mood::Smile, kInk);
}

void mountain(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#e07a3f");
    const std::vector<Pt> shape = {{0, h}, {w * 0.5f, 18}, {w, h}};
    // Taking 14 from the distance grows the triangle by 14 points and rounds its corners: the tip
    // at 18 becomes a soft top at 4.
    c.fill(
        {0, 0, w, h}, [&](Pt p) { return sdPolygon(p, shape) - 14; },
        Paint::linear({0, 0}, shade(fill, 0.15f), {w, 0}, shade(fill, -0.2f)));
    Rng rng(seedOf(e));
    for (int i = 0; i < 12; ++i) {
        // The slope's half-width at height y is (y - 18) / (h - 18) of w / 2; using 0.45 instead
        // keeps the trees off the edge. With w = 400, h = 318 and y = 168 the slope is 100 wide to
        // either side and the spread is 90.
        const float y = rng.range(h * 0.45f, h * 0.95f), spread = (y - 18) / (h - 18) * w * 0.45f;
        const Pt t{w * 0.5f + rng.range(-spread, spread), y};
        polygon(c, {{t.x, t.y - 22}, {t.x + 10, t.y}, {t.x - 10, t.y}},
                i % 2 ? colour("#c0392b") : colour("#f39c12"));
    }
}

void autumnTree(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour leaves = paint(e, "fill", "#5cb85c");
    polygon(c, {{w / 2 - 16, h * 0.45f}, {w / 2 + 16, h * 0.45f}, {w / 2 + 26, h}, {w / 2 - 26, h}}, kBark);
    canopy(c, {w / 2, h * 0.34f}, w / 2 - 4, h * 0.3f, leaves, 5);
    // Foliage redder than it is green gets golden spots. The default #5cb85c has less red than
    // green and stays plain, while a fill such as #f39c12 gets them.
    if (leaves.r > leaves.g) {
        Rng rng(seedOf(e));
        for (int i = 0; i < 12; ++i)
            disc(c, {rng.range(w * 0.15f, w * 0.85f), rng.range(h * 0.1f, h * 0.55f)}, rng.range(14, 24),
                 withAlpha(colour("#ffb300"), 0.8f));
    }
}

void squirrel(Canvas& c, const Entry& e) {
    // The squirrel is laid out on a field 110 units wide, and all its coordinates are in those
    // units: a width of 220 doubles them. The height is not consulted, so the picture should keep
    // to a square shape.
    const float s = e.width / 110;
    const int frame = whole(e, "frame", 1);
    c.save();
    c.scale(s, s);
    const Colour fur = colour("#c0703a"), light = colour("#f3cfa3");
    c.fill(
        {50, 0, 60, 110},
        [](Pt p) {
            // The smaller of two distances joins both shapes, so the two circles make one tail
            // without a seam; the body painted next covers its inner side.
            return std::min(sdCircle(p, {82, 40}, 26), sdCircle(p, {78, 74}, 22));
        },
        shade(fur, 0.1f));
    ellipse(c, {48, 78}, 24, 28, fur);
    ellipse(c, {44, 84}, 14, 18, light);
    disc(c, {38, 42}, 20, fur);
    polygon(c, {{30, 26}, {36, 8}, {44, 26}}, fur);
    disc(c, {32, 40}, 4, kInk);
    disc(c, {20, 46}, 3, kInk);
    // Frame 2 holds the acorn up above the head and frame 3 brings it to the mouth; other numbers,
    // including the default 1, leave it low by the belly.
    const Pt acorn = frame == 2 ? Pt{24, 16} : frame == 3 ? Pt{20, 56} : Pt{34, 92};
    ellipse(c, acorn, 8, 10, colour("#a0642d"));
    ellipse(c, {acorn.x, acorn.y - 7}, 9, 5, colour("#6d4028"));
    // The arm ends at the acorn's own position, so a new pose needs just a new point above.
    line(c, {44, 70}, acorn, 7, fur);
    c.restore();
}

void pumpkin(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour orange = colour("#ff8f1f");
    line(c, {w / 2, h * 0.2f}, {w / 2 + w * 0.05f, 2}, w * 0.06f, colour("#6d4c41"));
    ellipse(c, {w * 0.66f, h * 0.1f}, w * 0.12f, h * 0.06f, colour("#43a047"));
    // The list is the painting order: the outer ribs first, the middle one last and on top, with
    // lighter shades towards the middle. Sorting the values would spoil the round look.
    for (float dx : {-0.28f, 0.28f, -0.14f, 0.14f, 0.0f}) {
        ellipse(c, {w / 2 + dx * w, h * 0.58f}, w * 0.24f, h * 0.4f,
                shade(orange, std::fabs(dx) > 0.2f   ? -0.15f
                              : std::fabs(dx) > 0.1f ? -0.05f
                                                     : 0.05f));
    }
    if (e.get("variant") == "face") {
        const Colour lit = colour("#fff176");
        for (float s : {-1.0f, 1.0f})
            polygon(c,
                    {{w / 2 + s * w * 0.18f, h * 0.38f},
                     {w / 2 + s * w * 0.08f, h * 0.56f},
                     {w / 2 + s * w * 0.28f, h * 0.56f}},
                    lit);
        c.fill(
            {0, 0, w, h},
            [=](Pt p) {
                // Keeps the part of the circle below 0.68 of the height, a grin with a flat top:
                // at 100 by 100 it runs from y = 68 to 82.
                return std::max(sdCircle(p, {w / 2, h * 0.6f}, w * 0.22f), h * 0.68f - p.y);
            },
            lit);
    }
}

void snowdrift(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int row = whole(e, "row", 1);
    const auto top = [=](float x) {
        // Larger values are lower on the picture, so the folded sine gives pointed peaks where it
        // touches zero, about 524 points apart, with round hollows between. Both returns must stay
        // float, or the lambda's return type no longer compiles.
        if (row == 3) return 30 + 60 * std::fabs(std::sin(x * 0.006f + 0.5f)) + 10 * std::sin(x * 0.05f);
        return 16 + 10 * std::sin(x * 0.02f + static_cast<float>(row)) + 6 * std::sin(x * 0.07f);
    };
    c.fill(
        {0, 0, w, h}, [&](Pt p) { return top(p.x) - p.y; },
        Paint::linear({0, 0}, kWhite, {0, h}, colour("#dbe9f5")));
    for (float x = 30; x < w; x += 120)
        arc(c, {x, top(x) + 30}, 24, 3, 200, 340, withAlpha(colour("#b3cde0"), 0.8f));
}

void snowflake(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    if (e.get("variant") == "dot") {
        // Both ends of the fade are white, so just the opacity drops towards the rim; the smaller
        // disc on top gives the dot a solid core.
        disc(c, p, r, Paint::radial(p, r, kWhite, withAlpha(kWhite, 0)));
        disc(c, p, r * 0.5f, kWhite);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // 1.0472 radians is 60 degrees. A line runs through the centre to both sides, so three of
        // them make six arms.
        const float a = static_cast<float>(i) * 1.0472f;
        line(c, {p.x - std::cos(a) * r, p.y - std::sin(a) * r},
             {p.x + std::cos(a) * r, p.y + std::sin(a) * r}, r * 0.16f, kWhite);
    }
    disc(c, p, r * 0.22f, kWhite);
}

// Heights are fixed for a picture at least 418 points high, where the lowest ball ends.
void snowman(Canvas& c, const Entry& e) {
    const float w = e.width;
    const Colour snow = colour("#fafdff"), shadow = colour("#d3e3f0");
    disc(c, {w / 2, 318}, 100, shadow);
    // The snow disc touches its shadow disc at the left and the top and is smaller, which leaves a
    // crescent at the lower right: 100 - (96 - 4) = 8 points here. A change to a ball's radius
    // needs a matching offset.
    disc(c, {w / 2 - 4, 314}, 96, snow);
    disc(c, {w / 2, 170}, 70, shadow);
    disc(c, {w / 2 - 3, 167}, 67, snow);
    disc(c, {w / 2, 76}, 44, shadow);
    disc(c, {w / 2 - 2, 74}, 42, snow);
    box(c, {w / 2 - 48, 36, 96, 10}, 5, kInk);
    box(c, {w / 2 - 30, 0, 60, 42}, 6, kInk);
    box(c, {w / 2 - 30, 28, 60, 8}, 0, colour("#e53935"));
    for (float s : {-1.0f, 1.0f}) disc(c, {w / 2 + s * 15, 66}, 5, kInk);
    polygon(c, {{w / 2 - 3, 78}, {w / 2 + 30, 86}, {w / 2 - 3, 90}}, colour("#ff8f00"));
    // The distance from the middle dot lifts the outer ones, giving heights 96, 98, 100, 98 and
    // 96: a smile.
    for (int i = 0; i < 5; ++i)
        disc(c, {w / 2 - 16 + static_cast<float>(i) * 8, 100 + std::fabs(static_cast<float>(i) - 2) * -2}, 3,
             kInk);
    box(c, {w / 2 - 46, 112, 92, 18}, 9, colour("#e53935"));
    box(c, {w / 2 + 14, 118, 18, 50}, 8, colour("#c62828"));
    for (int i = 0; i < 3; ++i) disc(c, {w / 2, 150 + static_cast<float>(i) * 28}, 7, kInk);
}

void snowmanArm(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const bool right = e.get("side") == "right";
    // The arm is laid out for the right side and mirrored for other values of "side": at w = 100,
    // x(4) is 4 on the right and 96 on the left.
    const auto x = [&](float v) { return right ? v : w - v; };
    line(c, {x(4), h - 4}, {x(w - 8), 10}, 7, kBark);
    line(c, {x(w * 0.62f), h * 0.4f}, {x(w * 0.75f), h * 0.08f}, 5, kBark);
    line(c, {x(w * 0.7f), h * 0.32f}, {x(w - 4), h * 0.38f}, 5, kBark);
}

void xmasTree(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int lights = whole(e, "lights", 1);
    box(c, {w / 2 - 14, h - 40, 28, 40}, 4, kBark);
    const Colour green = colour("#2e7d32");
    for (int i = 0; i < 3; ++i) {
        // Tiers start 0.22 of the height apart but are 0.38 high, so a lower tier, painted later,
        // overlaps the one above by 0.16.
        const float top = h * 0.06f + static_cast<float>(i) * h * 0.22f, bottom = top + h * 0.38f;
        const float half = w * (0.26f + 0.11f * static_cast<float>(i));
        c.fill(
            {0, 0, w, h},
            [=](Pt p) {
                return sdPolygon(p, {{w / 2, top}, {w / 2 + half, bottom}, {w / 2 - half, bottom}}) - 6;
            },
            shade(green, 0.1f * static_cast<float>(2 - i)));
    }
    star(c, {w / 2, h * 0.07f}, w * 0.1f, w * 0.04f, 5, 0, colour("#ffd740"));
    Rng rng(seedOf(e) / 4);
    const Colour onA[] = {colour("#ff5252"), colour("#ffd740")},
                 onB[] = {colour("#40c4ff"), colour("#69f0ae")};
    for (int i = 0; i < 26; ++i) {
        // The random draws do not depend on `lights`, so for one seed the bulbs keep their places
        // whichever set is lit.
        const float t = rng.range(0.2f, 0.9f);
        const float half = w * 0.4f * t;
        const Pt p{w / 2 + rng.range(-half, half), h * 0.06f + t * (h * 0.8f)};
        const bool setA = i % 2 == 0;
        // The value 2 lights the even bulbs and 3 the odd ones; with other values, such as the
        // default 1, the whole tree stays grey.
        const bool lit = (setA && lights == 2) || (!setA && lights == 3);
        // i % 4 / 2 gives 0, 0, 1, 1 for i = 0 to 3, so the sets, which alternate, each use both
        // of their colours.
        const Colour tint = setA ? onA[i % 4 / 2] : onB[i % 4 / 2];
        if (lit) glow(c, p, 16, withAlpha(tint, 0.85f));
        disc(c, p, 7, lit ? tint : colour("#90a4ae"));
    }
}

// Laid out in fixed coordinates about 300 wide and 150 high, without regard to the entry's size.
void santa(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour red = colour("#e53935"), brown = colour("#8d5a3a");
    // Flying to the left: the reindeer leads.
    line(c, {70, 80}, {150, 100}, 3, colour("#5d4037"));
    ellipse(c, {60, 84}, 36, 18, brown);
    disc(c, {26, 64}, 14, brown);
    disc(c, {16, 66}, 5, colour("#ff1744"));
    for (float dx : {-4.0f, 6.0f})
        polyline(c, {{28 + dx, 52}, {24 + dx, 36}, {16 + dx, 30}}, 3, colour("#6d4c41"));
    for (float x : {44.0f, 76.0f}) line(c, {x, 96}, {x - 8, 116}, 5, brown);
    c.fill(
        {140, 60, 150, 90},
        [](Pt p) {
            return sdBox(p, {150, 80, 130, 50}, 20);
        },
        red);
    polyline(c, {{140, 140}, {290, 140}, {296, 128}}, 5, colour("#ffd740"));
    disc(c, {210, 62}, 26, red);
    disc(c, {190, 44}, 17, colour("#ffd9b8"));
    c.fill(
        {170, 44, 40, 40},
        [](Pt p) {
            // Cuts the circle off above y = 50, which leaves the beard under the face; the hat
            // follows later so that its brim covers the top of the head.
            return std::max(sdCircle(p, {190, 52}, 19), 50 - p.y);
        },
        kWhite);
    polygon(c, {{174, 36}, {206, 36}, {200, 12}}, red);
    disc(c, {200, 12}, 6, kWhite);
    box(c, {172, 32, 36, 8}, 4, kWhite);
    disc(c, {184, 42}, 2.5f, kInk);
    disc(c, {250, 70}, 22, colour("#43a047"));
    disc(c, {262, 62}, 14, colour("#ffd740"));
    (void)w;
    (void)h;
}

}  // namespace

// The shape functions are local to their file, so other code reaches them through these names;
// renaming a key changes what an entry must ask for.
void addSeasonShapes(ShapeTable& t) {
    t["ground"] = ground;
    t["sprout"] = sprout;
    t["tall_flower"] = tallFlower;
    t["rain_cloud"] = rainCloud;
    t["frog"] = frog;
    t["wave"] = wave;
    t["gull"] = gull;
    t["palm"] = palm;
    t["coconut"] = coconut;
    t["sand_heap"] = sandHeap;
    t["shovel"] = shovel;
    t["clam"] = clam;
    t["shell"] = shell;
    t["crab"] = crab;
    t["boy"] = boy;
    t["mountain"] = mountain;
    t["autumn_tree"] = autumnTree;
    t["squirrel"] = squirrel;
    t["pumpkin"] = pumpkin;
    t["snowdrift"] = snowdrift;
    t["snowflake"] = snowflake;
    t["snowman"] = snowman;
    t["snowman_arm"] = snowmanArm;
    t["xmas_tree"] = xmasTree;
    t["santa"] = santa;
}

}  // namespace content
