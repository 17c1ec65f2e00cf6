// Draws the program's icon for the desktop at the sizes icon themes ask for:
//   icon_generator --out DIR --name ID
// writes DIR/NxN/apps/ID.png for N = 32, 48, 64, 128 and 256.
#include <filesystem>
#include <iostream>
#include <string>

#include "content/generator/Canvas.h"
#include "content/generator/Shapes.h"
#include "engine/render/FontCache.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string out, name;
    // Arguments are read in pairs, so a lone last one is ignored, and so is a pair with an unknown
    // key.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--out") out = argv[i + 1];
        if (key == "--name") name = argv[i + 1];
    }
    if (out.empty() || name.empty()) {
        std::cerr << "usage: icon_generator --out DIR --name ID\n";
        return 2;
    }
    // The font files are set before the first picture is drawn, using the same two families as the
    // content generator.
    auto& fonts = engine::FontCache::instance();
    content::Canvas::setFontFiles(fonts.resolveFamily("Arial Rounded MT Bold"),
                                  fonts.resolveFamily("Helvetica Neue"));
    // A size that fails sets the exit status to 1, but the loop goes on and the other sizes are
    // still made.
    int status = 0;
    for (const int side : {32, 48, 64, 128, 256}) {
        // The entry is built by hand instead of being read from a manifest. Drawn at scale 1, its
        // design points equal pixels: side 48 gives 48 by 48.
        content::Entry icon;
        icon.path = "icon.png";
        icon.recipe = "title_icon";
        icon.width = icon.height = static_cast<float>(side);
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const fs::path dir = fs::path(out) / size / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        content::Canvas canvas(1, 1, 1);
        std::string error;
        if (!content::drawPicture(icon, 1, &canvas) ||
            !canvas.savePng((dir / (name + ".png")).string(), &error)) {
            std::cerr << "icon_generator: cannot make the " << size << " icon: " << error << "\n";
            status = 1;
        }
    }
    content::Canvas::closeFonts();
    fonts.clear();
    return status;
}
