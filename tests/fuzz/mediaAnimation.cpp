/*
 * Builds an animation from the input and sets two times, one negative, over three bind matrices;
 * thrown strings count as refusal.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        Engine::cAnimation anim("fuzz.anim", data, size);
        const std::vector<Matrix4> bind(3);
        anim.setTime(0.3f, &bind);
        anim.setTime(-7.9f, &bind);
    } catch (const char*) {
    } catch (const std::string&) {
    }
    return 0;
}
