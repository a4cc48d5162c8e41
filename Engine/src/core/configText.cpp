/*
 * Renders vectors and colours as wide text.
 */
#include "configText.h"

#include <cstdio>

namespace Engine {

std::wstring writeConfigVector3(const Vector3& value)
{
    return writeConfigValue(value.x) + L" " + writeConfigValue(value.y) + L" " + writeConfigValue(value.z);
}

std::wstring writeConfigColor(const DXColor& value)
{
    // The longest result, "0xffffffff", takes ten characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(value.toARGB()));
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

} // namespace Engine
