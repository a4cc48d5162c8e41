// particlesprites <output.atlas>: writes the game's particle bitmap atlas.
#include "particleSprites.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: particlesprites <output.atlas>\n");
        return 2;
    }
    const auto bytes = particlesprites::makeAtlas();
    FILE* file = std::fopen(argv[1], "wb");
    // The order of the tests matters: fwrite runs only with an open file, and the branch closes it
    // only if there is one.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "particlesprites: cannot write %s\n", argv[1]);
        if (file)
            std::fclose(file);
        return 1;
    }
    // Buffered bytes may reach the disk only here, so closing decides the exit code.
    return std::fclose(file) == 0 ? 0 : 1;
}
