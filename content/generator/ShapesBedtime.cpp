// Shapes of the Bedtime room: the night sky, the house on the hill, the owls, the cat, the
// note stars, the moon and its snores, the lamp and the sparkles.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

// Paints a night scene and the figures in it: sky, hill with house and fence, owls, cat, moon,
// lamp and small effects. Each registered routine gets a canvas and a manifest entry, and settings
// such as pose, mood, open or frame select the variant to draw. No state passes between calls, and
// shapes are layered by order, with later ones covering earlier ones. Mirrored parts are drawn in
// loops over -1 and 1. The moon routine hands its waking form to a helper, and addBedtimeShapes
// enters the routines in the shared table.
const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.15f, 0.1f, 0.2f, 1};
const Colour kFacial = colour("#ffe9c4");

void nightBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, colour("#0b1446"), {0, h}, colour("#3b2b7d")));
    Rng rng(seedOf(e));
    // The stars stay in the upper three quarters of the sky, and their varied size and opacity
    // keep them from looking like a grid.
    for (int i = 0; i < 90; ++i)
        disc(c, {rng.range(0, w), rng.range(0, h * 0.75f)}, rng.range(0.8f, 2.2f),
             withAlpha(kWhite, rng.range(0.4f, 0.9f)));
}

void nightGround(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // The house stands behind the owls' fence, which runs 124 points above the bottom.
    const Box house{260, 40, 250, 190};
    polygon(c,
            {{house.x - 30, house.y + 60},
             {house.x + house.w / 2, house.y - 30},
             {house.x + house.w + 30, house.y + 60}},
            colour("#4a2f6e"));
    // The walls start 2 points above the roof's lower edge, so no sky shows between them.
    box(c, {house.x, house.y + 58, house.w, house.h - 58}, 0, colour("#7b5ea7"));
    // The chimney has the roof's colour and its foot lies inside the roof, so the two merge into
    // one outline.
    box(c, {house.x + 180, house.y - 20, 30, 60}, 0, colour("#4a2f6e"));
    for (float x : {house.x + 30, house.x + 160}) {
        // The glow is painted before the pane and the bar, so it lights the wall around the window
        // without washing them out.
        glow(c, {x + 30, house.y + 110}, 60, withAlpha(colour("#ffe082"), 0.35f));
        box(c, {x, house.y + 85, 60, 50}, 6, colour("#ffe082"));
        line(c, {x + 30, house.y + 85}, {x + 30, house.y + 135}, 4, colour("#7b5ea7"));
    }
    box(c, {house.x + 100, house.y + 120, 50, 70}, 20, colour("#4a2f6e"));
    // Below the wavy line the value is negative, which means inside. The line runs between h - 144
    // and h - 96, and as the hill comes after the house it covers whatever reaches below it.
    c.fill(
        {0, 0, w, h}, [=](Pt p) { return (h - 120 + 24 * std::sin(p.x * 0.004f + 1.2f)) - p.y; },
        Paint::linear({0, h - 140}, colour("#2d5a4a"), {0, h}, colour("#173b33")));
    // The fence the owls sit on.
    const float rail = h - 124;
    // The posts come first and stick out 6 points above the upper rail, so both rails pass in
    // front of them.
    for (float x = 160; x < 560; x += 36) box(c, {x, rail - 6, 14, 80}, 5, colour("#8d6e63"));
    box(c, {150, rail, 420, 14}, 6, colour("#a1887f"));
    box(c, {150, rail + 36, 420, 12}, 6, colour("#8d6e63"));
}

void owl(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour body = paint(e, "fill", "#8d6e63");
    const int n = whole(e, "owl", 1);
    const std::string pose = e.get("pose");
    // The eye points of the three owls, from their pictures' bottom-left corners.
    const float eyes[3][3] = {{27, 62, 58}, {24, 56, 52}, {22, 50, 46}};
    // The setting must be 1, 2 or 3, since it picks a row of the table directly. The heights are
    // measured from the bottom while y runs down, hence the subtraction: owl 1 has eyes at x = 27
    // and 62, at y = h - 58.
    const float lx = eyes[n - 1][0], rx = eyes[n - 1][1], eyeY = h - eyes[n - 1][2];
    // The eye size follows from the distance between the eyes: 35 points apart for owl 1 gives a
    // radius of 14.7.
    const float eyeR = (rx - lx) * 0.42f;
    const bool up = pose == "press";
    for (float s : {-1.0f, 1.0f}) {
        c.save();
        c.translate(w / 2 + s * w * 0.36f, h * 0.58f);
        // The wing's oval hangs below the origin, so it turns about the shoulder. Pressing swings
        // it 50 degrees one way and flapping 30 degrees the other, and the factor s mirrors the
        // two wings. The body is painted afterwards and hides their inner parts.
        c.rotate(up ? s * -50 : pose == "flap" ? s * 30 : s * 8);
        ellipse(c, {0, h * 0.12f}, w * 0.14f, h * 0.26f, shade(body, -0.2f));
        c.restore();
    }
    ellipse(c, {w / 2, h * 0.58f}, w * 0.4f, h * 0.4f, body);
    ellipse(c, {w / 2, h * 0.68f}, w * 0.26f, h * 0.24f, shade(body, 0.45f));
    // The remainder picks the column and the integer division the row, giving two rows of two
    // feather marks.
    for (int i = 0; i < 4; ++i)
        arc(c,
            {w / 2 - w * 0.1f + static_cast<float>(i % 2) * w * 0.2f,
             h * 0.62f + static_cast<float>(i / 2) * h * 0.1f},
            w * 0.06f, 2, 20, 160, shade(body, -0.1f));
    for (float s : {-1.0f, 1.0f})
        polygon(c,
                {{w / 2 + s * w * 0.16f, h * 0.24f},
                 {w / 2 + s * w * 0.36f, h * 0.04f},
                 {w / 2 + s * w * 0.38f, h * 0.3f}},
                body);
    // These pale discs are drawn in every pose, at the same points as the eyes, so eyes placed on
    // top land in their middle.
    for (float x : {lx, rx}) disc(c, {x, eyeY}, eyeR * 1.2f, kFacial);
    polygon(c,
            {{w / 2 - 5, eyeY + eyeR * 0.6f}, {w / 2 + 5, eyeY + eyeR * 0.6f}, {w / 2, eyeY + eyeR * 1.5f}},
            colour("#ffb300"));
    if (!pose.empty()) {
        // Pressed pictures carry their own wide eyes: the eye sprites are hidden meanwhile.
        for (float x : {lx, rx}) {
            disc(c, {x, eyeY}, eyeR, kWhite);
            disc(c, {x, eyeY}, eyeR * 0.5f, kInk);
        }
        // The mouth sits exactly on the tip of the beak, at 1.5 eye radii below the eyes, so the
        // beak seems to open.
        ellipse(c, {w / 2, eyeY + eyeR * 1.5f}, 4, 4, colour("#c2185b"));
    }
    for (float s : {-1.0f, 1.0f})
        line(c, {w / 2 + s * 8, h - 6}, {w / 2 + s * 10, h - 1}, 4, colour("#ffb300"));
}

void cat(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fur = colour("#9e9e9e"), light = colour("#e0e0e0");
    // The tail is drawn first, so the body hides where it begins.
    polyline(c, {{w * 0.7f, h - 10}, {w * 0.95f, h - 30}, {w * 0.92f, h - 70}}, 12, fur);
    ellipse(c, {w / 2, h - 40}, 38, 40, fur);
    ellipse(c, {w / 2, h - 32}, 22, 28, light);
    // The head is placed from the top edge but the body from the bottom, so a change of picture
    // height moves them apart or together.
    const Pt head{w / 2, 48};
    for (float s : {-1.0f, 1.0f}) {
        polygon(
            c,
            {{head.x + s * 14, head.y - 28}, {head.x + s * 36, head.y - 44}, {head.x + s * 38, head.y - 10}},
            fur);
        polygon(
            c,
            {{head.x + s * 20, head.y - 26}, {head.x + s * 33, head.y - 36}, {head.x + s * 33, head.y - 18}},
            colour("#f8bbd0"));
    }
    // Drawn after the ears so that it covers their bases.
    disc(c, head, 36, fur);
    for (float s : {-1.0f, 1.0f}) {
        const Pt eye{head.x + s * 14, head.y - 4};
        // Only the exact value "yes" opens the eyes; anything else draws closed lids.
        if (e.get("open") == "yes") {
            ellipse(c, eye, 8, 9, colour("#aeea00"));
            ellipse(c, eye, 3, 7, kInk);
        } else {
            arc(c, {eye.x, eye.y - 3}, 7, 3, 20, 160, kInk);
        }
        // The three whiskers share a starting point and fan out to 2, 8 and 14 points below the
        // middle of the head.
        for (int k = -1; k <= 1; ++k)
            line(c, {head.x + s * 12, head.y + 10},
                 {head.x + s * 40, head.y + 8 + 6.0f * static_cast<float>(k)}, 1.5f, kWhite);
    }
    polygon(c, {{head.x - 5, head.y + 6}, {head.x + 5, head.y + 6}, {head.x, head.y + 11}},
            colour("#f06292"));
    arc(c, {head.x - 5, head.y + 12}, 5, 2, 20, 160, kInk);
    arc(c, {head.x + 5, head.y + 12}, 5, 2, 20, 160, kInk);
    for (float s : {-1.0f, 1.0f}) ellipse(c, {w / 2 + s * 16, h - 6}, 12, 7, light);
}

void noteStar(Canvas& c, const Entry& e) {
    // The centre is 2 points low and the radius 2 points short, so in a square picture the star's
    // circle just touches the bottom edge.
    const Pt p{e.width / 2, e.height / 2 + 2};
    const float r = std::min(e.width, e.height) / 2 - 2;
    const Colour fill = paint(e, "fill", "#ffd740");
    // The coloured star on top is only 0.88 of this size, which leaves a white border.
    star(c, p, r, r * 0.55f, 5, 0, kWhite);
    star(c, p, r * 0.88f, r * 0.48f, 5, 0,
         Paint::radial({p.x - r * 0.2f, p.y - r * 0.3f}, r, shade(fill, 0.35f), fill));
    c.text(e.get("text"), {p.x, p.y + r * 0.08f}, r * 0.5f, kWhite, Font::Rounded, shade(fill, -0.45f),
           r * 0.06f);
}

// The awake moon is a fat crescent with its face on the thick side, so that singing in its
// glow it reads as the moon and not as the sun; asleep it is full, in a night cap.
void awakeMoon(Canvas& c, Pt p, float r) {
    const Pt bite{p.x + r * 0.62f, p.y - r * 0.3f};
    const float biteR = r * 0.78f;
    // Taking the larger of one distance and the negated other cuts the second circle out of the
    // first. The cut is centred at the upper right and, at its own height, reaches 0.16 r past the
    // moon's middle, leaving the thick part on the left for the face.
    c.fill(
        {p.x - r, p.y - r, 2 * r, 2 * r},
        [=](Pt q) { return std::max(sdCircle(q, p, r), -sdCircle(q, bite, biteR)); },
        Paint::radial({p.x - r * 0.4f, p.y - r * 0.2f}, r * 1.4f, colour("#fffbe0"), colour("#ffe27a")),
        false);
    for (const Pt& crater : {Pt{p.x - r * 0.62f, p.y - r * 0.42f}, Pt{p.x + r * 0.1f, p.y + r * 0.7f}}) {
        disc(c, crater, r * 0.1f, withAlpha(colour("#e6c35c"), 0.6f));
    }
    // Happy closed eye, smile and cheek on the thick part, looking into the hollow.
    const Colour ink = colour("#6d4c41");
    arc(c, {p.x - r * 0.38f, p.y - r * 0.12f}, r * 0.13f, r * 0.07f, 200, 340, ink);
    arc(c, {p.x - r * 0.3f, p.y + r * 0.2f}, r * 0.22f, r * 0.07f, 20, 120, ink);
    ellipse(c, {p.x - r * 0.6f, p.y + r * 0.14f}, r * 0.11f, r * 0.07f, Colour{1, 0.55f, 0.5f, 0.5f});
    // Two little stars in the hollow.
    star(c, {p.x + r * 0.42f, p.y - r * 0.08f}, r * 0.16f, r * 0.07f, 4, 0, colour("#fff59d"));
    // Both stars must stay within the cut-out circle; nearer its edge they would overlap the pale
    // crescent and be lost.
    star(c, {p.x + r * 0.2f, p.y - r * 0.5f}, r * 0.09f, r * 0.04f, 4, 0, colour("#fffde7"));
}

void moon(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 4;
    // Any mood but "sleep", including none, gives the waking moon.
    if (e.get("mood") != "sleep") {
        awakeMoon(c, p, r);
        return;
    }
    disc(c, p, r,
         Paint::radial({p.x - r * 0.3f, p.y - r * 0.3f}, r * 1.5f, colour("#fffbe0"), colour("#ffe27a")));
    for (const Pt& crater : {Pt{p.x + r * 0.45f, p.y - r * 0.45f}, Pt{p.x - r * 0.5f, p.y + r * 0.45f},
                             Pt{p.x + r * 0.55f, p.y + r * 0.35f}}) {
        disc(c, crater, r * 0.12f, withAlpha(colour("#e6c35c"), 0.6f));
    }
    face(c, {p.x, p.y + r * 0.08f}, r * 1.3f, Mood::Sleep, colour("#6d4c41"));
    cheeks(c, {p.x, p.y + r * 0.08f}, r * 1.3f, Colour{1, 0.55f, 0.5f, 0.5f});
    // A night cap slumped over the top left.
    polygon(c,
            {{p.x - r * 0.95f, p.y - r * 0.35f},
             {p.x + r * 0.35f, p.y - r * 0.95f},
             {p.x - r * 0.9f, p.y - r * 1.0f}},
            colour("#3f51b5"));
    // The white band follows the same two points as the cap's lower edge, so it covers the line
    // where cap and moon meet.
    line(c, {p.x - r * 0.95f, p.y - r * 0.35f}, {p.x + r * 0.35f, p.y - r * 0.95f}, r * 0.14f, kWhite);
    disc(c, {p.x - r * 0.9f, p.y - r * 0.98f}, r * 0.13f, kWhite);
}

// Moonlight turning behind the singing moon: faint cool beams with twinkles between them,
// nothing like the sun's bold spikes.
void moonRays(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2;
    const Colour light = paint(e, "fill", "#e8eaff");
    const int n = whole(e, "n", 10);
    rays(c, p, r * 0.5f, r * 0.92f, n, 0, Paint::radial(p, r, withAlpha(light, 0.45f), withAlpha(light, 0)));
    // The added half step puts each twinkle midway between two beams, and the -90 starts the count
    // at the top. With 10 beams the first twinkle is at 18 - 90 = -72 degrees, just right of the
    // top.
    for (int i = 0; i < n; ++i) {
        const float a =
            (360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 90) * 3.14159265f / 180;
        // Alternating distances keep the twinkles from forming one plain ring. An odd count leaves
        // the first and last, which are neighbours, at the same distance.
        const float d = r * (i % 2 ? 0.8f : 0.66f);
        const Pt q{p.x + std::cos(a) * d, p.y + std::sin(a) * d};
        star(c, q, r * 0.07f, r * 0.025f, 4, 0, withAlpha(kWhite, 0.85f));
    }
}

void snore(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int frame = whole(e, "frame", 1);
    ellipse(c, {w * 0.55f, h * 0.42f}, w * 0.42f, h * 0.36f, withAlpha(kWhite, 0.92f));
    // Two shrinking discs lead down to the lower left, towards the sleeper, as in a comic's
    // thought bubble.
    disc(c, {w * 0.2f, h * 0.82f}, 7, withAlpha(kWhite, 0.92f));
    disc(c, {w * 0.08f, h * 0.94f}, 4, withAlpha(kWhite, 0.92f));
    // The text grows by a letter per frame, and any frame other than 1 or 2 shows the longest
    // form.
    const std::string zs = frame == 1 ? "z" : frame == 2 ? "zZ" : "zZZ";
    c.text(zs, {w * 0.55f, h * 0.42f}, h * 0.4f, colour("#3949ab"));
}

void lamp(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour metal = colour("#37474f");
    box(c, {w / 2 - 24, h - 14, 48, 14}, 6, metal);
    // Only the post stretches with the picture's height, because the lantern is placed from the
    // top. It ends 4 points inside the foot, so no gap shows.
    box(c, {w / 2 - 6, 108, 12, h - 118}, 4, metal);
    // The glass is at the height of the light the room adds (the lamp's centre plus 20).
    box(c, {w / 2 - 26, 54, 52, 54}, 8, metal);
    // The glass is inset by 6 points at the sides and top, which leaves the metal around it as a
    // frame.
    box(c, {w / 2 - 20, 60, 40, 42}, 6, colour("#fff8e1"));
    polygon(c, {{w / 2 - 36, 56}, {w / 2, 28}, {w / 2 + 36, 56}}, metal);
    disc(c, {w / 2, 24}, 6, metal);
}

void sparkle(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 2;
    const int frame = whole(e, "frame", 1);
    // The ring of small stars widens by a quarter of the radius per frame, from 0.4 r in frame 1
    // to 0.9 r in frame 3; frame 4 also drops to half opacity.
    const float spread = r * (0.15f + 0.25f * static_cast<float>(frame)), fade = frame == 4 ? 0.5f : 1.0f;
    const Colour gold = withAlpha(colour("#fff59d"), fade);
    // The central star grows from 0.45 r to 0.6 r and is gone from frame 3 on, leaving only the
    // ring flying outwards.
    if (frame <= 2) star(c, p, r * (0.3f + 0.15f * static_cast<float>(frame)), r * 0.12f, 4, 0, gold);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785f;
        const Pt q{p.x + std::cos(a) * spread, p.y + std::sin(a) * spread};
        // A four-pointed star looks the same after 90 degrees, so turning by 45 per frame switches
        // it between upright and diagonal, which makes it twinkle.
        star(c, q, r * 0.16f, r * 0.06f, 4, 45.0f * static_cast<float>(frame),
             i % 2 ? gold : withAlpha(kWhite, fade));
    }
}

}  // namespace

// The strings are the shape names that manifest entries must use, so renaming one here breaks the
// entries that refer to it. The waking moon has no name of its own and is reached through "moon".
void addBedtimeShapes(ShapeTable& t) {
    t["night_backdrop"] = nightBackdrop;
    t["night_ground"] = nightGround;
    t["owl"] = owl;
    t["cat"] = cat;
    t["note_star"] = noteStar;
    t["moon"] = moon;
    t["moon_rays"] = moonRays;
    t["snore"] = snore;
    t["lamp"] = lamp;
    t["sparkle"] = sparkle;
}

}  // namespace content
