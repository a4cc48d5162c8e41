#pragma once

#include "platformHelpers.h"

// Internal errors of the sound code are reported the engine's way and the
// caller then takes its safe way out (usually a plain return), so a broken
// invariant never takes the game down with it.
namespace Engine::detail {

inline bool soundCheck(bool ok, const char* expression, const char* file, int line)
{
    assertReport(ok, expression, file, line);
    return ok;
}

} // namespace Engine::detail

#define QM_SOUND_CHECK(expr) ::Engine::detail::soundCheck(static_cast<bool>(expr), #expr, __FILE__, __LINE__)
