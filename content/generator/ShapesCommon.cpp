// Shapes shared by several screens: buttons, arrows, dials, glows, clouds, the sun, cards,
// numbers, leaves, drops, bulbs and eyes.
#include <algorithm>
#include <cmath>

#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

namespace {

const Colour kWhite{1, 1, 1, 1};
// Separate from the kInk in ShapesCircus.cpp, which is a little darker; both are local to their
// files.
const Colour kInk{0.23f, 0.14f, 0.1f, 1};

/// A white icon of radius `r` centred at `p`.
void icon(Canvas& c, const std::string& name, Pt p, float r, Colour ink) {
    // Icons are placed by multiples of r from p, and a name outside this chain draws nothing. For
    // the house, the walls begin at -0.2r, above the eaves at -0.05r, where the roof is still
    // wider than they are, so no gap shows.
    if (name == "home") {
        polygon(c, {{p.x - r, p.y - r * 0.05f}, {p.x, p.y - r * 0.9f}, {p.x + r, p.y - r * 0.05f}}, ink);
        box(c, {p.x - r * 0.68f, p.y - r * 0.2f, r * 1.36f, r * 0.95f}, r * 0.1f, ink);
        box(c, {p.x - r * 0.2f, p.y + r * 0.25f, r * 0.4f, r * 0.5f}, r * 0.1f, withAlpha(kInk, 0.35f));
    } else if (name == "play") {
        const std::vector<Pt> tri = {
            {p.x - r * 0.45f, p.y - r * 0.75f}, {p.x + r * 0.8f, p.y}, {p.x - r * 0.45f, p.y + r * 0.75f}};
        // Taking 0.08r off the distance rounds the corners and grows the triangle; its tip moves
        // from 0.8r to about 0.88r, still inside the box.
        c.fill(
            {p.x - r, p.y - r, 2 * r, 2 * r}, [&](Pt q) { return sdPolygon(q, tri) - r * 0.08f; }, ink);
    } else if (name == "music" || name == "music_off") {
        ellipse(c, {p.x - r * 0.45f, p.y + r * 0.5f}, r * 0.32f, r * 0.24f, ink);
        ellipse(c, {p.x + r * 0.5f, p.y + r * 0.35f}, r * 0.32f, r * 0.24f, ink);
        line(c, {p.x - r * 0.17f, p.y + r * 0.5f}, {p.x - r * 0.17f, p.y - r * 0.6f}, r * 0.14f, ink);
        line(c, {p.x + r * 0.78f, p.y + r * 0.35f}, {p.x + r * 0.78f, p.y - r * 0.75f}, r * 0.14f, ink);
        polygon(c,
                {{p.x - r * 0.24f, p.y - r * 0.55f},
                 {p.x + r * 0.85f, p.y - r * 0.8f},
                 {p.x + r * 0.85f, p.y - r * 0.5f},
                 {p.x - r * 0.24f, p.y - r * 0.25f}},
                ink);
        if (name == "music_off") {
            // The slash has the same colour as the notes, so a wider dark line goes beneath it and
            // leaves an edge of 0.07r on both sides.
            line(c, {p.x - r * 0.85f, p.y - r * 0.85f}, {p.x + r * 0.85f, p.y + r * 0.85f}, r * 0.32f, kInk);
            line(c, {p.x - r * 0.85f, p.y - r * 0.85f}, {p.x + r * 0.85f, p.y + r * 0.85f}, r * 0.18f, ink);
        }
    } else if (name == "grid") {
        // Four columns by two rows: i % 4 is the column and the integer division i / 4 the row. i
        // = 5 lands in column 1, row 1, at -0.40r and 0.06r.
        for (int i = 0; i < 8; ++i) {
            const float x = p.x - r * 0.85f + static_cast<float>(i % 4) * r * 0.45f;
            const float y = p.y - r * 0.62f + static_cast<float>(i / 4) * r * 0.68f;
            box(c, {x, y, r * 0.34f, r * 0.56f}, r * 0.12f, ink);
        }
    } else if (name == "door") {
        // An arched door: a tall rounded box cut off flat at the bottom.
        c.fill(
            {p.x - r, p.y - r, 2 * r, 2 * r},
            [=](Pt q) {
                // A corner radius of 0.62r is half the width, so the top is a half circle. The box
                // runs on to 1.55r and its lower corners start to curve at 0.93r, past the cut at
                // 0.85r, which leaves the foot square.
                return std::max(sdBox(q, {p.x - r * 0.62f, p.y - r * 0.85f, r * 1.24f, r * 2.4f}, r * 0.62f),
                                q.y - p.y - r * 0.85f);
            },
            ink);
        disc(c, {p.x + r * 0.3f, p.y + r * 0.1f}, r * 0.13f, withAlpha(kInk, 0.55f));
    } else if (name == "close") {
        line(c, {p.x - r * 0.55f, p.y - r * 0.55f}, {p.x + r * 0.55f, p.y + r * 0.55f}, r * 0.28f, ink);
        line(c, {p.x + r * 0.55f, p.y - r * 0.55f}, {p.x - r * 0.55f, p.y + r * 0.55f}, r * 0.28f, ink);
    } else if (name == "question") {
        c.text("?", p, r * 2.2f, ink);
    } else if (name == "silhouette") {
        disc(c, {p.x, p.y + r * 0.1f}, r * 0.62f, ink);
        disc(c, {p.x - r * 0.5f, p.y - r * 0.45f}, r * 0.26f, ink);
        disc(c, {p.x + r * 0.5f, p.y - r * 0.45f}, r * 0.26f, ink);
    } else if (name == "next") {
        arc(c, p, r * 0.62f, r * 0.2f, 200, 480, ink);
        polygon(c,
                {{p.x + r * 0.3f, p.y - r * 0.95f},
                 {p.x + r * 0.75f, p.y - r * 0.55f},
                 {p.x + r * 0.2f, p.y - r * 0.3f}},
                ink);
    }
}

void button(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    const Colour fill = paint(e, "fill", "#ff8a3d");
    // A darker disc set lower gives the button its thickness: 0.05r + 0.95r touches r exactly. The
    // face, ring and icon share a centre 0.02r above the middle and have to move together.
    disc(c, {p.x, p.y + r * 0.05f}, r * 0.95f, shade(fill, -0.35f));
    disc(c, {p.x, p.y - r * 0.02f}, r * 0.93f,
         Paint::radial({p.x - r * 0.3f, p.y - r * 0.4f}, r * 1.4f, shade(fill, 0.3f), fill));
    ring(c, {p.x, p.y - r * 0.02f}, r * 0.86f, r * 0.06f, withAlpha(kWhite, 0.85f));
    icon(c, e.get("icon"), {p.x, p.y - r * 0.02f}, r * 0.5f, paint(e, "ink", "#ffffff"));
}

void arrowButton(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#3ec1f3");
    box(c, {2, 6, w - 4, h - 8}, w * 0.35f, shade(fill, -0.3f));
    box(c, {2, 2, w - 4, h - 10}, w * 0.35f, Paint::linear({0, 0}, shade(fill, 0.25f), {0, h}, fill));
    // A value other than "left" points right. s mirrors the x offsets, so one triangle serves both
    // directions.
    const float s = e.get("dir") == "left" ? -1.0f : 1.0f;
    const Pt m{w / 2, h / 2 - 4};
    const std::vector<Pt> tri = {{m.x - s * w * 0.22f, m.y - h * 0.26f},
                                 {m.x + s * w * 0.26f, m.y},
                                 {m.x - s * w * 0.22f, m.y + h * 0.26f}};
    c.fill(
        {0, 0, w, h}, [&](Pt q) { return sdPolygon(q, tri) - w * 0.05f; }, kWhite);
}

void sparkleStar(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2;
    glow(c, p, r, withAlpha(paint(e, "fill", "#ffffff"), 0.5f));
    star(c, p, r * 0.85f, r * 0.36f, 5, 0, paint(e, "fill", "#ffffff"));
}

void spark(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2;
    rays(c, p, r * 0.2f, r, 8, 0, paint(e, "fill", "#ffffff"));
    disc(c, p, r * 0.35f, paint(e, "fill", "#ffffff"));
}

void glowShape(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2;
    glow(c, p, r, withAlpha(paint(e, "fill", "#fff3a0"), e.number("strength", 0.8f)));
}

void raysShape(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2;
    const Colour fill = paint(e, "fill", "#ffcf33");
    // inner is a share of the radius, and fade is the alpha at the tips, where 1 means no fading.
    rays(c, p, r * e.number("inner", 0.5f), r, whole(e, "n", 12), 0,
         Paint::radial(p, r, fill, withAlpha(fill, e.number("fade", 0.6f))));
}

void halo(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2;
    const Colour fill = paint(e, "fill", "#fffbe0");
    glow(c, p, r, withAlpha(fill, 0.55f));
    rays(c, p, r * 0.35f, r * 0.98f, 16, 11, Paint::radial(p, r, withAlpha(fill, 0.7f), withAlpha(fill, 0)));
}

void cloudShape(Canvas& c, const Entry& e) {
    cloud(c, {0, 0, e.width, e.height}, paint(e, "fill", "#ffffff"), paint(e, "line", "#00000000"));
    // Without a mood the cloud stays faceless; a value other than "sleep" smiles. The cheeks need
    // the same centre and size as the face to sit on it.
    if (e.has("mood")) {
        const std::string mood = e.get("mood");
        face(c, {e.width * 0.5f, e.height * 0.6f}, e.height * 0.5f,
             mood == "sleep" ? Mood::Sleep : Mood::Smile);
        cheeks(c, {e.width * 0.5f, e.height * 0.6f}, e.height * 0.5f);
    }
}

void sun(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    const Colour fill = paint(e, "fill", "#ffd23f");
    disc(c, p, r, shade(fill, -0.2f));
    disc(c, p, r * 0.94f,
         Paint::radial({p.x - r * 0.35f, p.y - r * 0.35f}, r * 1.5f, shade(fill, 0.45f), fill));
    const std::string mood = e.get("mood", "smile");
    const Mood m = mood == "talk" ? Mood::Talk : mood == "sleep" ? Mood::Sleep : Mood::Smile;
    face(c, {p.x, p.y + r * 0.05f}, r * 1.6f, m);
    cheeks(c, {p.x, p.y + r * 0.05f}, r * 1.6f, Colour{1, 0.5f, 0.3f, 0.5f});
    // Drawn after the face so the lenses cover the eyes. The bridge reaches 0.1r to both sides and
    // the lenses begin at 0.07r, so they join.
    if (e.get("glasses") == "yes") {
        for (float s : {-1.0f, 1.0f})
            ellipse(c, {p.x + s * r * 0.34f, p.y - r * 0.12f}, r * 0.27f, r * 0.2f, kInk);
        line(c, {p.x - r * 0.1f, p.y - r * 0.15f}, {p.x + r * 0.1f, p.y - r * 0.15f}, r * 0.06f, kInk);
    }
}

/// The little picture for one step of a dial.
void dialIcon(Canvas& c, const std::string& name, Pt p, float r) {
    if (name == "sun") {
        rays(c, p, r * 0.55f, r, 8, 0, Colour{1, 0.72f, 0.1f, 1});
        disc(c, p, r * 0.55f, Colour{1, 0.85f, 0.2f, 1});
    } else if (name == "sunrise") {
        c.fill(
            {p.x - r, p.y - r, 2 * r, 2 * r},
            [=](Pt q) {
                // The second term keeps what lies above the horizon at 0.3r, which turns the
                // circle into a rising sun.
                return std::max(sdCircle(q, {p.x, p.y + r * 0.3f}, r * 0.7f), q.y - p.y - r * 0.3f);
            },
            Colour{1, 0.75f, 0.2f, 1});
        rays(c, {p.x, p.y + r * 0.3f}, r * 0.8f, r * 1.1f, 10, 0, Colour{1, 0.75f, 0.2f, 1});
        box(c, {p.x - r, p.y + r * 0.3f, 2 * r, r * 0.9f}, r * 0.2f, Colour{0.4f, 0.75f, 0.3f, 1});
    } else if (name == "moon") {
        c.fill(
            {p.x - r, p.y - r, 2 * r, 2 * r},
            [=](Pt q) {
                // Negating a distance swaps inside and outside, so the smaller circle is cut away
                // and a crescent remains. At p the terms are -0.75r and about 0.13r; the larger is
                // positive, so the centre is empty.
                return std::max(sdCircle(q, p, r * 0.75f),
                                -sdCircle(q, {p.x + r * 0.4f, p.y - r * 0.25f}, r * 0.6f));
            },
            Colour{1, 0.93f, 0.55f, 1});
    } else if (name == "heap") {
        ellipse(c, {p.x, p.y + r * 0.45f}, r * 0.9f, r * 0.4f, Colour{0.55f, 0.35f, 0.2f, 1});
        line(c, {p.x, p.y + r * 0.2f}, {p.x, p.y - r * 0.5f}, r * 0.14f, Colour{0.3f, 0.65f, 0.2f, 1});
        disc(c, {p.x, p.y - r * 0.55f}, r * 0.3f, Colour{1, 0.4f, 0.6f, 1});
    } else if (name == "pot") {
        polygon(c,
                {{p.x - r * 0.6f, p.y},
                 {p.x + r * 0.6f, p.y},
                 {p.x + r * 0.45f, p.y + r * 0.85f},
                 {p.x - r * 0.45f, p.y + r * 0.85f}},
                Colour{0.85f, 0.45f, 0.25f, 1});
        disc(c, {p.x, p.y - r * 0.4f}, r * 0.35f, Colour{1, 0.85f, 0.2f, 1});
    } else if (name == "field") {
        for (int i = 0; i < 3; ++i) {
            const Pt f{p.x + (static_cast<float>(i) - 1) * r * 0.6f,
                       p.y - r * 0.1f + static_cast<float>(i % 2) * r * 0.3f};
            disc(c, f, r * 0.3f,
                 i == 0   ? Colour{0.2f, 0.5f, 1, 1}
                 : i == 1 ? Colour{1, 0.3f, 0.3f, 1}
                          : Colour{1, 0.85f, 0.1f, 1});
        }
    } else if (name == "flower") {
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 72.0f * 3.14159265f / 180.0f;
            disc(c, {p.x + std::sin(a) * r * 0.45f, p.y - std::cos(a) * r * 0.45f}, r * 0.35f,
                 Colour{1, 0.45f, 0.65f, 1});
        }
        disc(c, p, r * 0.3f, Colour{1, 0.85f, 0.2f, 1});
    } else if (name == "leaf") {
        c.fill(
            {p.x - r, p.y - r, 2 * r, 2 * r},
            [=](Pt q) {
                // A point must lie in both circles. Their overlap is a pointed blade that reaches
                // 0.40r to both sides and about 0.72r up and down.
                return std::max(sdCircle(q, {p.x - r * 0.45f, p.y}, r * 0.85f),
                                sdCircle(q, {p.x + r * 0.45f, p.y}, r * 0.85f));
            },
            Colour{0.9f, 0.4f, 0.1f, 1});
    } else if (name == "snowflake") {
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
            line(c, {p.x - std::cos(a) * r * 0.85f, p.y - std::sin(a) * r * 0.85f},
                 {p.x + std::cos(a) * r * 0.85f, p.y + std::sin(a) * r * 0.85f}, r * 0.16f,
                 Colour{0.55f, 0.8f, 1, 1});
        }
    } else if (name == "note") {
        icon(c, "music", p, r * 0.8f, Colour{1, 0.95f, 0.6f, 1});
    }
}

void dial(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 2;
    const std::string list = e.get("icons", "sun");
    std::vector<std::string> icons;
    // Splits the list at commas; with no comma left, find gives npos and min turns that into the
    // end of the string. "sun,moon" has starts 0 and 4, then 9 ends the loop. The <= lets an empty
    // list add one empty name, so icons has at least one item and the division below doesn't meet
    // zero.
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        icons.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    const std::vector<Colour> sectors = {colour("#7fd3ff"), colour("#ffb74d"), colour("#5c6bc0"),
                                         colour("#81c784")};
    disc(c, p, r, colour("#6d4c41"));
    // Icon i sits where turning the dial clockwise by i steps brings it to the top.
    const float step = 360.0f / static_cast<float>(icons.size());
    for (size_t i = 0; i < icons.size(); ++i) {
        // -90 degrees is the top, and smaller angles run anticlockwise from there. With four icons
        // the step is 90, so icon 1 sits at -180, on the left, and a quarter turn clockwise lifts
        // it to the top.
        const float centreAngle = -90.0f - step * static_cast<float>(i);
        std::vector<Pt> fan = {p};
        // Thirteen points make twelve short edges along the rim, 7.5 degrees each for four icons.
        // They end at 0.9r, under the white ring that is drawn last.
        for (int k = 0; k <= 12; ++k) {
            const float a =
                (centreAngle - step / 2 + step * static_cast<float>(k) / 12.0f) * 3.14159265f / 180.0f;
            fan.push_back({p.x + std::cos(a) * r * 0.9f, p.y + std::sin(a) * r * 0.9f});
        }
        polygon(c, fan, sectors[i % sectors.size()]);
        const float a = centreAngle * 3.14159265f / 180.0f;
        const Pt at{p.x + std::cos(a) * r * 0.55f, p.y + std::sin(a) * r * 0.55f};
        c.save();
        c.translate(at.x, at.y);
        // Turns the icon back by its own sector's angle, so it stands upright once the dial has
        // brought it to the top: icon 1 of four is drawn at -90 and the dial adds 90.
        c.rotate(-step * static_cast<float>(i));
        dialIcon(c, icons[i], {0, 0}, r * 0.26f);
        c.restore();
    }
    ring(c, p, r * 0.9f, r * 0.06f, colour("#ffffff"));
}

void dialCover(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 2;
    // dial() works out r in the same way, so a cover and a dial of equal size line up. This ring
    // and the marker at the top leave the sectors in view.
    ring(c, p, r * 0.95f, r * 0.1f, colour("#ffca28"));
    polygon(c, {{p.x - r * 0.2f, p.y - r * 1.0f}, {p.x + r * 0.2f, p.y - r * 1.0f}, {p.x, p.y - r * 0.68f}},
            colour("#e53935"));
    disc(c, p, r * 0.2f, colour("#ffca28"));
    disc(c, p, r * 0.1f, colour("#ff8f00"));
}

void number(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const std::string text = e.get("text");
    // Takes the smaller of what the height and the width allow. On a 100 by 100 picture "7" gets
    // min(80, 110) = 80 and "10" gets min(80, 55) = 55. An empty text counts as one character to
    // avoid dividing by zero, and size() counts bytes, so a non-ASCII character in UTF-8 takes
    // more room.
    const float size =
        std::min(e.height * 0.8f, e.width * 1.1f / static_cast<float>(std::max<size_t>(1, text.size())));
    // The shadow has the same outline width as the number drawn over it, so it matches the whole
    // outlined shape.
    c.text(text, {p.x + 3, p.y + 5}, size, withAlpha(kInk, 0.35f), Font::Rounded, withAlpha(kInk, 0.35f),
           size * 0.08f);
    c.text(text, p, size, paint(e, "fill", "#ff5c8a"), Font::Rounded, kWhite, size * 0.08f);
}

void card(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height, r = std::min(w, h) * 0.18f;
    const Colour fill = paint(e, "fill", "#3f7fff");
    // Three layers: a dark base, the border and the panel. The panel's insets leave a border of 8
    // on all sides: 10 - 2 at the left, (h - 6) - (h - 14) at the bottom.
    box(c, {2, 6, w - 4, h - 8}, r, shade(fill, -0.4f));
    box(c, {2, 2, w - 4, h - 8}, r, paint(e, "line", "#ffffff"));
    box(c, {10, 10, w - 20, h - 24}, r * 0.7f,
        Paint::linear({0, 0}, shade(fill, 0.2f), {0, h}, shade(fill, -0.1f)));
    star(c, {w * 0.18f, h * 0.2f}, w * 0.06f, w * 0.025f, 5, 0, withAlpha(kWhite, 0.6f));
    star(c, {w * 0.84f, h * 0.76f}, w * 0.05f, w * 0.02f, 5, 0, withAlpha(kWhite, 0.5f));
}

void banner(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#ffffff");
    box(c, {4, 8, w - 8, h - 10}, h * 0.4f, withAlpha(shade(fill, -0.5f), 0.4f));
    box(c, {4, 2, w - 8, h - 12}, h * 0.4f, fill);
    const Colour ink = paint(e, "ink", "#ff5c8a");
    c.text(e.get("text"), {w / 2, h / 2 - 4}, h * 0.55f, ink, Font::Rounded, shade(ink, -0.3f), 0);
}

void leaf(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#7cc242");
    c.save();
    c.translate(w / 2, h / 2);
    c.rotate(e.number("angle", -20));
    const float a = std::min(w, h) * 0.62f;
    // Two circles above and below the middle overlap in a lens that lies along x, 0.25a up and
    // down and about 0.58a to its ends. The rib runs from -0.8a to 0.7a and so sticks out as a
    // stalk.
    const Sdf shape = [=](Pt q) {
        return std::max(sdCircle(q, {0, -a * 0.55f}, a * 0.8f), sdCircle(q, {0, a * 0.55f}, a * 0.8f));
    };
    c.fill({-a, -a, 2 * a, 2 * a}, shape,
           Paint::linear({-a, 0}, shade(fill, 0.2f), {a, 0}, shade(fill, -0.15f)));
    line(c, {-a * 0.8f, 0}, {a * 0.7f, 0}, a * 0.08f, shade(fill, -0.35f));
    c.restore();
}

void paperPiece(Canvas& c, const Entry& e) {
    box(c, {1, 1, e.width - 2, e.height - 2}, 2, paint(e, "fill", "#ffffff"));
    line(c, {e.width * 0.5f, 2}, {e.width * 0.5f, e.height - 2}, 1, Colour{0.85f, 0.85f, 0.85f, 1});
}

void drop(Canvas& c, const Entry& e) {
    const float w = e.width, h = e.height;
    const Colour fill = paint(e, "fill", "#4fc3f7");
    const float r = w * 0.42f;
    const Pt bottom{w / 2, h - r - 1};
    c.fill(
        {0, 0, w, h},
        [=](Pt q) {
            // Joins the disc with a triangle up to the tip. The triangle's lower corners are 0.95r
            // across and 0.2r up from the disc's centre, and 0.9025 + 0.04 is less than 1, so they
            // lie inside the disc and don't show.
            return std::min(sdCircle(q, bottom, r), sdPolygon(q, {{w / 2, 1},
                                                                  {w / 2 + r * 0.95f, bottom.y - r * 0.2f},
                                                                  {w / 2 - r * 0.95f, bottom.y - r * 0.2f}}));
        },
        Paint::linear({0, 0}, shade(fill, 0.3f), {0, h}, fill));
    disc(c, {w / 2 - r * 0.35f, bottom.y - r * 0.2f}, r * 0.25f, withAlpha(kWhite, 0.7f));
}

void bulb(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    const Colour fill = paint(e, "fill", "#ffeb3b");
    // Both states use a disc of 0.55r, so the bulb keeps its size as it switches; the space out to
    // r is for the glow.
    if (e.get("lit") == "yes") {
        glow(c, p, r, withAlpha(fill, 0.7f));
        disc(c, p, r * 0.55f, Paint::radial(p, r * 0.55f, kWhite, fill));
    } else {
        disc(c, p, r * 0.55f, shade(fill, -0.55f));
        disc(c, {p.x - r * 0.18f, p.y - r * 0.18f}, r * 0.16f, withAlpha(kWhite, 0.4f));
    }
}

void eye(Canvas& c, const Entry& e) {
    const Pt p{e.width / 2, e.height / 2};
    const float r = std::min(e.width, e.height) / 2 - 1;
    const Colour lid = paint(e, "lid", "#00000000");
    if (e.get("open") == "yes") {
        disc(c, p, r, paint(e, "ring", "#ffffff"));
        disc(c, p, r * 0.78f, kWhite);
        disc(c, {p.x, p.y + r * 0.05f}, r * 0.5f, paint(e, "iris", "#2b1d16"));
        disc(c, {p.x - r * 0.2f, p.y - r * 0.2f}, r * 0.18f, kWhite);
    } else {
        // The default lid is fully transparent, and then the arc alone is drawn. The arc is the
        // lower part of a circle raised by 0.3r, so its lowest point is at -0.3r + 0.7r = 0.4r.
        if (lid.a > 0) disc(c, p, r, lid);
        arc(c, {p.x, p.y - r * 0.3f}, r * 0.7f, r * 0.22f, 25, 155, paint(e, "iris", "#2b1d16"));
    }
}

void shadowShape(Canvas& c, const Entry& e) {
    // The fade is measured from the centre against half the width, so on a wide, flat shadow the
    // upper and lower edges keep more colour than the ends.
    const Pt p{e.width / 2, e.height / 2};
    ellipse(c, p, e.width / 2 - 1, e.height / 2 - 1,
            Paint::radial(p, e.width / 2, Colour{0, 0, 0.1f, 0.45f}, Colour{0, 0, 0.1f, 0}));
}

void plain(Canvas& c, const Entry& e) {
    box(c, {0, 0, e.width, e.height}, e.number("radius", 0), paint(e, "fill", "#ffffff"));
}

}  // namespace

// Several keys differ from the function names, as with "arrow" and arrowButton, so renaming a
// function leaves its key alone. icon and dialIcon are absent, since button and dial call them.
void addCommonShapes(ShapeTable& t) {
    t["button"] = button;
    t["arrow"] = arrowButton;
    t["sparkle_star"] = sparkleStar;
    t["spark"] = spark;
    t["glow"] = glowShape;
    t["rays"] = raysShape;
    t["halo"] = halo;
    t["cloud"] = cloudShape;
    t["sun"] = sun;
    t["dial"] = dial;
    t["dial_cover"] = dialCover;
    t["number"] = number;
    t["card"] = card;
    t["banner"] = banner;
    t["leaf"] = leaf;
    t["paper"] = paperPiece;
    t["drop"] = drop;
    t["bulb"] = bulb;
    t["eye"] = eye;
    t["shadow"] = shadowShape;
    t["plain"] = plain;
}

}  // namespace content
