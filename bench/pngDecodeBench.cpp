// PNG decoding: the engine's decoder against libpng to B, G, R, A bytes, on a
// generated 1024x1024 RGBA atlas.
#include "benchImages.h"
#include "benchRounds.h"

#include "imageDecoders.h"

namespace {

// Encoded on the first call and kept, so both decoders read the very same bytes.
const std::vector<uint8_t>& atlasFile()
{
    static const std::vector<uint8_t> file = qmbench::encodePng(1024, 1024, qmbench::atlasPixels(1024, 64));
    return file;
}

// The pixel vector is new in each iteration, here and in referenceDecode(), so both sides pay for
// allocating their output.
void engineDecode(benchmark::State& state)
{
    const auto& file = atlasFile();
    for (auto _ : state) {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> pixels;
        if (!Engine::decodePng(file.data(), file.size(), w, h, pixels))
            state.SkipWithError("engine decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void referenceDecode(benchmark::State& state)
{
    const auto& file = atlasFile();
    for (auto _ : state) {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> pixels;
        if (!qmbench::referenceDecode(file, w, h, pixels))
            state.SkipWithError("reference decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

} // namespace

BENCHMARK(engineDecode)->Name("png_decode/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(referenceDecode)->Name("png_decode/libpng")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Besides printing the size, this builds the atlas before a benchmark starts, which keeps the
    // encoding out of the timings.
    std::printf("atlas file: %zu bytes\n", atlasFile().size());
    // The two names must match those given to Name() above.
    return qmbench::runRounds(argc, argv, {{"PNG decode 1024x1024", "png_decode/engine", "png_decode/libpng"}});
}
