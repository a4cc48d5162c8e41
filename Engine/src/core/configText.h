#pragma once

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include "DXColor.h"
#include "Vector3.h"

// Text forms shared by the constants and the settings: every value is kept as
// wide text and converted on each call, in the classic "C" conventions
// whatever locale the program set.
namespace Engine {

// Standard stream extraction: leading blanks skipped, the longest number
// taken. `out` changes only when a number was read and fits the type; bool
// reads only the integers 0 and 1.
template <class T>
bool readConfigValue(const std::wstring& text, T& out)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    T value{};
    stream >> value;
    if (stream.fail())
        return false;
    out = value;
    return true;
}

// Decimal integers, "1"/"0" for bool, six significant digits for float.
template <class T>
std::wstring writeConfigValue(const T& value)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// "x y z", each in the float form.
std::wstring writeConfigVector3(const Vector3& value);
// "0x" and the packed ARGB value in lower-case hex without leading zeros.
std::wstring writeConfigColor(const DXColor& value);

} // namespace Engine
