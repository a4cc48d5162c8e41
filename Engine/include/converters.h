#pragma once

#include <cstdint>
#include <string>

#include "DXColor.h"
#include "Point.h"
#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"

// Text-to-value converters: the engine's one rule for bad text. Each takes the
// output first, writes it only when the text converts (set the default, then
// convert) and returns the output. Numbers are read in the "C" conventions
// whatever the process locale: leading white space is skipped, the longest
// prefix that is a number is taken and the rest ignored; a value outside the
// type's range leaves the output unchanged. Unsigned types accept a leading
// minus sign and wrap ("-1" is the type's maximum). Wide texts are UTF-16
// units; only ASCII characters can be part of a number.
namespace Engine {

uint16_t& stringToUShort(uint16_t& out, const std::string& text);
uint16_t& stringToUShort(uint16_t& out, const std::wstring& text);
int32_t& stringToInt(int32_t& out, const std::string& text);
int32_t& stringToInt(int32_t& out, const std::wstring& text);
uint32_t& stringToUInt(uint32_t& out, const std::string& text);
uint32_t& stringToUInt(uint32_t& out, const std::wstring& text);
// A long is 32 bits in every stored form, whatever the compiler's long.
int32_t& stringToLong(int32_t& out, const std::string& text);
int32_t& stringToLong(int32_t& out, const std::wstring& text);
// Decimal, or hexadecimal after a leading "0x" (lower-case x only).
uint32_t& stringToULong(uint32_t& out, const std::string& text);
uint32_t& stringToULong(uint32_t& out, const std::wstring& text);
int64_t& stringToLongLong(int64_t& out, const std::string& text);
int64_t& stringToLongLong(int64_t& out, const std::wstring& text);
float& stringToFloat(float& out, const std::string& text);
float& stringToFloat(float& out, const std::wstring& text);
double& stringToDouble(double& out, const std::string& text);
double& stringToDouble(double& out, const std::wstring& text);
// An integer, true when not 0; "true"/"false" are not numbers and change nothing.
bool& stringToBool(bool& out, const std::string& text);
bool& stringToBool(bool& out, const std::wstring& text);

// Components separated by exactly one character of any kind; the first
// component that fails keeps its value and so do all after it.
Point& stringToPoint(Point& out, const std::string& text);
Point& stringToPoint(Point& out, const std::wstring& text);
Vector2& stringToVector2(Vector2& out, const std::string& text);
Vector2& stringToVector2(Vector2& out, const std::wstring& text);
Vector3& stringToVector3(Vector3& out, const std::string& text);
Vector3& stringToVector3(Vector3& out, const std::wstring& text);
// Left, top, right, bottom; `empty` keeps its value.
Rect& stringToRect(Rect& out, const std::string& text);
Rect& stringToRect(Rect& out, const std::wstring& text);

// Hexadecimal ("0x" optional). A text of at most 6 characters sets red, green
// and blue and keeps alpha; a longer one sets all four from 0xAARRGGBB.
DXColor& stringToColor(DXColor& out, const std::wstring& text);
DXColor& stringToColor(DXColor& out, const std::string& text);

// The first white-space-delimited word of the UTF-8 form; a blank text
// changes nothing.
std::string& stringToNarrow(std::string& out, const std::wstring& text);

} // namespace Engine
