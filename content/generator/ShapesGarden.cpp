#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

void addGardenShapes(ShapeTable& t) { (void)t; }

}  // namespace content
