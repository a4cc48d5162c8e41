// Image decoders on arbitrary bytes: PNG through libpng, PNG/MNG/JNG through
// libmng, JPEG through libjpeg and the raw pixel header.
#include "imageDecoders.h"
#include "log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    // A successful decode must give four bytes per pixel, so 3 by 2 needs 24. Widening w first
    // keeps the product from wrapping at 32 bits.
    if (Engine::decodeMng(data, size, w, h, pixels) && pixels.size() != size_t(w) * h * 4)
        __builtin_trap();
    pixels.clear();
    if (Engine::decodePng(data, size, w, h, pixels) && pixels.size() != size_t(w) * h * 4)
        __builtin_trap();
    pixels.clear();
    if (Engine::decodeJpeg(data, size, w, h, pixels) && pixels.size() != size_t(w) * h * 4)
        __builtin_trap();
    Engine::sRawImage raw;
    if (Engine::parseRawImage(data, size, raw)) {
        // Touches the last byte the header promises, at offset 23 for 4 by 2 with 3 bytes per
        // pixel. The volatile keeps the compiler from dropping the read.
        volatile uint8_t last = raw.pixels[size_t(raw.width) * raw.height * raw.bytesPerPixel - 1];
        (void)last;
    }
    return 0;
}
