// The picture vocabulary: each shape named in the manifest is one drawing routine that fills
// a canvas of the entry's design size from the entry's settings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/generator/Canvas.h"
#include "content/generator/Manifest.h"

namespace content {

using ShapeFn = void (*)(Canvas&, const Entry&);
using ShapeTable = std::map<std::string, ShapeFn>;

/// The routine for `shape`, or null when there is none.
ShapeFn findShape(const std::string& shape);
/// Draws `entry` at `scale` pixels per point; false when its shape is unknown.
bool drawPicture(const Entry& entry, int scale, Canvas* canvas);

// Settings helpers for the routines.
/// The colour setting `key`, or `fallback` ("#rrggbb") when absent.
Colour paint(const Entry& e, const std::string& key, const std::string& fallback);
/// The integer setting `key`, or `fallback`.
int whole(const Entry& e, const std::string& key, int fallback);
/// A random source fixed by the entry's path, so both picture sets match.
uint64_t seedOf(const Entry& e);

// Each file of routines adds its shapes to the table.
void addCommonShapes(ShapeTable& table);
void addNavigationShapes(ShapeTable& table);
void addBirdShapes(ShapeTable& table);
void addOrchardShapes(ShapeTable& table);
void addBathShapes(ShapeTable& table);
void addCircusShapes(ShapeTable& table);
void addGardenShapes(ShapeTable& table);
void addBandShapes(ShapeTable& table);
void addSeasonShapes(ShapeTable& table);
void addBedtimeShapes(ShapeTable& table);
void addParentsShapes(ShapeTable& table);

}  // namespace content
