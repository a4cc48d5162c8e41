/*
 * Translates the input as a vertex shader; neither result nor error is examined.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vertexShader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string program, error;
    platform::translateVertexShader(data, size, program, &error);
    return 0;
}
