// Text the desktop hands the window (keyboard layouts, input methods, pasted
// text) turned into UTF-16 character events: any bytes must give well-formed
// units and never read past the text.
#include "platform/events.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = SDL_Init(SDL_INIT_EVENTS) == 0;
    if (!ready)
        return 0;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    const size_t n = size < sizeof(e.text.text) - 1 ? size : sizeof(e.text.text) - 1;
    std::memcpy(e.text.text, data, n);
    e.text.text[n] = 0;
    SDL_PushEvent(&e);
    platform::Event out;
    bool highPending = false;
    while (platform::pollEvent(out)) {
        if (out.type != platform::EventType::Char)
            continue;
        const uint16_t c = out.character;
        // A low surrogate only ever follows a high one.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (!highPending)
                __builtin_trap();
            highPending = false;
        } else {
            if (highPending)
                __builtin_trap();
            highPending = c >= 0xD800 && c <= 0xDBFF;
        }
    }
    if (highPending)
        __builtin_trap();
    return 0;
}
