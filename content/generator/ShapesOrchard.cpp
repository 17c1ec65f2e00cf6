#include "content/generator/Draw.h"
#include "content/generator/Shapes.h"

namespace content {

void addOrchardShapes(ShapeTable& t) { (void)t; }

}  // namespace content
