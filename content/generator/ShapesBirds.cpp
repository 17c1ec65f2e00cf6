// Shapes of the Counting Birds room: the skies, the hills, the perching tree and the bird.
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

const Colour kWhite{1, 1, 1, 1};

// "evening" takes its own path with stars and returns. "morning" and other values share the cloud
// path below and differ in colours and cloud strength.
void sky(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const std::string v = e.get("variant", "morning");
    if (v == "evening") {
        // The lower band is drawn over the whole sky, so no seam shows between the two.
        box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, colour("#2d2366"), {0, h * 0.55f}, colour("#a4508b")));
        // Its first stop is the purple the box above ends on, at zero alpha and at the same height
        // of 0.55h, so the orange grows out of it.
        box(c, {0, h * 0.5f, w, h * 0.5f}, 0,
            Paint::linear({0, h * 0.55f}, withAlpha(colour("#a4508b"), 0), {0, h}, colour("#ff9a5a")));
        Rng rng(seedOf(e));
        for (int i = 0; i < 40; ++i) {
            star(c, {rng.range(0, w), rng.range(0, h * 0.45f)}, rng.range(2, 5), 1.2f, 4, 0,
                 withAlpha(kWhite, rng.range(0.5f, 1)));
        }
        return;
    }
    const bool morning = v == "morning";
    box(c, {0, 0, w, h}, 0,
        Paint::linear({0, 0}, colour(morning ? "#7fcbff" : "#2f9ef0"), {0, h},
                      colour(morning ? "#e8f8ff" : "#bfe6ff")));
    // The entry's seed feeds the draws in a fixed order: x, y, width and height of one cloud, then
    // the next. An added draw shifts the clouds after it.
    Rng rng(seedOf(e));
    for (int i = 0; i < 5; ++i) {
        const float x = rng.range(0, w - 200), y = rng.range(40, h * 0.45f);
        cloud(c, {x, y, rng.range(140, 220), rng.range(50, 70)}, withAlpha(kWhite, morning ? 0.55f : 0.4f));
    }
}

void hills(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const std::string v = e.get("variant", "morning");
    const Colour far = colour(v == "evening" ? "#5a4a8a" : v == "afternoon" ? "#7fae4a" : "#6cbf6a");
    const Colour near = colour(v == "evening" ? "#3f6b5a" : v == "afternoon" ? "#9ccc3f" : "#7ed957");
    const Colour snow = colour(v == "evening" ? "#d6c8ff" : "#ffffff");
    // The big mountain on the left hides the sun before it rises.
    const std::vector<Pt> peak1 = {{-40, h}, {200, 14}, {470, h}};
    const std::vector<Pt> peak2 = {{330, h}, {640, 70}, {960, h}};
    const std::vector<Pt> peak3 = {{760, h}, {930, 120}, {1100, h}};
    // The right peak goes first and the left one last, so the left one overlaps. Subtracting 10
    // swells the outline and rounds its corners: peak1's foot at -40 reaches -50, still inside the
    // box that starts at -60.
    for (const auto* peak : {&peak3, &peak2, &peak1}) {
        c.fill(
            {-60, 0, w + 120, h}, [peak](Pt p) { return sdPolygon(p, *peak) - 10; },
            Paint::linear({0, 0}, shade(far, 0.15f), {0, h}, shade(far, -0.15f)));
    }
    // The larger of two distances keeps the points inside both shapes: the mountain and the area
    // above a wavy line. That line swings between y 52 and 68, so the box down to 70 doesn't clip
    // it.
    c.fill(
        {150, 0, 110, 70},
        [&](Pt p) { return std::max(sdPolygon(p, peak1) - 10, p.y - 60 - 8 * std::sin(p.x * 0.2f)); }, snow);
    c.fill(
        {590, 50, 110, 70},
        [&](Pt p) { return std::max(sdPolygon(p, peak2) - 10, p.y - 110 - 6 * std::sin(p.x * 0.25f)); },
        snow);
    // The meadow where the ground birds stand.
    c.fill(
        {0, h - 130, w, 130}, [=](Pt p) { return (h - 108 + 10 * std::sin(p.x * 0.012f)) - p.y; },
        Paint::linear({0, h - 120}, shade(near, 0.1f), {0, h}, near));
    Rng rng(seedOf(e));
    // The flowers start at h - 80, below the meadow's lowest edge at h - 98, so they stand on
    // grass. The remainder of i gives ten of each petal colour.
    for (int i = 0; i < 30; ++i) {
        const Pt f{rng.range(10, w - 10), rng.range(h - 80, h - 8)};
        disc(c, f, 5, i % 3 == 0 ? colour("#ffd23f") : i % 3 == 1 ? colour("#ff8ad8") : kWhite);
        disc(c, f, 2, colour("#ff9800"));
    }
}

void branchTree(Canvas& c, const Entry& e) {
    const float h = e.height;
    const Colour bark = colour("#8d5a3a"), dark = colour("#6d4028");
    // The branch's top edge runs through the four perches (picture coordinates).
    const std::vector<Pt> branch = {{20, 240}, {189, 239}, {328, 271}, {459, 273}, {590, 296}};
    // Widths grow 22, 26, 30, 34 towards the trunk. The dark line is 4 wider, which leaves a rim
    // of 2 on both sides.
    for (size_t i = 1; i < branch.size(); ++i) {
        const float width = 18 + 4 * static_cast<float>(i);
        line(c, branch[i - 1], branch[i], width + 4, dark);
        line(c, branch[i - 1], branch[i], width, bark);
    }
    polygon(c, {{560, 0}, {640, 0}, {652, h - 30}, {690, h}, {520, h}, {556, h - 30}}, dark);
    polygon(c, {{568, 0}, {632, 0}, {642, h - 30}, {672, h}, {536, h}, {566, h - 30}}, bark);
    for (float y = 40; y < h - 40; y += 70) arc(c, {600, y}, 14, 3, 200, 340, dark);
    disc(c, {600, 200}, 16, dark);
    for (const Pt& leafy : {Pt{40, 228}, Pt{260, 246}, Pt{400, 262}}) {
        for (int k = 0; k < 3; ++k)
            ellipse(c, {leafy.x + 14.0f * k, leafy.y - 10.0f - 5.0f * (k % 2)}, 12, 7, colour("#5cb85c"));
    }
}

void treeTop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour leaves = colour("#4caf50");
    // Reach past the top and right edges: the picture sits in the screen's corner.
    box(c, {w * 0.3f, 0, w * 0.7f, h * 0.45f}, 0, shade(leaves, -0.2f));
    canopy(c, {w * 0.62f, h * 0.4f}, w * 0.42f, h * 0.42f, leaves, static_cast<uint32_t>(seedOf(e)));
    // This generator serves the ten discs and then the small red ones, so changing the number of
    // discs moves the red ones too.
    Rng rng(seedOf(e) + 1);
    for (int i = 0; i < 10; ++i) {
        const Pt p{rng.range(w * 0.15f, w), rng.range(0, h * 0.7f)};
        disc(c, p, rng.range(40, 70), Paint::radial({p.x - 10, p.y - 15}, 80, shade(leaves, 0.15f), leaves));
    }
    disc(c, {w * 0.25f, h * 0.55f}, 50, leaves);
    disc(c, {w * 0.5f, h * 0.8f}, 55, leaves);
    disc(c, {w * 0.85f, h * 0.82f}, 50, leaves);
    for (int i = 0; i < 8; ++i)
        disc(c, {rng.range(w * 0.2f, w * 0.95f), rng.range(h * 0.2f, h * 0.8f)}, 9, colour("#e53935"));
}

// Positions are fixed numbers that ignore the entry's size. One fill colour yields belly and wing,
// and frame picks the wing's pose: "rest", "up2", or half raised for other values.
void bird(Canvas& c, const Entry& e) {
    const Colour body = paint(e, "fill", "#ff7043");
    const Colour belly = shade(body, 0.5f), wing = shade(body, -0.25f), ink{0.23f, 0.14f, 0.1f, 1};
    const std::string frame = e.get("frame", "rest");
    // Facing left: the head is top left, its eye (a sprite of its own) at (36, 25).
    polygon(c, {{92, 54}, {108, 36}, {110, 50}, {106, 66}}, wing);
    ellipse(c, {62, 62}, 40, 29, body);
    ellipse(c, {56, 72}, 26, 17, belly);
    disc(c, {40, 33}, 25, body);
    polygon(c, {{18, 29}, {3, 37}, {18, 44}}, colour("#ffc107"));
    ellipse(c, {46, 44}, 7, 4, withAlpha(colour("#ff4d6d"), 0.5f));
    line(c, {56, 89}, {52, 99}, 3, colour("#ff9800"));
    line(c, {68, 89}, {70, 99}, 3, colour("#ff9800"));
    c.save();
    if (frame == "rest") {
        // Moving first and turning second puts the wing's centre at the origin, so it turns about
        // its own middle.
        c.translate(74, 58);
        c.rotate(15);
        ellipse(c, {0, 0}, 24, 13, wing);
    } else {
        const bool high = frame == "up2";
        c.translate(72, high ? 30 : 42);
        c.rotate(high ? -75 : -40);
        ellipse(c, {0, 0}, 28, 12, wing);
        ellipse(c, {-6, 0}, 18, 8, shade(wing, 0.15f));
    }
    c.restore();
    // Comes after restore, so the arc doesn't turn with the wing. With y pointing down, 200 to 340
    // degrees is the top of the circle, peaking at 27 - 7 = 20.
    if (frame != "rest") arc(c, {36, 27}, 7, 3, 200, 340, ink);
}

}  // namespace

// The shape functions are local to this file, so other code reaches them through the table.
void addBirdShapes(ShapeTable& t) {
    t["sky"] = sky;
    t["hills"] = hills;
    t["branch_tree"] = branchTree;
    t["tree_top"] = treeTop;
    t["bird"] = bird;
}

}  // namespace content
