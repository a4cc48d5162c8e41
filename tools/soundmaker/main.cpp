// soundmaker <recipe.txt> <out.ogg>
// Synthesises the sound a recipe describes and writes it as Ogg Vorbis.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "oggWriter.h"
#include "soundRecipe.h"
#include "soundSynth.h"

// Returns 2 for wrong arguments and 1 for a failed step. The output is not touched before the
// recipe has been read, parsed and synthesised.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundmaker <recipe> <out.ogg>\n");
        return 2;
    }
    // Binary mode passes line ends to the parser as they are stored.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "soundmaker: %s: cannot read the recipe\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    qmtools::sSoundRecipe recipe;
    std::string error;
    if (!qmtools::parseSoundRecipe(text.str(), argv[1], recipe, error)) {
        std::fprintf(stderr, "soundmaker: %s\n", error.c_str());
        return 1;
    }
    const std::vector<float> samples = qmtools::synthesize(recipe);
    // The recipe's own rate goes to the encoder, so playback speed matches the synthesis. 0.4 is
    // the variable bitrate quality, where a higher value means larger files.
    if (!qmtools::writeOggVorbis(argv[2], samples, recipe.rate, 0.4f, error)) {
        std::fprintf(stderr, "soundmaker: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
