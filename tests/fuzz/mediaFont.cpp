/*
 * Builds a font from the input, looks up every 61st code below 0x10000, then both ends of each
 * range; thrown strings count as refusal.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "cFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        Engine::cFont font("fuzz.fnt", data, size);
        Engine::sGlyphRect r;
        for (uint32_t code = 0; code < 0x10000; code += 61)
            font.getGlyphRect(code, r);
        for (const auto& [last, range] : font.getRanges()) {
            font.getGlyphRect(range.first, r);
            font.getGlyphRect(last, r);
        }
    } catch (const char*) {
    } catch (const std::string&) {
    }
    return 0;
}
