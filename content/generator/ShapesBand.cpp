// Shapes of the Nutcracker Band room: the toy stage and its lights, the light box, the bell
// and notes, and the toy soldiers in pieces (face, jacket with instrument, belt, neck, legs).
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

// Paints the pieces of a toy stage: backdrop, lights, display box, bell, notes and jointed toy
// soldiers. Each registered routine reads its size and settings from the manifest entry and paints
// from back to front, so the order of calls decides what covers what. Nothing is kept between
// calls; an animated picture is a pure function of its frame setting, counted from 1. The
// soldier's head is shared by the still face and the playing body, and the eighth note by both
// note pictures. addBandShapes makes the routines reachable by name.
const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.15f, 0.1f, 0.1f, 1};
const Colour kGold = colour("#ffc93c");
const Colour kSkin = colour("#ffd9b8");

void stageBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 0, w, h}, 0, Paint::linear({0, 0}, colour("#2b1b5a"), {0, h * 0.7f}, colour("#5b3a8f")));
    Rng rng(seedOf(e));
    // Star centres stay 120 points in from the sides, about where the inner edges of the 130-point
    // drapes, painted over them next, will fall.
    for (int i = 0; i < 30; ++i)
        star(c, {rng.range(120, w - 120), rng.range(120, 400)}, rng.range(4, 9), 2, 5, 0,
             withAlpha(kGold, 0.5f));
    const Colour drape = colour("#8e24aa");
    // The factor s picks the side: 0 puts the drape at the left edge, 1 puts it at w - 130, flush
    // with the right edge.
    for (float s : {0.0f, 1.0f}) {
        const float x0 = s * (w - 130);
        box(c, {x0, 0, 130, h * 0.75f}, 0, drape);
        // Five folds of 26 points fill the 130-point drape exactly. Each runs from dark to light,
        // so the jump back to dark at the next fold reads as a pleat.
        for (float x = x0; x < x0 + 130; x += 26) {
            box(c, {x, 0, 26, h * 0.75f}, 0,
                Paint::linear({x, 0}, shade(drape, -0.35f), {x + 26, 0}, shade(drape, 0.15f)));
        }
    }
    c.fill(
        {0, 0, w, 70},
        [=](Pt p) {
            // A point is inside where the value is negative, so min joins the band above y = 40
            // with a row of circles hanging from it. Rounding finds the nearest circle centre: x =
            // 100 gives 1.25, rounded to 1, so the centre is at 80. The circles end at y = 70, the
            // bottom of the filled box.
            return std::min(p.y - 40, sdCircle(p, {std::round(p.x / 80) * 80, 40}, 30));
        },
        shade(drape, -0.1f));
    // The wooden stage the toys stand on.
    box(c, {0, h - 260, w, 260}, 0,
        Paint::linear({0, h - 260}, colour("#c68a52"), {0, h}, colour("#8d5a34")));
    for (float y = h - 260; y < h; y += 40) line(c, {0, y}, {w, y}, 2, withAlpha(colour("#6d4028"), 0.5f));
    // The gold edge overlaps the top of the floor, from h - 266 to h - 254, and so hides the seam
    // and the first plank line.
    box(c, {0, h - 266, w, 12}, 0, kGold);
}

void stageShadow(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    // Dark everywhere but a soft oval where the chosen toy stands.
    c.save();
    // The origin moves to the middle of the oval first, so that the stretch below works around it.
    // The gradient's radius of 300 then reaches 300 points sideways and 450 up and down.
    c.translate(w / 2, h - 300);
    c.scale(1, 1.5f);
    // The constant -1 counts every point as inside, so the gradient alone shapes the shadow. The
    // box is twice the picture's size because the origin is no longer in the corner. Both colours
    // differ only in alpha, so the oval fades without changing hue.
    c.fill(
        {-w, -h, 2 * w, 2 * h}, [](Pt) { return -1.0f; },
        Paint::radial({0, 0}, 300, Colour{0.05f, 0, 0.1f, 0}, Colour{0.05f, 0, 0.1f, 0.6f}));
    c.restore();
}

void garland(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const bool second = whole(e, "frame", 1) == 2;
    std::vector<Pt> rope;
    // Half a sine wave across the width: the rope is at y = 14 at both ends and sags to 36 in the
    // middle.
    for (float x = 0; x <= w; x += 10) rope.push_back({x, 14 + 22 * std::sin(x / w * 3.14159265f)});
    polyline(c, rope, 5, colour("#2e7d32"));
    for (int i = 0; i < 9; ++i) {
        // This repeats the rope's formula and adds 18 to hang the ornament below it; change both
        // together or the ornaments leave the rope.
        const float x = 22 + static_cast<float>(i) * 47, y = 14 + 22 * std::sin(x / w * 3.14159265f) + 18;
        // The two frames light opposite halves: frame 1 lights ornaments 0, 2, 4 and so on, frame
        // 2 lights 1, 3, 5 and 7.
        const bool lit = (i % 2 == 0) != second;
        if (lit) glow(c, {x, y}, 22, withAlpha(colour("#fff59d"), 0.9f));
        if (i % 2 == 0)
            star(c, {x, y}, 15, 7, 5, 0, lit ? kGold : shade(kGold, -0.3f));
        else
            disc(c, {x, y + 2}, 11, lit ? colour("#ff5252") : shade(colour("#ff5252"), -0.35f));
    }
    (void)h;
}

void lightbox(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 6, w, h - 6}, 16, colour("#6d4028"));
    box(c, {6, 10, w - 12, h - 18}, 12, colour("#a0643c"));
    // The screen window round the display, which sits at (80, 85) from the bottom left.
    box(c, {80 - 62, h - 85 - 46, 124, 92}, 12, colour("#2b1b16"));
    // The buttons sit at y = 45 and 93, the green one above the red one.
    for (int i = 0; i < 2; ++i) {
        const Pt k{172, 45 + static_cast<float>(i) * 48};
        disc(c, k, 15, colour("#3e2723"));
        disc(c, k, 11, i ? colour("#ff5252") : colour("#69f0ae"));
    }
}

void display(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int value = whole(e, "value", 0);
    const bool second = whole(e, "frame", 1) == 2;
    box(c, {0, 0, w, h}, 10, colour("#101830"));
    const Colour led = second ? colour("#fff176") : colour("#69f0ae");
    // Zero, which is also the value when the setting is absent, shows a face instead of a digit;
    // the second frame makes it wink.
    if (value == 0) {
        face(c, {w / 2, h / 2 + 4}, h * 0.9f, second ? Mood::Wink : Mood::Smile, led);
    } else {
        c.text(std::to_string(value), {w / 2, h / 2}, h * 0.75f, led);
    }
    // The dark stripes come last so that they cross the digits and the face as well as the panel.
    for (float x = 4; x < w; x += 6) line(c, {x, 2}, {x, h - 2}, 1, withAlpha(kInk, 0.25f));
}

void cable(Canvas& c, const Entry& e) {
    std::vector<Pt> points;
    // At 0.18 radians per point a full wave takes about 35 points, so samples 3 points apart keep
    // the curve smooth.
    for (float x = 2; x <= e.width - 2; x += 3) points.push_back({x, e.height / 2 + 9 * std::sin(x * 0.18f)});
    polyline(c, points, 4, colour("#37474f"));
}

/// An eighth note with its head at `p`.
void eighthNote(Canvas& c, Pt p, float s, Colour fill) {
    c.save();
    c.translate(p.x, p.y);
    // Only the head is tilted. The stem and flag are drawn after the restore and stay upright,
    // with the stem starting inside the head so that the two join.
    c.rotate(-20);
    ellipse(c, {0, 0}, s * 0.32f, s * 0.24f, fill);
    c.restore();
    line(c, {p.x + s * 0.26f, p.y - s * 0.08f}, {p.x + s * 0.26f, p.y - s}, s * 0.1f, fill);
    polygon(c,
            {{p.x + s * 0.26f, p.y - s},
             {p.x + s * 0.7f, p.y - s * 0.6f},
             {p.x + s * 0.6f, p.y - s * 0.45f},
             {p.x + s * 0.26f, p.y - s * 0.7f}},
            fill);
}

void musicNote(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int frame = whole(e, "frame", 1);
    // An eighth of a turn per frame, so eight frames make a loop: frame 3 is at the peak of the
    // sine and frame 5 is back near zero.
    const float t = static_cast<float>(frame - 1) * 0.785f;
    const Colour fills[] = {colour("#ff5c8a"), colour("#ffb300"), colour("#29b6f6"), colour("#66bb6a")};
    c.save();
    // The absolute value makes the note hop twice per loop, while the signed sine below tilts it
    // to one side on the first hop and to the other on the second.
    c.translate(w / 2, h - 10 - 10 * std::fabs(std::sin(t)));
    c.rotate(12 * std::sin(t));
    // Integer division holds a colour for two frames: frames 1 and 2 use the first, 7 and 8 the
    // fourth, and 9 starts again.
    eighthNote(c, {-18, -12}, 90, fills[(frame - 1) / 2 % 4]);
    c.restore();
}

void bell(Canvas& c, const Entry& e) {
    const float w = e.width;
    const int frame = whole(e, "frame", 1);
    const float angle = frame == 1 ? 0 : 15 * std::sin(static_cast<float>(frame - 1) * 0.785f);
    box(c, {w / 2 - 6, 0, 12, 14}, 4, colour("#8d6e63"));
    c.save();
    // With the origin moved to the hanger, the rotation swings the bell from its top and not
    // around its middle.
    c.translate(w / 2, 10);
    c.rotate(angle);
    // Small enough in its picture to swing without leaving it.
    c.scale(0.7f, 0.7f);
    // The clapper is drawn before the bell, so only the part below the rim stays visible.
    disc(c, {0, 104}, 14, colour("#6d4c41"));
    c.fill(
        {-55, 0, 110, 110},
        [](Pt p) {
            // The union of a round dome and a flaring skirt. They meet at y = 44, where both are
            // 34 points wide on either side, so the outline has no step.
            return std::min(sdCircle(p, {0, 44}, 34),
                            sdPolygon(p, {{-34, 44}, {34, 44}, {50, 96}, {-50, 96}}));
        },
        Paint::linear({-50, 0}, shade(kGold, 0.3f), {50, 0}, shade(kGold, -0.25f)));
    box(c, {-54, 92, 108, 12}, 6, shade(kGold, -0.2f));
    disc(c, {-12, 36}, 7, withAlpha(kWhite, 0.6f));
    c.restore();
}

/// A nutcracker's head with a shako, filling a w × h box from its top-left corner.
void toyHead(Canvas& c, float w, float h, Mood mood) {
    const Pt m{w / 2, h * 0.6f};
    disc(c, m, w * 0.4f, kSkin);
    // The hat goes over the top of the head, and the gold band after it covers the hat's lower
    // edge, from 0.26 to 0.34 of the height.
    box(c, {w * 0.18f, 2, w * 0.64f, h * 0.3f}, 8, colour("#263238"));
    box(c, {w * 0.14f, h * 0.26f, w * 0.72f, h * 0.08f}, 4, kGold);
    star(c, {w / 2, h * 0.15f}, 9, 4, 5, 0, kGold);
    face(c, m, w * 0.7f, mood, kInk);
    cheeks(c, m, w * 0.7f, Colour{1, 0.35f, 0.4f, 0.6f});
    // A white oval on each side of the middle, painted after the face so that its features do not
    // cover them.
    for (float s : {-1.0f, 1.0f})
        ellipse(c, {m.x + s * w * 0.12f, m.y + h * 0.06f}, w * 0.12f, h * 0.05f, kWhite);
}

void toyFace(Canvas& c, const Entry& e) {
    const std::string mood = e.get("mood", "smile");
    // A mood other than "sleep" or "talk" falls back to the smile.
    toyHead(c, e.width, e.height, mood == "sleep" ? Mood::Sleep : mood == "talk" ? Mood::Talk : Mood::Smile);
}

/// The instrument in the soldier's hands; `t` in [0, 1) moves it through its playing cycle.
void instrument(Canvas& c, const std::string& name, float t, bool playing) {
    // Swings between -1 and 1 once per cycle and stays 0 when not playing, which holds the moving
    // parts at rest. A name matching no branch below draws nothing. The positions are fixed around
    // x = 85, so they line up with the jacket, which is centred on w / 2, in a picture 170 points
    // wide.
    const float wave = playing ? std::sin(t * 6.2832f) : 0;
    if (name == "violin") {
        c.save();
        c.translate(70, 80);
        c.rotate(-35);
        ellipse(c, {0, 12}, 20, 14, colour("#a0522d"));
        ellipse(c, {0, -8}, 16, 12, colour("#a0522d"));
        box(c, {-3, -50, 6, 40}, 2, kInk);
        c.restore();
        // Drawn after the restore, so the bow slides straight sideways, 10 points each way, and
        // does not follow the violin's tilt.
        line(c, {40 + 10 * wave, 50}, {130 + 10 * wave, 120}, 3, colour("#d7ccc8"));
    } else if (name == "guitar") {
        c.save();
        c.translate(85, 112);
        c.rotate(-30);
        disc(c, {0, 10}, 26, colour("#ff9800"));
        disc(c, {0, -14}, 20, colour("#ff9800"));
        disc(c, {0, 6}, 8, kInk);
        box(c, {-4, -70, 8, 56}, 2, colour("#6d4c41"));
        c.restore();
        disc(c, {92 + 6 * wave, 112 - 8 * wave}, 9, kSkin);
    } else if (name == "accordion") {
        // Half the width of the bellows, from 24 when squeezed to 52 when pulled. The end boards
        // are placed from it and move along, and the pleats stay 10 points apart, so more appear
        // as it opens.
        const float half = 38 + 14 * wave;
        box(c, {85 - half, 82, 2 * half, 56}, 6, colour("#e53935"));
        for (float x = 85 - half + 10; x < 85 + half - 8; x += 10)
            line(c, {x, 84}, {x, 136}, 2, shade(colour("#e53935"), -0.35f));
        box(c, {85 - half - 10, 78, 14, 64}, 4, kInk);
        box(c, {85 + half - 4, 78, 14, 64}, 4, kInk);
    } else if (name == "xylophone") {
        const Colour bars[] = {colour("#ff5252"), colour("#ffb74d"), colour("#ffee58"), colour("#66bb6a"),
                               colour("#42a5f5")};
        for (int i = 0; i < 5; ++i)
            box(c,
                {36 + static_cast<float>(i) * 20, 110 + static_cast<float>(i) * 2, 16,
                 40 - static_cast<float>(i) * 4},
                4, bars[i]);
        // Clipping the wave at zero lets the sticks take turns: at t = 0.25 the left one is raised
        // 14 points and the right one is down, at t = 0.75 the reverse.
        line(c, {50, 80 - 14 * std::max(0.0f, wave)}, {70, 118}, 4, colour("#6d4c41"));
        line(c, {120, 80 - 14 * std::max(0.0f, -wave)}, {100, 118}, 4, colour("#6d4c41"));
    } else if (name == "drum") {
        box(c, {45, 112, 80, 52}, 8, colour("#1e88e5"));
        ellipse(c, {85, 112}, 40, 10, colour("#fff8e1"));
        for (int i = 0; i < 4; ++i)
            line(c, {52 + static_cast<float>(i) * 22, 122}, {62 + static_cast<float>(i) * 22, 160}, 3, kGold);
        // The drumsticks alternate in the same way, with a lift of 16 points.
        line(c, {40, 70 - 16 * std::max(0.0f, wave)}, {75, 108}, 5, colour("#8d6e63"));
        line(c, {130, 70 - 16 * std::max(0.0f, -wave)}, {95, 108}, 5, colour("#8d6e63"));
    } else if (name == "trumpet") {
        c.save();
        c.translate(85, 52);
        c.rotate(-12 + 6 * wave);
        box(c, {-10, -5, 70, 10}, 5, kGold);
        polygon(c, {{56, -5}, {80, -18}, {80, 18}, {56, 5}}, kGold);
        for (int i = 0; i < 3; ++i)
            box(c, {8 + static_cast<float>(i) * 12, -16, 6, 12}, 2, shade(kGold, -0.25f));
        c.restore();
    }
}

void toyBody(Canvas& c, const Entry& e) {
    // The playing frames stand in for the whole toy, whose face is hidden meanwhile: a singing
    // head of `head` points above the jacket, where the face sits on the still toy.
    const float head = static_cast<float>(whole(e, "head", 0));
    if (head > 0) {
        c.save();
        c.translate((e.width - head) / 2, 0);
        toyHead(c, head, head, Mood::Talk);
        c.restore();
        // This shift is deliberately outside the save and restore: the jacket code below then
        // draws as if the picture began under the head, and h is reduced to match.
        c.translate(0, head);
    }
    const float w = e.width, h = e.height - head;
    const Colour suit = paint(e, "fill", "#e53935");
    const std::string played = e.get("instrument");
    const int frame = whole(e, "frame", 0);
    const Box torso{w / 2 - 48, 8, 96, h - 8};
    box(c, torso, 26,
        Paint::linear({torso.x, 0}, shade(suit, 0.15f), {torso.x + torso.w, 0}, shade(suit, -0.15f)));
    line(c, {torso.x + 10, 20}, {torso.x + torso.w - 10, h - 10}, 10, kWhite);
    line(c, {torso.x + torso.w - 10, 20}, {torso.x + 10, h - 10}, 10, kWhite);
    for (int i = 0; i < 3; ++i) disc(c, {w / 2, 40 + static_cast<float>(i) * 42}, 6, kGold);
    for (float s : {-1.0f, 1.0f}) ellipse(c, {w / 2 + s * 44, 18}, 20, 10, kGold);
    // Without an instrument the arms hang at the sides, and the routine ends before the playing
    // pose.
    if (played.empty()) {
        for (float s : {-1.0f, 1.0f}) {
            box(c, {w / 2 + s * 60 - 12, 20, 24, 110}, 12, shade(suit, -0.1f));
            disc(c, {w / 2 + s * 60, 132}, 12, kSkin);
        }
        return;
    }
    // Frames 1 to 4 give t = 0, 0.25, 0.5 and 0.75. Frame 0, the default, is the still pose
    // holding the instrument.
    const float t = frame ? static_cast<float>(frame - 1) / 4.0f : 0;
    for (float s : {-1.0f, 1.0f})
        line(c, {w / 2 + s * 50, 30}, {w / 2 + s * 40, 100}, 22, shade(suit, -0.1f));
    // The instrument goes between the sleeves and the hands, so the hands appear to grip it from
    // the front.
    instrument(c, played, t, frame > 0);
    for (float s : {-1.0f, 1.0f}) disc(c, {w / 2 + s * 40, 100}, 11, kSkin);
}

void toyCollar(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {4, h * 0.2f, w - 8, h * 0.6f}, h * 0.3f, kGold);
    // A darker plate with a smaller gold one on top leaves a dark frame, which reads as a clasp.
    box(c, {w / 2 - 12, h * 0.15f, 24, h * 0.7f}, 6, shade(kGold, -0.25f));
    box(c, {w / 2 - 6, h * 0.3f, 12, h * 0.4f}, 3, kGold);
}

void toyNeck(Canvas& c, const Entry& e) {
    box(c, {e.width * 0.25f, 0, e.width * 0.5f, e.height}, 0,
        Paint::linear({e.width * 0.25f, 0}, colour("#9e9e9e"), {e.width * 0.75f, 0}, colour("#eeeeee")));
}

void toyLegs(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    for (float s : {-1.0f, 1.0f}) {
        box(c, {w / 2 + s * 22 - 14, 0, 28, h * 0.6f}, 8, colour("#fafafa"));
        // The boots start at half the height and the trousers end at 0.6, so the boots cover the
        // trouser ends without a gap.
        box(c, {w / 2 + s * 22 - 17, h * 0.5f, 34, h * 0.5f - 2}, 10, colour("#212121"));
        ellipse(c, {w / 2 + s * 24, h * 0.55f}, 8, 3, withAlpha(kWhite, 0.4f));
    }
}

void gear(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    const Colour fill = paint(e, "fill", "#ffb300");
    // The tooth count must be a whole number: the angle jumps from pi to -pi on the left side, and
    // the cosine matches there only after complete periods.
    const float teeth = static_cast<float>(whole(e, "teeth", 12));
    c.fill(
        {0, 0, e.width, e.height},
        [=](Pt q) {
            const Pt d = q - p;
            const float a = std::atan2(d.y, d.x), len = std::sqrt(d.x * d.x + d.y * d.y);
            // A steep but smooth step between tooth and gap keeps their sides soft.
            const float k = std::clamp((std::cos(a * teeth) + 0.1f) * 3.0f, 0.0f, 1.0f);
            // The edge moves between 0.82 r in a gap and r at the tip of a tooth.
            const float tooth = r * (0.82f + 0.18f * k);
            return len - tooth;
        },
        Paint::radial(p, r, shade(fill, 0.2f), shade(fill, -0.2f)), false);
    ring(c, p, r * 0.5f, r * 0.08f, shade(fill, -0.35f));
    for (int i = 0; i < 4; ++i) {
        // Quarter turns starting at 45 degrees put the four discs on the diagonals, centred on the
        // ring.
        const float a = static_cast<float>(i) * 1.5708f + 0.785f;
        disc(c, {p.x + std::cos(a) * r * 0.5f, p.y + std::sin(a) * r * 0.5f}, r * 0.12f, shade(fill, -0.35f));
    }
    disc(c, p, r * 0.16f, colour("#5d4037"));
}

void rail(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 0, w, h}, 0,
        Paint::linear({0, 0}, Colour{0.1f, 0.05f, 0.1f, 0.6f}, {0, h}, Colour{0.1f, 0.05f, 0.1f, 0}));
    box(c, {0, 0, w, 8}, 0, Paint::linear({0, 0}, colour("#ffe082"), {0, 8}, colour("#c79a2e")));
}

void spotHousing(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    line(c, {w / 2, 0}, {w / 2, 16}, 8, colour("#424242"));
    box(c, {6, 14, w - 12, h - 18}, 14, colour("#263238"));
    disc(c, {w / 2, h / 2 + 4}, 20, colour("#455a64"));
    box(c, {2, h - 12, w - 4, 10}, 5, colour("#37474f"));
}

void beam(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#ffd740");
    // The beam widens from 44 points to the full width and fades to nothing at the bottom, so it
    // ends without a visible edge.
    polygon(c, {{w / 2 - 22, 0}, {w / 2 + 22, 0}, {w, h}, {0, h}},
            Paint::linear({0, 0}, withAlpha(fill, 0.6f), {0, h}, withAlpha(fill, 0)));
}

void dancingNotes(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int frame = whole(e, "frame", 1);
    const Colour fills[] = {colour("#ff5c8a"), colour("#ffd23f"), colour("#40c4ff")};
    for (int i = 0; i < 3; ++i) {
        // Each note floats up through the picture, a third of the way apart.
        const float t = std::fmod(static_cast<float>(frame - 1) / 8.0f + static_cast<float>(i) / 3.0f, 1.0f);
        // A note starts 12 points above the bottom at t = 0 and nears y = 38 as t approaches 1,
        // fading towards 0.4 of its opacity. In frame 5 the third note has 0.5 + 0.667, which
        // wraps to 0.167, so it is already rising again.
        eighthNote(c, {20 + static_cast<float>(i) * 38, h - 12 - t * (h - 50)}, 40,
                   withAlpha(fills[i], 1 - t * 0.6f));
    }
    (void)w;
}

}  // namespace

// Assigning through the index replaces an earlier routine of the same name, so names must be
// unique across all the files that fill the table. The helpers eighthNote, toyHead and instrument
// are not registered because they take more than a canvas and an entry.
void addBandShapes(ShapeTable& t) {
    t["stage_backdrop"] = stageBackdrop;
    t["stage_shadow"] = stageShadow;
    t["garland"] = garland;
    t["lightbox"] = lightbox;
    t["display"] = display;
    t["cable"] = cable;
    t["music_note"] = musicNote;
    t["bell"] = bell;
    t["toy_face"] = toyFace;
    t["toy_body"] = toyBody;
    t["toy_collar"] = toyCollar;
    t["toy_neck"] = toyNeck;
    t["toy_legs"] = toyLegs;
    t["gear"] = gear;
    t["rail"] = rail;
    t["spot_housing"] = spotHousing;
    t["beam"] = beam;
    t["dancing_notes"] = dancingNotes;
}

}  // namespace content
