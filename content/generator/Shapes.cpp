/*
 * Turns a manifest entry into a picture by looking its recipe up in a name table and running the
 * routine found there. The table is built once, on first use, as each group of shapes adds its
 * names in turn. An unknown recipe returns before the caller's canvas is replaced, so it keeps its
 * old contents.
 */
#include "content/generator/Shapes.h"

#include "content/generator/Draw.h"

namespace content {

namespace {
const ShapeTable& table() {
    static const ShapeTable shapes = [] {
        ShapeTable t;
        addCommonShapes(t);
        addNavigationShapes(t);
        addBirdShapes(t);
        addOrchardShapes(t);
        addBathShapes(t);
        addCircusShapes(t);
        addGardenShapes(t);
        addBandShapes(t);
        addSeasonShapes(t);
        addBedtimeShapes(t);
        addParentsShapes(t);
        return t;
    }();
    return shapes;
}
}  // namespace

ShapeFn findShape(const std::string& shape) {
    auto it = table().find(shape);
    return it == table().end() ? nullptr : it->second;
}

bool drawPicture(const Entry& entry, int scale, Canvas* canvas) {
    ShapeFn fn = findShape(entry.recipe);
    if (!fn) return false;
    *canvas = Canvas(entry.width, entry.height, scale);
    fn(*canvas, entry);
    return true;
}

Colour paint(const Entry& e, const std::string& key, const std::string& fallback) {
    return colour(e.get(key, fallback));
}

int whole(const Entry& e, const std::string& key, int fallback) {
    // The cast drops the fraction, so a setting of 2.9 gives 2.
    return static_cast<int>(e.number(key, static_cast<float>(fallback)));
}

uint64_t seedOf(const Entry& e) { return hash64(e.path); }

}  // namespace content
