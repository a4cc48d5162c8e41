// fontmaker <font.ttf> <pixel size> <output base> [--latin]
// Writes <output base>.fnt (glyph file) and <output base>.png (glyph texture)
// for Latin (0x20-0x7E), Latin-1 (0xA0-0xFF) and Cyrillic (0x400-0x45F);
// --latin leaves Cyrillic out (the game's shipped texts are English).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontMaker.h"

int main(int argc, char** argv)
{
    const bool latin = argc == 5 && std::strcmp(argv[4], "--latin") == 0;
    if (argc != 4 && !latin) {
        std::fprintf(stderr, "usage: fontmaker <font.ttf> <pixel size> <output base> [--latin]\n");
        return 2;
    }
    qmtools::sFontMakerOptions options;
    options.fontPath = argv[1];
    options.pixelSize = unsigned(std::atoi(argv[2]));
    if (latin)
        options.ranges = {{0x20, 0x7E}, {0xA0, 0xFF}};
    qmtools::sFontMakerResult result;
    std::string error;
    if (options.pixelSize == 0 || !qmtools::makeFont(options, result, error) ||
        !qmtools::saveFont(result, argv[3], error)) {
        std::fprintf(stderr, "fontmaker: %s: %s\n", argv[1], error.empty() ? "bad pixel size" : error.c_str());
        return 1;
    }
    std::printf("%s: %zu glyphs on %ux%u\n", argv[3], result.rects.size(), result.width, result.height);
    return 0;
}
