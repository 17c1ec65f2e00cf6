#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

void addSeasonShapes(ShapeTable& t) { (void)t; }

}  // namespace content
