// Shapes of the Fruit Trees room: the sky, the globe, the growing tree and the fruits with
// their bites.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

// Paints an orchard scene in separate pictures: a backdrop, a half globe, a tree in several stages
// and a fruit with up to three bites. Each registered function works from an entry's size, and the
// tree and the fruit also read a stage, a kind or a bite count from it. A fruit's kind selects its
// colours in lookOf and its outline in fruitShape, and fruit paints the two together before
// cutting the bites out. Outlines are signed distances, where std::min joins shapes and std::max
// keeps their overlap.
const Colour kWhite{1, 1, 1, 1};
// This colour and the next are computed by a call while the program starts, so colour() must not
// depend on globals of another source file being ready.
const Colour kBark = colour("#8d5a3a");
const Colour kLeaf = colour("#43a047");

void orchardBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, colour("#7fd0ff"), {0, h}, colour("#eafaff")));
    glow(c, {880, 130}, 120, withAlpha(colour("#fff59d"), 0.9f));
    disc(c, {880, 130}, 55, colour("#ffd23f"));
    const Colour hillsFar = colour("#b5e3a1"), hillsNear = colour("#8fd17a");
    for (int i = 0; i < 5; ++i) {
        // The circles' centres lie below the picture, so just their caps show: the far hills peak
        // at h - 200 and the near ones at h - 100.
        const float cx = static_cast<float>(i) * 260 - 60;
        disc(c, {cx, h + 220}, 420, hillsFar);
    }
    for (int i = 0; i < 4; ++i) disc(c, {static_cast<float>(i) * 340 + 100, h + 330}, 430, hillsNear);
    Rng rng(seedOf(e));
    for (int i = 0; i < 14; ++i) {
        // The point is the top of the trunk: the foot is 22 lower, and the crown painted next
        // hides the upper end.
        const Pt t{rng.range(20, w - 20), rng.range(h - 250, h - 190)};
        line(c, t, {t.x, t.y + 22}, 5, kBark);
        disc(c, {t.x, t.y - 6}, 16, shade(kLeaf, 0.2f));
    }
}

void globe(Canvas& c, const Entry& e) {
    // The upper half of a disk whose centre is the picture's bottom centre: the room turns the
    // globe about that point, so it turns in place.
    const float w = e.width, h = e.height, r = std::min(w / 2, h) - 2;
    const Pt m{w / 2, h};
    const float top = m.y - r;
    disc(c, m, r,
         Paint::radial({m.x - r * 0.3f, top + r * 0.3f}, r * 1.4f, colour("#6fc3ff"), colour("#1e6fd9")));
    Rng rng(seedOf(e));
    for (int i = 0; i < 6; ++i) {
        // Spread over the half, away from the grass at the top.
        const float a = 3.1416f * (1 + (static_cast<float>(i) + rng.range(0.3f, 0.7f)) / 6);
        const float d = rng.range(0.35f, 0.7f);
        const Pt p{m.x + std::cos(a) * r * d, m.y + std::sin(a) * r * d};
        for (int k = 0; k < 4; ++k) {
            const Pt at{p.x + rng.range(-60, 60), p.y + rng.range(-60, 60)};
            const float size = rng.range(50, 90);
            // Four overlapping discs make one irregular patch, and the maximum with the globe's
            // circle keeps them from spilling past its rim.
            c.fill(
                {0, 0, w, h}, [=](Pt q) { return std::max(sdCircle(q, at, size), sdCircle(q, m, r)); },
                colour("#5cb85c"));
        }
    }
    // Grass over the top, where the tree stands.
    c.fill(
        {0, 0, w, top + 160},
        [=](Pt p) { return std::max(sdCircle(p, m, r), p.y - top - 130 - 6 * std::sin(p.x * 0.08f)); },
        Paint::linear({0, top}, colour("#8bd450"), {0, top + 130}, colour("#5fb83a")));
    for (float x = m.x - 300; x < m.x + 300; x += 28) {
        // This is the height of the globe's edge at `x`, from Pythagoras. The clamp at zero keeps
        // the root valid when a small globe is narrower than the 600-point row of tufts.
        const float rim = m.y - std::sqrt(std::max(0.0f, r * r - (x - m.x) * (x - m.x)));
        polygon(c, {{x - 7, rim + 12}, {x, rim - 6}, {x + 7, rim + 12}}, colour("#4caf50"));
    }
    ring(c, m, r - 2, 4, withAlpha(colour("#0d47a1"), 0.4f));
}

void fruitTree(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int stage = whole(e, "stage", 1);
    // The seedling shares nothing with the grown tree, so it is finished here and returns early.
    if (stage == 1) {
        line(c, {w / 2, h}, {w / 2, h * 0.25f}, 7, shade(kLeaf, -0.2f));
        for (float s : {-1.0f, 1.0f}) {
            c.save();
            // The leaf is drawn around the origin and then moved and turned, with the sign of `s`
            // mirroring it. Without the save and restore the second leaf would inherit the first
            // one's place.
            c.translate(w / 2 + s * 18, h * 0.35f);
            c.rotate(s * 30);
            ellipse(c, {0, 0}, 22, 11, kLeaf);
            c.restore();
        }
        ellipse(c, {w / 2, h * 0.2f}, 12, 18, shade(kLeaf, 0.2f));
        return;
    }
    // Despite the name this is half the trunk's width at the ground; the top is 0.6 of it on
    // either side.
    const float trunkW = w * 0.12f;
    polygon(c,
            {{w / 2 - trunkW * 0.6f, h * 0.45f},
             {w / 2 + trunkW * 0.6f, h * 0.45f},
             {w / 2 + trunkW, h},
             {w / 2 - trunkW, h}},
            kBark);
    // Stage 4 adds two branches and a wider crown. Any other stage past the seedling draws the
    // same tree, so such stages differ through the entry's size and seed. The crown comes last to
    // cover the wood's upper ends.
    if (stage == 4) {
        line(c, {w / 2, h * 0.6f}, {w * 0.25f, h * 0.45f}, trunkW * 0.5f, kBark);
        line(c, {w / 2, h * 0.55f}, {w * 0.75f, h * 0.42f}, trunkW * 0.5f, kBark);
        canopy(c, {w / 2, h * 0.375f}, w / 2, h * 0.34f, kLeaf, static_cast<uint32_t>(seedOf(e)));
    } else {
        canopy(c, {w / 2, h * 0.36f}, w * 0.46f, h * 0.34f, kLeaf, static_cast<uint32_t>(seedOf(e)));
    }
}

struct FruitLook {
    Colour skin, flesh;
    float light = 0.35f;  // how far towards white the lit side goes
};

// Names not listed get the pear's colours, and fruitShape falls back to the pear in the same way.
// A new fruit needs a branch in both. Leaving out the third value keeps the default light of 0.35.
FruitLook lookOf(const std::string& f) {
    if (f == "apple") return {colour("#e53935"), colour("#fff3d0")};
    // Deep red, lit only a little: a lighter side turns a cherry pink.
    if (f == "cherry") return {colour("#dc1a28"), colour("#8e0e2e"), 0.12f};
    if (f == "lemon") return {colour("#ffe135"), colour("#fff9c4")};
    if (f == "orange") return {colour("#ff9800"), colour("#ffd180")};
    if (f == "peach") return {colour("#ffab91"), colour("#ffe0b2")};
    return {colour("#c5e15a"), colour("#f7fbe0")};
}

/// The fruit's outline as a distance, in a 300-point square.
float fruitShape(const std::string& f, Pt p) {
    if (f == "apple") return std::min(sdCircle(p, {118, 168}, 98), sdCircle(p, {182, 168}, 98));
    if (f == "cherry") return std::min(sdCircle(p, {95, 208}, 66), sdCircle(p, {205, 214}, 66));
    // The ellipse spans x from 28 to 272, and a small circle at either end sticks out by about 16
    // more to form the lemon's tips.
    if (f == "lemon")
        return std::min(sdEllipse(p, {150, 165}, 122, 92),
                        std::min(sdCircle(p, {30, 165}, 18), sdCircle(p, {270, 165}, 18)));
    if (f == "orange") return sdCircle(p, {150, 168}, 118);
    if (f == "peach") return std::min(sdCircle(p, {132, 172}, 106), sdCircle(p, {168, 172}, 106));
    // A small circle sits above a large one, and the four-sided polygon fills the waist between
    // them.
    return std::min(std::min(sdCircle(p, {150, 105}, 62), sdCircle(p, {150, 195}, 100)),
                    sdPolygon(p, {{92, 110}, {208, 110}, {245, 190}, {55, 190}}));
}

void fruit(Canvas& c, const Entry& e) {
    const std::string f = e.get("fruit", "apple");
    const FruitLook look = lookOf(f);
    const Box all{0, 0, 300, 300};
    c.save();
    // From here on the drawing uses a 300-point square, whatever the entry's size.
    c.scale(e.width / 300, e.height / 300);
    if (f == "cherry") {
        polyline(c, {{95, 150}, {130, 80}, {152, 40}}, 7, kBark);
        polyline(c, {{205, 156}, {180, 80}, {152, 40}}, 7, kBark);
    } else {
        // The stalk goes down before the body, which hides its lower end: the pear's top is at 43
        // and its stalk starts at 48.
        line(c, {150, f == "pear" ? 48.0f : 75.0f}, {158, f == "pear" ? 18.0f : 38.0f}, 10, kBark);
    }
    c.fill(
        all, [&](Pt p) { return fruitShape(f, p); },
        Paint::radial({105, 120}, 220, shade(look.skin, look.light), shade(look.skin, -0.15f)));
    if (f == "peach") arc(c, {150, 172}, 70, 5, 250, 290, withAlpha(shade(look.skin, -0.3f), 0.6f));
    // The front cherry's edge parts it from the one behind.
    if (f == "cherry") arc(c, {95, 208}, 65, 4, -55, 55, withAlpha(shade(look.skin, -0.45f), 0.7f));
    if (f == "orange") {
        // A fixed seed gives the same pores on any orange, so pictures with different numbers of
        // bites match. The farthest pore centre is about 115 from the middle, inside the radius of
        // 118.
        Rng rng(7);
        for (int i = 0; i < 30; ++i)
            disc(c, {rng.range(70, 230), rng.range(90, 250)}, 2.5f,
                 withAlpha(shade(look.skin, -0.25f), 0.5f));
    }
    // Atop keeps the highlight on the fruit: on the pear it starts at x = 78, left of the skin's
    // edge. Over is set again for the leaf, which has to stick out.
    c.setBlend(Blend::Atop);
    disc(c, {f == "cherry" ? 80.0f : 100.0f, f == "cherry" ? 185.0f : 120.0f}, 22, withAlpha(kWhite, 0.45f));
    c.setBlend(Blend::Over);
    c.save();
    c.translate(f == "cherry" ? 175.0f : 190.0f, f == "pear" ? 35.0f : f == "cherry" ? 60.0f : 55.0f);
    c.rotate(-25);
    ellipse(c, {0, 0}, 38, 16, kLeaf);
    line(c, {-30, 0}, {30, 0}, 3, shade(kLeaf, -0.3f));
    c.restore();
    // Each bite shows the flesh round its edge and leaves a row of tooth marks.
    const Pt bites[3] = {{262, 110}, {250, 262}, {40, 200}};
    // The count is capped at the three places listed, and zero or less draws no bite.
    for (int b = 0; b < std::min(3, whole(e, "bites", 0)); ++b) {
        const Pt at = bites[b];
        const Pt inward = Pt{150, 168} - at;
        const float len = std::hypot(inward.x, inward.y);
        // `dir` points from the bite to the fruit's middle and `side` is at right angles to it.
        // For the first bite the way in is (-112, 58), about 126 long. None of the places is the
        // middle itself, so the length is not zero.
        const Pt dir{inward.x / len, inward.y / len}, side{-dir.y, dir.x};
        const Sdf bite = [=](Pt p) {
            float d = sdCircle(p, at, 56);
            // Three circles 26 apart reach 52 + 16 = 68 inwards, beyond the main circle's 56, and
            // scallop the edge like teeth.
            for (int k = -1; k <= 1; ++k)
                d = std::min(d, sdCircle(p, at + dir * 52 + side * (26.0f * static_cast<float>(k)), 16));
            return d;
        };
        c.setBlend(Blend::Atop);
        // Taking 14 off the distance widens the bite by 14 points. The flesh must be painted
        // first, as the erasing that follows removes the bite itself and leaves that margin as a
        // rim.
        c.fill(
            all, [&](Pt p) { return bite(p) - 14; }, look.flesh);
        c.setBlend(Blend::Erase);
        c.fill(all, bite, kWhite);
        c.setBlend(Blend::Over);
    }
    c.restore();
}

}  // namespace

void addOrchardShapes(ShapeTable& t) {
    t["orchard_backdrop"] = orchardBackdrop;
    t["globe"] = globe;
    t["fruit_tree"] = fruitTree;
    t["fruit"] = fruit;
}

}  // namespace content
