#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

void addBathShapes(ShapeTable& t) { (void)t; }

}  // namespace content
