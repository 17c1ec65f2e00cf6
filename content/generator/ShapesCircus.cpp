#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

void addCircusShapes(ShapeTable& t) { (void)t; }

}  // namespace content
