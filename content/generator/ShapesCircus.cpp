// Shapes of the Circus Animals room: the tent, the curtains, the lights, the balloon and the
// eight animals with their dance frames and shadows.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.2f, 0.12f, 0.1f, 1};
// A function call sets this and kVelvet, so colour() has to work during static initialisation,
// before main.
const Colour kGold = colour("#ffc93c");
const Colour kVelvet = colour("#c62828");

void circusBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Pt apex{w / 2, -120};
    // Red stripes on a yellow tent, so no seams open between neighbouring stripes.
    box(c, {0, 0, w, h}, 0, colour("#ffe08a"));
    // The half circle under the apex is cut into 18 wedges of 10 degrees and the even ones turn
    // red, nine in all. The reach of 1400 must exceed the distance from the apex to the lower
    // corners: for a 1000 by 700 picture that is the root of 500 squared plus 820 squared, about
    // 960.
    for (int i = 0; i < 18; i += 2) {
        const float a0 = 3.14159265f * static_cast<float>(i) / 18,
                    a1 = 3.14159265f * static_cast<float>(i + 1) / 18;
        polygon(c,
                {apex,
                 {apex.x + std::cos(a0) * 1400, apex.y + std::sin(a0) * 1400},
                 {apex.x + std::cos(a1) * 1400, apex.y + std::sin(a1) * 1400}},
                colour("#e8453c"));
    }
    // Darkens the tent towards the edges before the ring is drawn, so the floor keeps its full
    // colour.
    box(c, {0, 0, w, h}, 0,
        Paint::radial({w / 2, h * 0.45f}, w * 0.75f, Colour{0, 0, 0, 0}, Colour{0.15f, 0, 0.1f, 0.55f}));
    // The ring: a red rim round a sandy floor.
    ellipse(c, {w / 2, h - 40}, 600, 190, colour("#8e1b1b"));
    ellipse(c, {w / 2, h - 34}, 570, 170,
            Paint::linear({0, h - 200}, colour("#f3d39a"), {0, h}, colour("#d9a35e")));
    // Angles run from 9 to 171 degrees, left to right over the back of the ring. The 585 by 180
    // path lies between the outer and inner edges of the rim, so the stars sit on the red.
    for (int i = 0; i < 12; ++i) {
        const float a = 3.14159265f * (0.05f + 0.9f * static_cast<float>(i) / 11);
        star(c, {w / 2 - std::cos(a) * 585, h - 40 - std::sin(a) * 180}, 10, 4, 5, 0, kGold);
    }
}

void bunting(Canvas& c, const Entry& e) {
    const float w = e.width;
    const std::vector<Colour> flags = {colour("#ff5252"), colour("#ffd740"), colour("#40c4ff"),
                                       colour("#69f0ae"), colour("#e040fb")};
    // The absolute value turns one sine wave into two swags: the rope is at 10 at both ends and in
    // the middle, and at 50 a quarter and three quarters across. Rope and flags both call this,
    // which keeps the flags on the rope.
    const auto sag = [&](float x) { return 10 + 40 * std::fabs(std::sin(x / w * 6.2832f)); };
    std::vector<Pt> rope;
    for (float x = 0; x <= w; x += 16) rope.push_back({x, sag(x)});
    polyline(c, rope, 4, colour("#6d4c41"));
    for (int i = 0; i < 20; ++i) {
        const float x = 26 + static_cast<float>(i) * 51, y = sag(x);
        polygon(c, {{x - 20, y}, {x + 20, y}, {x, y + 56}}, flags[static_cast<size_t>(i) % flags.size()]);
        star(c, {x, y + 18}, 7, 3, 5, 0, withAlpha(kWhite, 0.8f));
    }
}

/// Velvet with vertical folds across `b`.
void velvet(Canvas& c, Box b, float foldWidth) {
    box(c, b, 0, kVelvet);
    // foldWidth must be above zero or the loop doesn't end. The last fold isn't trimmed: for a
    // width of 100 and folds of 48, the third starts at 96 and runs to 144.
    for (float x = b.x; x < b.x + b.w; x += foldWidth) {
        box(c, {x, b.y, foldWidth, b.h}, 0,
            Paint::linear({x, 0}, shade(kVelvet, -0.35f), {x + foldWidth, 0}, shade(kVelvet, 0.15f)));
    }
}

void valance(Canvas& c, float w) {
    c.fill(
        {0, 0, w, 110},
        [=](Pt p) {
            // Joins the band above y 70 with the scallop nearest to this point. For p = (100, 85),
            // 100 / 64 rounds to 2, the centre is (128, 70) and the distance 31.8, just within 32.
            // Scallops touch without overlapping, so testing one is enough.
            return std::min(p.y - 70, sdCircle(p, {std::round(p.x / 64) * 64, 70}, 32));
        },
        shade(kVelvet, -0.15f));
    for (float x = 0; x <= w; x += 64) arc(c, {x, 70}, 32, 6, 0, 180, kGold);
    box(c, {0, 0, w, 16}, 0, kGold);
}

void curtain(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    velvet(c, {0, 0, w, h}, 48);
    line(c, {w / 2, 100}, {w / 2, h}, 4, shade(kVelvet, -0.5f));
    box(c, {0, h - 26, w, 26}, 0, kGold);
    for (float x = 6; x < w; x += 14) line(c, {x, h - 26}, {x, h - 4}, 4, shade(kGold, -0.2f));
    valance(c, w);
    star(c, {w / 2, 200}, 60, 26, 5, 0, kGold);
}

// Draws a drape that hangs from the right edge, with the stage opening on its left. step scales
// how far the left edge moves and isn't clamped; 3 is the full opening.
void drape(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const int step = whole(e, "step", 0);
    // The inner edge bows in towards the tie-back more at each step of the opening.
    const float tieY = h * 0.62f;
    // The share of the width the drape keeps below the tie-back; 0 lets it flare out to the floor.
    const float hem = e.number("hem", 0);
    const auto flared = [&](float y) {
        // t rises from 0 at the top to 1 at the tie-back and falls to 0.4 at the floor. Step 3
        // therefore puts the edge at 0.05w, 0.5w and about 0.12w, while step 0 stays straight at
        // 0.05w.
        const float t = y < tieY ? y / tieY : 1 - (y - tieY) / (h - tieY) * 0.6f;
        return w * 0.05f + w * 0.45f * static_cast<float>(step) / 3 * t * t;
    };
    const auto inner = [&](float y) {
        if (hem <= 0 || y <= tieY) return flared(y);
        // Gathered into a narrow fall along the outer edge, clearing the stage's lower corner.
        const float s = std::min(1.0f, (y - tieY) / (h * 0.06f));
        // A smooth step over the 0.06h below the tie-back, then straight down to the floor. With
        // step 3 and hem 0.25 the edge goes from 0.5w to 0.75w and passes 0.625w halfway.
        return flared(tieY) + (w * (1 - hem) - flared(tieY)) * s * s * (3 - 2 * s);
    };
    c.fill(
        {0, 0, w, h}, [&](Pt p) { return inner(p.y) - p.x; }, kVelvet);
    c.save();
    // Atop paints where the drape already has colour, so full-height strips take on its curved
    // edge. This needs the fill above first, and the restore below so the gold band and the
    // valance aren't confined to the drape.
    c.setBlend(Blend::Atop);
    for (float x = 0; x < w; x += 40) {
        box(c, {x, 0, 40, h}, 0,
            Paint::linear({x, 0}, withAlpha(shade(kVelvet, -0.45f), 0.8f), {x + 40, 0},
                          withAlpha(shade(kVelvet, 0.2f), 0.6f)));
    }
    c.restore();
    if (step >= 2) {
        box(c, {inner(tieY) - 6, tieY - 14, w - inner(tieY) + 6, 28}, 14, kGold);
        disc(c, {inner(tieY) + 4, tieY}, 20, shade(kGold, -0.1f));
    }
    valance(c, w);
}

void bulbRow(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    box(c, {0, 0, w, h * 0.4f}, 0, colour("#4e2a1e"));
    const int frame = whole(e, "frame", 1);
    for (int i = 0; i < 16; ++i) {
        const Pt p{32 + static_cast<float>(i) * 64, h * 0.55f};
        // Frame 1 lights the even bulbs and other values the odd ones, so two frames alternate: at
        // frame 2, i = 1 gives false == false, which is lit.
        const bool lit = (i % 2 == 0) == (frame == 1);
        line(c, {p.x, h * 0.3f}, {p.x, p.y}, 3, colour("#3e2723"));
        if (lit) glow(c, p, 30, withAlpha(colour("#fff176"), 0.8f));
        disc(c, p, 12, lit ? colour("#fff59d") : colour("#9e8c5a"));
    }
}

void balloon(Canvas& c, const Entry& e) {
    const float w = e.width;
    const Colour fill = paint(e, "fill", "#ff3b3b");
    polyline(c, {{w / 2, 118}, {w / 2 - 10, 140}, {w / 2 + 8, 162}, {w / 2 - 4, 189}}, 2, colour("#6d4c41"));
    polygon(c, {{w / 2 - 8, 122}, {w / 2 + 8, 122}, {w / 2, 110}}, shade(fill, -0.2f));
    ellipse(c, {w / 2, 60}, w * 0.45f, 56, Paint::radial({w * 0.35f, 35}, 90, shade(fill, 0.4f), fill));
    ellipse(c, {w * 0.36f, 38}, 8, 14, withAlpha(kWhite, 0.6f));
}

void questionShadow(Canvas& c, const Entry& e) {
    c.text("?", {e.width / 2, e.height / 2}, e.height * 1.0f, Colour{0.16f, 0.08f, 0.22f, 0.9f});
}

struct AnimalLook {
    Colour fur, light;
};

// The horse has no line here and takes the final return, as an unknown name does, so an animal
// added without a line turns brown.
AnimalLook animalLook(const std::string& a) {
    if (a == "elephant") return {colour("#9aa9bd"), colour("#f8bbd0")};
    if (a == "bear") return {colour("#a1724e"), colour("#e6c9a8")};
    if (a == "lion") return {colour("#ffb74d"), colour("#ffe0b2")};
    if (a == "monkey") return {colour("#8d6e63"), colour("#f3d2b3")};
    if (a == "parrot") return {colour("#43a047"), colour("#ffeb3b")};
    if (a == "seal") return {colour("#78909c"), colour("#cfd8dc")};
    if (a == "pig") return {colour("#f7a1c4"), colour("#ffd1e3")};
    return {colour("#a0693f"), colour("#e2b48a")};
}

/// The head's own features, around a head centred at `h` of radius `r`.
void animalHead(Canvas& c, const std::string& a, Pt h, float r, const AnimalLook& look, bool mouthOpen) {
    const Colour fur = look.fur, light = look.light;
    // Mane and ears come before the head, which hides their inner parts. Fourteen steps of 0.4488
    // make a full turn of 6.283, and the mane's discs overlap since they are 0.72r wide and about
    // 0.47r apart.
    if (a == "lion") {
        for (int i = 0; i < 14; ++i) {
            const float t = static_cast<float>(i) * 0.4488f;
            disc(c, {h.x + std::cos(t) * r * 1.05f, h.y + std::sin(t) * r * 1.05f}, r * 0.36f,
                 colour("#e0701b"));
        }
    }
    if (a == "elephant") {
        for (float s : {-1.0f, 1.0f}) {
            ellipse(c, {h.x + s * r * 1.05f, h.y}, r * 0.7f, r * 0.85f, fur);
            ellipse(c, {h.x + s * r * 1.05f, h.y}, r * 0.45f, r * 0.6f, light);
        }
    }
    if (a == "bear" || a == "lion" || a == "monkey") {
        for (float s : {-1.0f, 1.0f}) {
            const Pt ear{h.x + s * r * (a == "monkey" ? 1.0f : 0.72f),
                         h.y - r * (a == "monkey" ? 0.05f : 0.72f)};
            disc(c, ear, r * 0.32f, fur);
            disc(c, ear, r * 0.18f, light);
        }
    }
    if (a == "pig" || a == "horse") {
        for (float s : {-1.0f, 1.0f}) {
            polygon(c,
                    {{h.x + s * r * 0.35f, h.y - r * 0.7f},
                     {h.x + s * r * 0.85f, h.y - r * 1.15f},
                     {h.x + s * r * 0.8f, h.y - r * 0.45f}},
                    shade(fur, -0.1f));
        }
    }
    if (a == "horse") {
        ellipse(c, h, r * 0.78f, r * 1.05f, fur);
        for (int i = 0; i < 6; ++i)
            disc(c, {h.x - r * 0.7f, h.y - r * 0.8f + static_cast<float>(i) * r * 0.32f}, r * 0.24f,
                 colour("#4e342e"));
        disc(c, {h.x, h.y - r * 0.95f}, r * 0.22f, colour("#4e342e"));
        ellipse(c, {h.x, h.y + r * 0.55f}, r * 0.55f, r * 0.4f, light);
        for (float s : {-1.0f, 1.0f}) disc(c, {h.x + s * r * 0.2f, h.y + r * 0.6f}, r * 0.07f, kInk);
    } else if (a == "parrot") {
        disc(c, h, r * 0.9f, colour("#e53935"));
        polygon(c,
                {{h.x - r * 0.15f, h.y + r * 0.05f},
                 {h.x + r * 0.35f, h.y + r * 0.05f},
                 {h.x + r * 0.05f, h.y + r * 0.6f}},
                colour("#ffca28"));
    } else if (a == "seal") {
        ellipse(c, h, r * 0.95f, r * 0.85f, fur);
    } else {
        disc(c, h, r, fur);
    }
    if (a == "monkey") ellipse(c, {h.x, h.y + r * 0.12f}, r * 0.72f, r * 0.68f, light);
    // Eyes, then the nose, snout or trunk and the mouth.
    const float eyeY = a == "horse" ? h.y - r * 0.3f : h.y - r * 0.15f;
    // s mirrors the eyes, but the highlight's offset isn't multiplied by it, so both eyes shine at
    // the upper left.
    for (float s : {-1.0f, 1.0f}) {
        disc(c, {h.x + s * r * 0.32f, eyeY}, r * 0.12f, kInk);
        disc(c, {h.x + s * r * 0.32f - r * 0.04f, eyeY - r * 0.05f}, r * 0.045f, kWhite);
    }
    const Pt mouth{h.x, h.y + r * 0.45f};
    if (a == "elephant") {
        polyline(c,
                 {{h.x, h.y + r * 0.1f},
                  {h.x, h.y + r * 0.6f},
                  {h.x + r * 0.25f, h.y + r * 0.95f},
                  {h.x + r * 0.45f, h.y + r * 0.9f}},
                 r * 0.3f, fur);
        for (float s : {-1.0f, 1.0f})
            line(c, {h.x + s * r * 0.3f, h.y + r * 0.45f}, {h.x + s * r * 0.42f, h.y + r * 0.7f}, r * 0.1f,
                 kWhite);
    } else if (a == "pig") {
        ellipse(c, {h.x, h.y + r * 0.3f}, r * 0.38f, r * 0.26f, look.light);
        for (float s : {-1.0f, 1.0f})
            ellipse(c, {h.x + s * r * 0.13f, h.y + r * 0.3f}, r * 0.06f, r * 0.1f, shade(fur, -0.45f));
    } else if (a == "bear" || a == "lion" || a == "seal" || a == "monkey") {
        // The monkey's face patch is already light, so it needs no muzzle.
        if (a != "monkey") ellipse(c, {h.x, h.y + r * 0.35f}, r * 0.42f, r * 0.3f, light);
        ellipse(c, {h.x, h.y + r * 0.22f}, r * 0.14f, r * 0.1f, kInk);
        if (a == "seal" || a == "lion") {
            for (float s : {-1.0f, 1.0f}) {
                for (int k = -1; k <= 1; ++k)
                    line(c, {h.x + s * r * 0.3f, h.y + r * 0.35f},
                         {h.x + s * r * 0.85f, h.y + r * (0.3f + 0.12f * static_cast<float>(k))}, r * 0.025f,
                         kInk);
            }
        }
    }
    if (a != "elephant" && a != "parrot") {
        if (mouthOpen)
            ellipse(c, {mouth.x, mouth.y + r * 0.05f}, r * 0.14f, r * 0.12f, colour("#c2185b"));
        else
            arc(c, {mouth.x, mouth.y - r * 0.08f}, r * 0.16f, r * 0.05f, 30, 150, kInk);
    }
    ellipse(c, {h.x - r * 0.55f, h.y + r * 0.2f}, r * 0.12f, r * 0.08f, withAlpha(colour("#ff5c8a"), 0.45f));
    ellipse(c, {h.x + r * 0.55f, h.y + r * 0.2f}, r * 0.12f, r * 0.08f, withAlpha(colour("#ff5c8a"), 0.45f));
}

void animal(Canvas& c, const Entry& e) {
    const std::string a = e.get("animal", "bear");
    const AnimalLook look = animalLook(a);
    const int frame = whole(e, "frame", 0);
    // An eighth of a turn per frame, so frames 1 to 8 make one cycle: frame 1 is upright, 3 leans
    // 9 degrees and rises 18, 5 is upright again and 7 leans the other way.
    const float phase = static_cast<float>(frame - 1) * 0.785f;
    // Frames sway, bounce, wave their arms and open the mouth in turn; frame 0 stands still.
    const float tilt = frame ? 9 * std::sin(phase) : 0, bounce = frame ? 18 * std::fabs(std::sin(phase)) : 0;
    const bool armsUp = frame && (frame % 4 == 2 || frame % 4 == 3);
    // Set before the first stroke so the whole animal takes one colour. The nullopt at the end
    // lifts it again.
    if (e.get("shadow") == "yes") c.setSilhouette(Colour{0.14f, 0.07f, 0.2f, 0.92f});
    c.save();
    c.translate(150, 290 - bounce);
    c.rotate(tilt);
    // Completes a turn about (150, 290), near the feet: that point goes to the origin, is rotated,
    // and lands at (150, 290 - bounce).
    c.translate(-150, -290);
    const Pt body{150, 218}, head{150, a == "horse" ? 108.0f : 118.0f};
    if (a == "monkey") polyline(c, {{200, 250}, {250, 230}, {262, 190}, {240, 175}}, 12, look.fur);
    if (a == "parrot") polygon(c, {{150, 240}, {190, 296}, {110, 296}}, colour("#1e88e5"));
    ellipse(c, body, 70, 62, look.fur);
    ellipse(c, {150, 232}, 44, 40, look.light);
    for (float s : {-1.0f, 1.0f}) {
        ellipse(c, {150 + s * 40, 282}, 26, 14, shade(look.fur, -0.15f));
        const Pt shoulder{150 + s * 60, 190};
        const Pt hand = armsUp ? Pt{150 + s * 100, 120} : Pt{150 + s * 82, 240};
        line(c, shoulder, hand, 26, a == "parrot" ? colour("#1e88e5") : shade(look.fur, -0.08f));
        disc(c, hand, 14, a == "parrot" ? colour("#1e88e5") : look.light);
    }
    // Frame 0 is even as well, so the second test keeps the mouth closed on the still picture.
    animalHead(c, a, head, a == "parrot" ? 60.0f : 70.0f, look, frame % 2 == 0 && frame > 0);
    if (a == "seal") {
        const Colour ballColours[] = {colour("#ff5252"), colour("#ffd740"), colour("#40c4ff")};
        const Pt ball{150, 34};
        // frame must not be negative, or the index falls before the array. The ball's lower edge
        // at 58 meets the top of the seal's head at 58.5, and it sways with the body because the
        // transform still holds.
        disc(c, ball, 24, ballColours[frame % 3]);
        arc(c, ball, 14, 6, 200, 340, kWhite);
    }
    c.restore();
    c.setSilhouette(std::nullopt);
}

}  // namespace

// animalHead, velvet and valance aren't listed, as the registered shapes call them.
void addCircusShapes(ShapeTable& t) {
    t["circus_backdrop"] = circusBackdrop;
    t["bunting"] = bunting;
    t["curtain"] = curtain;
    t["drape"] = drape;
    t["bulb_row"] = bulbRow;
    t["balloon"] = balloon;
    t["question_shadow"] = questionShadow;
    t["animal"] = animal;
}

}  // namespace content
