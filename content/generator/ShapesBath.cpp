// Shapes of the ABC Bubbles room: the bathroom, the duck, the dolphin, the foam and the
// bubbles (plain, with faces, with letters) and their bursts.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.16f, 0.2f, 0.35f, 1};

// Eases from 0 at a to 1 at b with a flat start and end, and holds those values outside the range.
// A quarter of the way gives 0.0625 * 2.5, about 0.16, and halfway gives 0.5. a and b must differ,
// since their difference is the divisor.
float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Paints the tiled wall down to the rim at y = 470, then the shelf, the tub and the tap over it.
void bathBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height, rim = 470;
    box(c, {0, 0, w, rim}, 0, colour("#dff3fb"));
    for (float y = 0; y < rim; y += 64) {
        // Odd rows start 32 points further left, so the joints are staggered like brickwork. The
        // last row runs past the rim, and the tub drawn later lies over it.
        for (float x = (static_cast<int>(y / 64) % 2) * -32.0f; x < w; x += 64) {
            // A 60-point tile in a 64-point cell leaves a 4-point joint. Every third step along
            // the sum of column and row takes the deeper blue: x = 160, y = 64 gives 2.5 + 1 =
            // 3.5, cut to 3, so that tile is one.
            box(c, {x + 2, y + 2, 60, 60}, 6,
                (static_cast<int>(x / 64 + y / 64) % 3 == 0) ? colour("#bfe6f7") : colour("#cdeef9"));
        }
    }
    // A little shelf with bottles on the left wall.
    box(c, {150, 300, 220, 16}, 6, colour("#90a4ae"));
    // The bottles differ in height but each ends at y = 300, the top of the shelf, so a change of
    // height needs a matching change of y.
    box(c, {175, 220, 40, 80}, 10, colour("#ff8a80"));
    box(c, {230, 240, 36, 60}, 10, colour("#80d8ff"));
    box(c, {285, 200, 44, 100}, 12, colour("#ccff90"));
    box(c, {180, 205, 30, 20}, 6, colour("#ff5252"));
    // The tub: its rim, its front and the tap.
    box(c, {-40, rim, w + 80, h - rim + 40}, 60, colour("#ffffff"));
    // The rim, like the tub, runs 40 points past both sides, so its rounded ends fall outside the
    // picture.
    box(c, {-40, rim, w + 80, 34}, 17, colour("#eceff1"));
    box(c, {-20, rim + 40, w + 40, h}, 40,
        Paint::linear({0, rim}, colour("#f5fbff"), {0, h}, colour("#d6e7f0")));
    box(c, {880, rim - 110, 40, 120}, 14, colour("#b0bec5"));
    box(c, {820, rim - 118, 130, 28}, 14, colour("#cfd8dc"));
    disc(c, {835, rim - 104}, 20, colour("#ff5252"));
    disc(c, {935, rim - 104}, 20, colour("#448aff"));
}

void duck(Canvas& c, const Entry& e) {
    // The duck is drawn in a space 200 points wide and scaled by width alone, so a 100-point
    // picture halves it. Its lowest point is y = 166 there, so the entry's height must keep that
    // proportion.
    const float s = e.width / 200;
    c.save();
    c.scale(s, s);
    const Colour yellow = colour("#ffd23f"), shadow = colour("#f5b700");
    // The tail goes before the body, which covers its root.
    polygon(c, {{170, 80}, {198, 52}, {192, 100}}, shadow);
    ellipse(c, {112, 116}, 84, 50, Paint::linear({0, 70}, yellow, {0, 166}, shadow));
    disc(c, {66, 58}, 46, yellow);
    polygon(c, {{26, 58}, {2, 70}, {26, 82}}, colour("#ff8f00"));
    ellipse(c, {20, 70}, 12, 7, colour("#ff8f00"));
    disc(c, {58, 48}, 8, kInk);
    disc(c, {55, 45}, 3, kWhite);
    ellipse(c, {72, 72}, 9, 5, withAlpha(colour("#ff6f61"), 0.5f));
    c.save();
    // Moving the origin to the wing's centre makes it tilt in place instead of swinging about the
    // corner of the picture.
    c.translate(128, 104);
    c.rotate(-12);
    ellipse(c, {0, 0}, 42, 24, shadow);
    c.restore();
    c.restore();
}

void dolphin(Canvas& c, const Entry& e) {
    // Resting in the corner its tail lies off the left edge and the foam covers its underside,
    // so the round head, the beak and the smile sit high on the right.
    const float s = e.width / 150;
    c.save();
    c.scale(s, s);
    const Colour body = colour("#4fb0ea"), back = colour("#2f86c8"), belly = colour("#e4f5ff");
    const Paint skin = Paint::linear({0, 14}, back, {0, 80}, body);
    // Tail flukes and the curved fin on the back, behind the body.
    polygon(c, {{20, 52}, {4, 36}, {12, 52}, {2, 70}}, back);
    polygon(c, {{88, 30}, {76, 18}, {64, 11}, {56, 9}, {60, 16}, {62, 30}}, back);
    // A plump body, a round head and a short beak, in one outline.
    const auto shape = [](Pt p) {
        const float trunk = sdEllipse(p, {72, 52}, 56, 28);
        const float head = sdCircle(p, {112, 46}, 27);
        const float beak = sdEllipse(p, {135, 58}, 14, 7.5f);
        const float tail = sdSegment(p, {16, 52}, {60, 50}, 10);
        return std::min({trunk, head, beak, tail});
    };
    c.fill({0, 10, 154, 80}, shape, skin);
    // The light belly from the chin to the tail, only on the body.
    c.save();
    c.setBlend(Blend::Atop);
    c.fill(
        {20, 50, 134, 40},
        [](Pt p) {
            return std::min(sdEllipse(p, {88, 74}, 60, 16), sdEllipse(p, {130, 64}, 16, 6));
        },
        belly);
    c.restore();
    // A flipper, the eye and a wide smile along the beak.
    polygon(c, {{86, 68}, {72, 90}, {98, 72}}, shade(back, 0.1f));
    disc(c, {114, 38}, 6.5f, kInk);
    disc(c, {112, 36}, 2.2f, kWhite);
    polyline(c, {{144, 60.5f}, {136, 63.5f}, {128, 63.5f}, {122, 61}, {118.5f, 57}}, 2.6f, kInk);
    ellipse(c, {122, 52}, 6, 4, withAlpha(colour("#ffa3b1"), 0.75f));
    c.restore();
}

// Draws one of two foam layers from a shared outline: a solid mass, a row of bubbles along its
// edge, and small rings inside it.
void foam(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const bool back = e.get("variant") == "back";
    const Colour fill = back ? colour("#d6ecff") : colour("#ffffff");
    // Picture x 0 lies 88 points left of the screen; its top is 168 points above the bottom.
    const auto top = [&](float x) {
        // The foam is 4 points high at the left, climbs to 94 between screen x 100 and 420, and
        // drops to 59 between 980 and 1150. The back layer stands 12 higher, so it shows above the
        // front one.
        const float screenX = x - 88;
        const float height =
            4 + 90 * smooth(100, 420, screenX) - 35 * smooth(980, 1150, screenX) + (back ? 12 : 0);
        // Height is subtracted because y runs down. At screen x 700 the front edge is 168 - 94 =
        // 74, give or take the 6-point ripple, whose length differs between the layers.
        return 168 - height + 6 * std::sin(x * (back ? 0.05f : 0.07f));
    };
    // The mass starts 12 points below the outline, leaving the edge itself to the bubbles.
    c.fill(
        {0, 0, w, h}, [&](Pt p) { return top(p.x) + 12 - p.y; },
        Paint::linear({0, 40}, fill, {0, h}, shade(fill, -0.08f)));
    Rng rng(seedOf(e));
    // The random step is both the spacing and the loop's advance, so its lower bound must stay
    // above zero for the loop to end.
    for (float x = 0; x < w; x += rng.range(18, 34)) {
        const float r = rng.range(14, 30);
        const Pt p{x, top(x) + r * 0.6f};
        disc(c, p, r, shade(fill, -0.06f));
        // A smaller disc moved up and left leaves a thin darker edge, widest at the lower right.
        disc(c, {p.x - 1, p.y - 1}, r - 2, fill);
        arc(c, p, r * 0.65f, 2.5f, 200, 260, withAlpha(back ? colour("#90caf9") : colour("#b3e5fc"), 0.9f));
    }
    for (int i = 0; i < 40; ++i) {
        const float x = rng.range(0, w);
        // Rings stay 40 points under the outline and 10 above the bottom. The outline can be as
        // low as y = 170, so the picture must be over 220 high to keep the range in order.
        const Pt p{x, rng.range(top(x) + 40, h - 10)};
        ring(c, p, rng.range(5, 12), 2, withAlpha(colour("#90caf9"), 0.6f));
    }
}

/// A soap bubble in `b`: tinted glass, a bright rim and two highlights.
void bubbleGlass(Canvas& c, Pt p, float r, Colour tint, float alpha) {
    // The glass is clearest near the upper left, at 0.35 of the given alpha, and reaches the full
    // value towards the rim. All sizes follow r, so the look is the same at each bubble size.
    disc(c, p, r,
         Paint::radial({p.x - r * 0.2f, p.y - r * 0.2f}, r * 1.2f, withAlpha(tint, alpha * 0.35f),
                       withAlpha(tint, alpha)));
    ring(c, p, r - r * 0.04f, r * 0.07f, withAlpha(kWhite, 0.85f));
    arc(c, p, r * 0.72f, r * 0.1f, 200, 250, withAlpha(kWhite, 0.9f));
    disc(c, {p.x + r * 0.45f, p.y + r * 0.45f}, r * 0.08f, withAlpha(kWhite, 0.8f));
}

void bubble(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    // A letter takes precedence: the routine returns here, so a mood on the same entry is ignored.
    if (e.has("letter")) {
        const Colour tint = paint(e, "fill", "#3ec1f3");
        bubbleGlass(c, p, r, tint, 0.75f);
        c.text(e.get("letter"), {p.x, p.y + r * 0.02f}, r * 1.15f, kWhite, Font::Rounded, shade(tint, -0.35f),
               r * 0.08f);
        return;
    }
    bubbleGlass(c, p, r, colour("#9fe0ff"), 0.45f);
    // Without a mood the bubble stays plain; with one that is not "wink" or "wow" it smiles.
    if (e.has("mood")) {
        const std::string mood = e.get("mood");
        face(c, {p.x, p.y + r * 0.1f}, r * 1.2f,
             mood == "wink"  ? Mood::Wink
             : mood == "wow" ? Mood::Wow
                             : Mood::Smile,
             kInk);
        cheeks(c, {p.x, p.y + r * 0.1f}, r * 1.2f);
    }
}

// Frame 1 is a squashed whole bubble. From frame 2 the drops fly outwards, and by frame 4 they are
// faded to 0.45.
void bubblePop(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    const Colour tint = paint(e, "fill", "#9fe0ff");
    const int frame = whole(e, "frame", 1);
    if (frame == 1) {
        // Stretched just before it bursts.
        ellipse(c, p, r * 0.98f, r * 0.82f, withAlpha(tint, 0.55f));
        ring(c, p, r * 0.8f, r * 0.08f, withAlpha(kWhite, 0.9f));
        return;
    }
    const float spread = r * (0.55f + 0.2f * static_cast<float>(frame));
    const float fade = frame == 4 ? 0.45f : 1.0f;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785f + 0.3f;
        const Pt d{p.x + std::cos(a) * spread, p.y + std::sin(a) * spread};
        // Only frame 2 still shows the rim, broken into eight arcs of 25 degrees with gaps of 20.
        if (frame == 2)
            arc(c, p, r * 0.8f, r * 0.08f, static_cast<float>(i) * 45 + 5, static_cast<float>(i) * 45 + 30,
                withAlpha(kWhite, 0.9f));
        // Drops shrink from 0.10 r at frame 2 to 0.04 r at frame 4. The formula falls below zero
        // at frame 6, so a longer burst needs a new one.
        disc(c, d, r * (0.16f - 0.03f * static_cast<float>(frame)), withAlpha(tint, 0.9f * fade));
        // The small stars sit between the drops, turned on by 0.4 radians and only 0.6 as far out.
        if (frame >= 3)
            star(c, {p.x + std::cos(a + 0.4f) * spread * 0.6f, p.y + std::sin(a + 0.4f) * spread * 0.6f},
                 r * 0.1f, r * 0.04f, 4, 0, withAlpha(kWhite, fade));
    }
}

}  // namespace

// These names must match the recipes in the manifest that use them.
void addBathShapes(ShapeTable& t) {
    t["bath_backdrop"] = bathBackdrop;
    t["duck"] = duck;
    t["dolphin"] = dolphin;
    t["foam"] = foam;
    t["bubble"] = bubble;
    t["bubble_pop"] = bubblePop;
}

}  // namespace content
