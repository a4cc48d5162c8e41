// fontmaker <font.ttf> <pixel size> <output base>
// Writes <output base>.fnt (glyph file) and <output base>.png (glyph texture)
// for Latin (0x20-0x7E), Latin-1 (0xA0-0xFF) and Cyrillic (0x400-0x45F).

#include <cstdio>
#include <cstdlib>

#include "fontMaker.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontmaker <font.ttf> <pixel size> <output base>\n");
        return 2;
    }
    qmtools::sFontMakerOptions options;
    options.fontPath = argv[1];
    options.pixelSize = unsigned(std::atoi(argv[2]));
    qmtools::sFontMakerResult result;
    std::string error;
    if (options.pixelSize == 0 || !qmtools::makeFont(options, result, error) ||
        !qmtools::saveFont(result, argv[3], error)) {
        std::fprintf(stderr, "fontmaker: %s\n", error.empty() ? "bad pixel size" : error.c_str());
        return 1;
    }
    std::printf("%s: %zu glyphs on %ux%u\n", argv[3], result.rects.size(), result.width, result.height);
    return 0;
}
