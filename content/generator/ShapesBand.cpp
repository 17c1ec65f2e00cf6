#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

void addBandShapes(ShapeTable& t) { (void)t; }

}  // namespace content
