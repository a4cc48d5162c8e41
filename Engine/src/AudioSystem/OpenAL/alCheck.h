#pragma once

#include "../../sound/soundAssert.h"

#include <AL/al.h>
#include <AL/alc.h>

// Debug builds log every OpenAL call that leaves an error behind, with the call
// text (an error left by code outside is cleared first, not blamed on it). Operations that decide on an error themselves (name generation,
// uploads) clear stale errors first with alClearErrors and read alGetError
// after the call instead.
namespace Engine::detail {

const char* alErrorName(ALenum error);
void alReport(const char* call, const char* file, int line);

// OpenAL keeps one pending error per context; without a current context
// alGetError answers an error every time, so this must not loop.
inline void alClearErrors()
{
    (void)alGetError();
}

// Names of buffers and sources belong to the device that made them. A new
// device may hand out the same numbers, so each name is stamped with the
// device session current at its creation and only deleted in that session.
unsigned alSession();
void alNextSession();

} // namespace Engine::detail

#ifndef NDEBUG
#define QM_AL(call)                                                   \
    do {                                                              \
        ::Engine::detail::alClearErrors();                            \
        call;                                                         \
        ::Engine::detail::alReport(#call, __FILE__, __LINE__);        \
    } while (0)
#else
#define QM_AL(call) \
    do {            \
        call;       \
    } while (0)
#endif
