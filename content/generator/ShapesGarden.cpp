// Shapes of the Colorful Garden room: the garden, fences, field and heaps, the growing and
// blooming flowers, the earthworm, the potting bench and the bee.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

// Paints the garden pictures on a canvas, each in its entry's own coordinates with y growing
// downward, and back to front, so a later call covers an earlier one. Growing, budding and
// blooming flowers all go through flowerStage, which adds leaves with leafAt and an opened head
// with blossom; the single flower head calls blossom directly. Scattered details such as trees,
// tufts and crumbs take their places from an Rng seeded from the entry. addGardenShapes enters the
// painters in the shape table by name.
const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.23f, 0.14f, 0.1f, 1};
const Colour kStem = colour("#3f9b3a");
const Colour kLeafGreen = colour("#57bb4b");
const Colour kEarth = colour("#8b5a36");
const Colour kWood = colour("#c68a52");

/// Petals round a centre; white or green petals get a darker edge to stand out.
void blossom(Canvas& c, Pt p, float r, int petals, float open, Colour fill) {
    const Colour edge = shade(fill, -0.3f);
    for (int i = 0; i < petals; ++i) {
        // Subtracting a quarter turn puts the first petal straight up; with 6 petals the rest
        // follow 60 degrees apart.
        const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(petals) - 1.5708f;
        // `open` changes only how far petals sit from the centre, not their size. With r = 100,
        // full bloom puts them 55 out and open = 0.7 puts them 38.5 out, bunched over the middle.
        const Pt q{p.x + std::cos(a) * r * 0.55f * open, p.y + std::sin(a) * r * 0.55f * open};
        // Each rim is drawn just before its own petal, so it also falls across the previous petal
        // and keeps the two apart. The outermost reach is 0.55r + 0.42r = 0.97r, just inside r.
        disc(c, q, r * 0.42f, edge);
        // The gradient is centred on the flower, not on the petal, so all petals shade outward
        // together.
        disc(c, q, r * 0.36f, Paint::radial(p, r, shade(fill, 0.25f), fill));
    }
    // A strongly yellow flower gets a brown centre, because the usual yellow one would vanish in
    // it. The colour #ffd23f has green 0.82 and blue 0.25, so it takes the brown.
    disc(c, p, r * 0.3f,
         fill.r > 0.9f && fill.g > 0.8f && fill.b < 0.3f ? colour("#a0522d") : colour("#ffd23f"));
    disc(c, {p.x - r * 0.08f, p.y - r * 0.08f}, r * 0.1f, withAlpha(kWhite, 0.5f));
}

void leafAt(Canvas& c, Pt p, float length, float angle) {
    // The leaf is drawn along the x axis from the origin, and the canvas is moved and turned to
    // place it. Angles are in degrees: -30 leans up to the right, -150 up to the left. Without the
    // matching restore, everything drawn afterwards would be shifted and turned as well.
    c.save();
    c.translate(p.x, p.y);
    c.rotate(angle);
    ellipse(c, {length * 0.5f, 0}, length * 0.5f, length * 0.22f, kLeafGreen);
    line(c, {2, 0}, {length * 0.9f, 0}, 2, shade(kLeafGreen, -0.3f));
    c.restore();
}

/// A flower on a stem from `base` up to `top`, at one of its stages: 0 sprout, 1 leafy stem,
/// 2 green bud, 3 coloured bud, 4 half open, 5 full bloom.
void flowerStage(Canvas& c, Pt base, float top, int stage, Colour fill, float size) {
    line(c, base, {base.x, top}, size * 0.1f, kStem);
    if (stage >= 1) {
        // The leaves sit 35% and 55% of the way up the stem. With base.y = 300 and top = 100 they
        // are at 230 and 190, so they climb as the stem grows.
        leafAt(c, {base.x, base.y - (base.y - top) * 0.35f}, size * 0.55f, -30);
        leafAt(c, {base.x, base.y - (base.y - top) * 0.55f}, size * 0.5f, -150);
    } else {
        leafAt(c, {base.x, top + 4}, size * 0.3f, -40);
        leafAt(c, {base.x, top + 4}, size * 0.3f, -140);
        // A sprout has just its two tip leaves. Stage 1 goes on past here but matches neither
        // branch below, which leaves a leafy stem without a head.
        return;
    }
    const Pt head{base.x, top};
    if (stage == 2 || stage == 3) {
        ellipse(c, head, size * 0.2f, size * 0.3f, stage == 2 ? kLeafGreen : fill);
        if (stage == 3) ring(c, head, size * 0.2f, 2, shade(fill, -0.3f));
        // The green triangle points down and covers the bud's lower end, hiding where it meets the
        // stem.
        polygon(c,
                {{head.x - size * 0.22f, head.y + size * 0.1f},
                 {head.x, head.y + size * 0.32f},
                 {head.x + size * 0.22f, head.y + size * 0.1f}},
                kStem);
    } else if (stage >= 4) {
        // Half open shrinks both the flower and its spread, so petal centres lie about 0.27 of
        // `size` from the middle, against 0.52 in full bloom.
        blossom(c, head, size * (stage == 4 ? 0.7f : 0.95f), 6, stage == 4 ? 0.7f : 1.0f, fill);
    }
}

void gardenBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, colour("#8ad8ff"), {0, h}, colour("#e8fbff")));
    glow(c, {300, 110}, 90, withAlpha(colour("#fff59d"), 0.9f));
    disc(c, {300, 110}, 40, colour("#ffd23f"));
    cloud(c, {560, 90, 190, 90}, kWhite);
    // Discs of radius 60 every 70 points overlap into a bumpy hedge top, and the box below fills
    // in its body. The lawn, drawn last, starts at 520 and hides the lower ends of the discs.
    for (float x = -40; x < w + 40; x += 70)
        disc(c, {x, 470 + 12 * std::sin(x * 0.05f)}, 60, colour("#3f8f4a"));
    box(c, {0, 470, w, h - 470}, 0, colour("#3f8f4a"));
    Rng rng(seedOf(e));
    for (int i = 0; i < 6; ++i) {
        const float x = rng.range(40, w - 40);
        line(c, {x, 440}, {x, 480}, 10, colour("#7b4f2c"));
        canopy(c, {x, 405}, 50, 55, colour("#4caf50"), static_cast<uint32_t>(i + 3));
    }
    box(c, {0, 520, w, h - 520}, 0, Paint::linear({0, 520}, colour("#8fd16a"), {0, h}, colour("#6cbf4f")));
}

void fence(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const bool back = e.get("variant") == "back";
    const Colour wood = back ? colour("#fdfdfd") : kWood,
                 edge = back ? colour("#c9d6df") : shade(kWood, -0.3f);
    const float picket = back ? 30 : 44, gap = back ? 14 : 18;
    // The rails go first, so they show only in the gaps between pickets.
    box(c, {0, h * 0.3f, w, h * 0.13f}, 4, edge);
    box(c, {0, h * 0.7f, w, h * 0.13f}, 4, edge);
    // A picket starts wherever x is still below w, so the last can run past the right edge. In the
    // front fence the step is 62: with w = 200 pickets start at 4, 66, 128 and 190.
    for (float x = 4; x < w; x += picket + gap) {
        polygon(
            c,
            {{x, h}, {x, picket * 0.45f}, {x + picket / 2, 2}, {x + picket, picket * 0.45f}, {x + picket, h}},
            edge);
        polygon(c,
                {{x + 3, h},
                 {x + 3, picket * 0.5f},
                 {x + picket / 2, 7},
                 {x + picket - 3, picket * 0.5f},
                 {x + picket - 3, h}},
                wood);
    }
}

void field(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // The function is negative below the wavy line, and that is the part filled. The edge wanders
    // between y = 16 and y = 44.
    c.fill(
        {0, 0, w, h}, [=](Pt p) { return (30 + 14 * std::sin(p.x * 0.01f)) - p.y; },
        Paint::linear({0, 20}, colour("#9be15d"), {0, h}, colour("#5cb648")));
    Rng rng(seedOf(e));
    for (int i = 0; i < 90; ++i) {
        // Tufts start at y = 60 and their blades rise at most 14, to 46, so none sticks out above
        // the lowest dip of the edge at 44.
        const Pt p{rng.range(0, w), rng.range(60, h)};
        polygon(c, {{p.x - 5, p.y}, {p.x - 1, p.y - 14}, {p.x + 2, p.y}}, colour("#4aa33c"));
        polygon(c, {{p.x, p.y}, {p.x + 5, p.y - 11}, {p.x + 7, p.y}}, colour("#4aa33c"));
    }
}

void heap(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // The ellipse is centred on the bottom edge; taking the larger of the two distances keeps only
    // the part above that edge, a mound with 8 points free on top.
    c.fill(
        {0, 0, w, h},
        [=](Pt p) {
            return std::max(sdEllipse(p, {w / 2, h}, w / 2 - 2, h - 8), p.y - h);
        },
        Paint::linear({0, 0}, shade(kEarth, 0.15f), {0, h}, shade(kEarth, -0.15f)));
    Rng rng(seedOf(e));
    for (int i = 0; i < 18; ++i)
        disc(c, {rng.range(w * 0.2f, w * 0.8f), rng.range(h * 0.35f, h * 0.9f)}, 3, shade(kEarth, -0.35f));
    for (float x : {w * 0.2f, w * 0.8f}) {
        polygon(c, {{x - 8, h - 4}, {x - 3, h - 22}, {x, h - 4}}, kLeafGreen);
        polygon(c, {{x, h - 4}, {x + 5, h - 18}, {x + 8, h - 4}}, kLeafGreen);
    }
}

void growingFlower(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // Clamping keeps the index into `heights` valid for any frame given. Frames 1 to 6 become
    // stages 0 to 5; with h = 400 the stem top moves from y = 300 to y = 136.
    const int frame = std::clamp(whole(e, "frame", 1), 1, 6);
    const float heights[6] = {0.25f, 0.42f, 0.52f, 0.58f, 0.64f, 0.66f};
    const float top = h - h * heights[frame - 1];
    flowerStage(c, {w / 2, h}, top, frame - 1, paint(e, "fill", "#ff6fb5"), w * 0.5f);
}

void earthworm(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int frame = std::clamp(whole(e, "frame", 1), 1, 5);
    // The worm comes out in fifths. In frame 5 the rise is h - 30, which puts the head at y = 24
    // whatever the height, so its disc of radius 18 stays inside the picture.
    const float rise = (h - 30) * static_cast<float>(frame) / 5.0f;
    const Colour pink = colour("#f48fb1");
    const Pt head{w / 2, h - 22 - rise + 16};
    if (frame > 1) {
        polyline(c, {{w / 2, h - 10}, {w / 2 + 8, h - 10 - rise * 0.5f}, head}, 26, pink);
        for (int i = 1; i < 4; ++i) {
            const float y = h - 10 - rise * static_cast<float>(i) / 4.0f;
            arc(c, {w / 2 + 4, y}, 12, 2, 30, 150, shade(pink, -0.25f));
        }
        disc(c, head, 18, pink);
        face(c, {head.x, head.y + 2}, 30, frame == 5 ? Mood::Grin : Mood::Smile, kInk);
    } else {
        disc(c, {w / 2, h - 14}, 12, pink);
    }
    // The soil is drawn last to hide where the body enters it. In frame 1 the bump's top is at h -
    // 26 and the soil's at h - 18, so 8 points peep out.
    ellipse(c, {w / 2, h - 6}, w * 0.42f, 12, kEarth);
}

void desk(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // Two steps: the back one's top is 116 points up, the front one's 58.
    box(c, {0, h - 116, w, 116}, 0, shade(kWood, 0.1f));
    box(c, {0, h - 116, w, 10}, 0, shade(kWood, 0.3f));
    box(c, {0, h - 58, w, 58}, 0, shade(kWood, -0.1f));
    box(c, {0, h - 58, w, 10}, 0, shade(kWood, 0.15f));
    // Seams on the two steps are offset by 64, half their spacing, so they never line up. They
    // begin below the light 10-point lip of each step.
    for (float x = 0; x < w; x += 128) {
        line(c, {x, h - 106}, {x, h - 58}, 2, shade(kWood, -0.25f));
        line(c, {x + 64, h - 48}, {x + 64, h}, 2, shade(kWood, -0.35f));
    }
}

void gardenDoor(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // Both boxes run well past the bottom edge, so their lower rounded corners fall outside and
    // the door stands square on the ground.
    box(c, {0, 0, w, h + 40}, 30, colour("#5d4037"));
    box(c, {14, 14, w - 28, h + 40}, 22, colour("#43a047"));
    c.fill(
        {30, 30, w - 60, 170},
        [=](Pt p) {
            return sdBox(p, {30, 30, w - 60, 220}, (w - 60) / 2);
        },
        colour("#bbdefb"));
    line(c, {w / 2, 30}, {w / 2, 200}, 6, colour("#43a047"));
    line(c, {30, 130}, {w - 30, 130}, 6, colour("#43a047"));
    box(c, {36, 230, w - 72, 150}, 10, shade(colour("#43a047"), -0.15f));
    disc(c, {w - 40, 250}, 10, colour("#ffd54f"));
}

void shelf(Canvas& c, const Entry& e) {
    const float w = e.width;
    // The board's top at 150 is where the can and the plant pot end; moving it means moving them
    // too. Only the board and the right bracket follow the width.
    box(c, {0, 150, w, 16}, 6, kWood);
    for (float x : {30.0f, w - 40}) polygon(c, {{x, 166}, {x + 10, 166}, {x + 10, 195}}, shade(kWood, -0.3f));
    // A watering can and a small potted plant.
    const Colour can = colour("#4fc3f7");
    box(c, {40, 80, 80, 70}, 14, can);
    polygon(c, {{118, 110}, {175, 70}, {182, 80}, {122, 128}}, can);
    ellipse(c, {180, 74}, 12, 8, shade(can, -0.2f));
    arc(c, {80, 80}, 30, 8, 180, 360, shade(can, -0.2f));
    polygon(c, {{190, 110}, {240, 110}, {232, 150}, {198, 150}}, colour("#e07b4f"));
    leafAt(c, {215, 110}, 40, -60);
    leafAt(c, {215, 110}, 38, -120);
    disc(c, {215, 70}, 12, colour("#ff6fb5"));
}

void pot(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#e07b4f");
    polygon(c, {{w * 0.12f, 24}, {w * 0.88f, 24}, {w * 0.78f, h - 2}, {w * 0.22f, h - 2}},
            Paint::linear({0, 0}, shade(fill, 0.1f), {w, 0}, shade(fill, -0.15f)));
    box(c, {w * 0.05f, 8, w * 0.9f, 26}, 8, shade(fill, -0.1f));
    ellipse(c, {w / 2, 14}, w * 0.4f, 6, colour("#5d4037"));
    // Dots go only on pots with more blue than red, so the default orange has none. They zigzag
    // between y = 60 and y = 78.
    if (fill.b > fill.r) {
        for (int i = 0; i < 6; ++i)
            disc(c, {w * (0.3f + 0.08f * static_cast<float>(i)), 60.0f + 18.0f * static_cast<float>(i % 2)},
                 5, withAlpha(kWhite, 0.8f));
    }
}

void bud(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    flowerStage(c, {w / 2, h}, h * 0.3f, 2, colour("#57bb4b"), w);
}

void bloomingFlower(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // Frames 1 to 4 become stages 2 to 5, from green bud to full bloom. The stem height stays
    // fixed, so only the head changes.
    const int frame = std::clamp(whole(e, "frame", 1), 1, 4);
    flowerStage(c, {w / 2, h}, h * 0.4f, frame + 1, paint(e, "fill", "#ff6fb5"), w * 0.45f);
}

void bee(Canvas& c, const Entry& e) {
    // The bee is laid out on a grid 100 units wide and scaled by width alone: a width of 150 gives
    // a scale of 1.5.
    const float s = e.width / 100;
    c.save();
    c.scale(s, s);
    const Colour yellow = colour("#ffd23f");
    ellipse(c, {52, 20}, 20, 14, withAlpha(kWhite, 0.8f));
    ellipse(c, {70, 24}, 18, 12, withAlpha(kWhite, 0.7f));
    polygon(c, {{88, 48}, {100, 52}, {88, 56}}, kInk);
    c.fill(
        {20, 26, 72, 50},
        [](Pt p) {
            return sdEllipse(p, {58, 52}, 32, 24);
        },
        yellow);
    // Atop paints only where something is already painted, which trims the tall stripes to the
    // bee's outline. Over must come back before the head and feelers, whose parts beyond the body
    // would otherwise be lost.
    c.setBlend(Blend::Atop);
    for (float x : {50.0f, 68.0f}) box(c, {x, 20, 9, 70}, 0, kInk);
    c.setBlend(Blend::Over);
    disc(c, {28, 46}, 20, yellow);
    face(c, {26, 48}, 34, Mood::Smile, kInk);
    line(c, {22, 28}, {14, 10}, 2.5f, kInk);
    disc(c, {14, 10}, 4, kInk);
    line(c, {32, 28}, {36, 8}, 2.5f, kInk);
    disc(c, {36, 8}, 4, kInk);
    c.restore();
}

void stalk(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    line(c, {w / 2, h}, {w / 2, 0}, 8, kStem);
    leafAt(c, {w / 2, h * 0.6f}, w * 0.55f, -25);
    leafAt(c, {w / 2, h * 0.4f}, w * 0.55f, -155);
}

void flowerHead(Canvas& c, const Entry& e) {
    const float r = std::min(e.width, e.height) / 2 - 2;
    blossom(c, {e.width / 2, e.height / 2}, r, 8, 1.0f, paint(e, "fill", "#ff6fb5"));
}

}  // namespace

// The painters are private to this unit, so a new one can be reached from elsewhere only once it
// is entered here.
void addGardenShapes(ShapeTable& t) {
    t["garden_backdrop"] = gardenBackdrop;
    t["fence"] = fence;
    t["field"] = field;
    t["heap"] = heap;
    t["growing_flower"] = growingFlower;
    t["earthworm"] = earthworm;
    t["desk"] = desk;
    t["garden_door"] = gardenDoor;
    t["shelf"] = shelf;
    t["pot"] = pot;
    t["bud"] = bud;
    t["blooming_flower"] = bloomingFlower;
    t["bee"] = bee;
    t["stalk"] = stalk;
    t["flower_head"] = flowerHead;
}

}  // namespace content
