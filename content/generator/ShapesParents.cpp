// Shapes of the grown-ups' screens: the gate's board and keys, the panel's wide buttons and the
// calm rest picture at the end of the play time.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

const Colour kWhite{1, 1, 1, 1};

/// A padlock `size` points high centred at `p`.
void padlock(Canvas& c, Pt p, float size, Colour ink) {
    arc(c, {p.x, p.y - size * 0.12f}, size * 0.26f, size * 0.09f, 180, 360, ink);
    line(c, {p.x - size * 0.26f, p.y - size * 0.12f}, {p.x - size * 0.26f, p.y + size * 0.05f}, size * 0.09f,
         ink);
    line(c, {p.x + size * 0.26f, p.y - size * 0.12f}, {p.x + size * 0.26f, p.y + size * 0.05f}, size * 0.09f,
         ink);
    box(c, {p.x - size * 0.38f, p.y, size * 0.76f, size * 0.5f}, size * 0.08f, ink);
}

/// The gate's board: a quiet slate panel with a padlock in the corner, for the words and keys on it.
void gateBoard(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height, r = std::min(w, h) * 0.06f;
    const Colour fill = paint(e, "fill", "#34495e");
    box(c, {4, 10, w - 8, h - 12}, r, withAlpha(shade(fill, -0.6f), 0.5f));
    box(c, {4, 4, w - 8, h - 12}, r, Paint::linear({0, 0}, shade(fill, 0.15f), {0, h}, shade(fill, -0.15f)));
    padlock(c, {w * 0.08f, h * 0.08f}, std::min(w, h) * 0.09f, withAlpha(kWhite, 0.6f));
}

/// A keypad key: a raised rounded cap, with room for the digit written over it.
void keyCap(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height, r = std::min(w, h) * 0.22f;
    const Colour fill = paint(e, "fill", "#fff4dc");
    box(c, {2, 8, w - 4, h - 10}, r, shade(fill, -0.35f));
    box(c, {2, 2, w - 4, h - 10}, r, Paint::linear({0, 0}, shade(fill, 0.2f), {0, h}, fill));
}

/// A wide button for a line of text, such as "Play time: 20 minutes".
void wideButton(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#3e7cb1");
    box(c, {2, 8, w - 4, h - 10}, h * 0.4f, shade(fill, -0.35f));
    box(c, {2, 2, w - 4, h - 10}, h * 0.4f, Paint::linear({0, 0}, shade(fill, 0.2f), {0, h}, fill));
    box(c, {h * 0.3f, 6, w - h * 0.6f, h * 0.18f}, h * 0.09f, withAlpha(kWhite, 0.25f));
}

/// The rest picture: a dusky sky with a sleepy moon and stars over a soft bed of hills.
void restBackdrop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    c.fill(
        {0, 0, w, h}, [](Pt) { return -1.0f; },
        Paint::linear({0, 0}, colour("#2c3e73"), {0, h}, colour("#8e7cc3")));
    Rng rng(seedOf(e));
    for (int i = 0; i < 40; ++i) {
        const Pt p{rng.range(0, w), rng.range(0, h * 0.55f)};
        star(c, p, rng.range(3, 7), rng.range(1.2f, 2.5f), 5, rng.range(0, 72),
             withAlpha(kWhite, rng.range(0.5f, 0.9f)));
    }
    const Pt moon{w * 0.72f, h * 0.36f};
    glow(c, moon, h * 0.2f, withAlpha(colour("#fff3b0"), 0.35f));
    disc(c, moon, h * 0.11f, colour("#fff3b0"));
    face(c, moon, h * 0.14f, Mood::Sleep);
    ellipse(c, {w * 0.25f, h * 1.02f}, w * 0.5f, h * 0.3f, colour("#5b4b8a"));
    ellipse(c, {w * 0.8f, h * 1.05f}, w * 0.45f, h * 0.28f, colour("#4a3d75"));
}

}  // namespace

void addParentsShapes(ShapeTable& t) {
    t["gate_board"] = gateBoard;
    t["key_cap"] = keyCap;
    t["wide_button"] = wideButton;
    t["rest_backdrop"] = restBackdrop;
}

}  // namespace content
