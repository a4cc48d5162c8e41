/*
 * Turns OpenAL error codes into log text and keeps the process-wide session counter that buffers
 * and sources compare their own stamp with before they delete a name.
 */
#include "alCheck.h"

#include "log.h"

namespace Engine::detail {

const char* alErrorName(ALenum error)
{
    switch (error) {
    case AL_NO_ERROR: return "AL_NO_ERROR";
    case AL_INVALID_NAME: return "AL_INVALID_NAME";
    case AL_INVALID_ENUM: return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE: return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION: return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY: return "AL_OUT_OF_MEMORY";
    default: return "unknown OpenAL error";
    }
}

namespace {
unsigned s_session = 1;
} // namespace

unsigned alSession()
{
    return s_session;
}

void alNextSession()
{
    ++s_session;
}

void alReport(const char* call, const char* file, int line)
{
    // Reading the error also clears it, so a second report for the same call logs nothing.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        log("(EE) OpenAL call failed: %s: %s (%s:%d)", call, alErrorName(error), file, line);
}

} // namespace Engine::detail
