/*
 * Parses narrow or wide text into numbers, booleans, colours, points, vectors and rectangles, and
 * extracts the first word of a wide text. The exported overloads hand both string types to shared
 * templates, which open an sReader over the text and call readInteger or readFloat. These move the
 * reader's cursor and report success, so several components can be read in turn from one text.
 * Characters left over after the last value are ignored.
 */
#include "converters.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <type_traits>

#include "textUtils.h"

// Every converter reads from a copy of the text into a temporary and writes
// the output only on success, so the caller's default survives bad text.
// Numbers follow the classic "C" conventions whatever the process locale.
namespace Engine {
namespace {

// Narrow characters pass through unsigned char so that a byte above 0x7F is not sign-extended:
// 0xE9 becomes 233, not 0xFFFFFFE9.
template <class C>
uint32_t unitOf(C c)
{
    if constexpr (sizeof(C) == 1)
        return uint32_t(static_cast<unsigned char>(c));
    else
        return uint32_t(c);
}

bool isSpace(uint32_t u) { return u == ' ' || (u >= '\t' && u <= '\r'); }
bool isDigit(uint32_t u) { return u >= '0' && u <= '9'; }

int hexValue(uint32_t u)
{
    if (u >= '0' && u <= '9')
        return int(u - '0');
    if (u >= 'a' && u <= 'f')
        return int(u - 'a' + 10);
    if (u >= 'A' && u <= 'F')
        return int(u - 'A' + 10);
    return -1;
}

// A cursor over text it does not own; the string must outlive it.
template <class C>
struct sReader {
    const C* p;
    const C* end;

    bool atEnd() const { return p == end; }
    // Yields 0 beyond the end, which is no digit, sign or letter, so callers can look ahead
    // without checking the length.
    uint32_t peek(size_t ahead = 0) const { return size_t(end - p) > ahead ? unitOf(p[ahead]) : 0; }
    void skipSpace()
    {
        while (p != end && isSpace(unitOf(*p)))
            ++p;
    }
};

// An optional sign and digits of `base`. `allowPrefix` accepts 0x/0X before
// hexadecimal digits. Unsigned types negate the magnitude modulo their range.
template <class T, class C>
bool readInteger(sReader<C>& r, int base, T& out, bool allowPrefix = false)
{
    sReader<C> s = r;
    s.skipSpace();
    bool negative = false;
    if (s.peek() == '+' || s.peek() == '-') {
        negative = s.peek() == '-';
        ++s.p;
    }
    // The prefix is skipped only when a hexadecimal digit follows, so "0xg" reads as 0 and stops
    // at the 'x'.
    if (allowPrefix && base == 16 && s.peek() == '0' && (s.peek(1) == 'x' || s.peek(1) == 'X') &&
        hexValue(s.peek(2)) >= 0)
        s.p += 2;
    using U = std::make_unsigned_t<T>;
    constexpr uint64_t kMax = std::numeric_limits<U>::max();
    uint64_t magnitude = 0;
    bool overflow = false;
    int digits = 0;
    while (!s.atEnd()) {
        const int d = base == 16 ? hexValue(s.peek()) : (isDigit(s.peek()) ? int(s.peek() - '0') : -1);
        if (d < 0)
            break;
        // Tests before multiplying, so the magnitude cannot wrap. For uint16_t, 6553 followed by 5
        // passes, as (65535 - 5) / 10 is 6553, but followed by 6 the limit is 6552 and it
        // overflows. The remaining digits are still consumed.
        if (magnitude > (kMax - uint64_t(d)) / uint64_t(base))
            overflow = true;
        else
            magnitude = magnitude * uint64_t(base) + uint64_t(d);
        ++digits;
        ++s.p;
    }
    // The cursor advances on failure too, past the blanks, sign and digits already taken.
    r.p = s.p;
    if (digits == 0 || overflow)
        return false;
    if constexpr (std::is_signed_v<T>) {
        constexpr uint64_t kPositive = uint64_t(std::numeric_limits<T>::max());
        // A negative number may be one larger in magnitude: int32_t takes 2147483648 after a
        // minus, but only 2147483647 without.
        if (magnitude > kPositive + (negative ? 1 : 0))
            return false;
        // Subtracting one before the negation keeps the lowest int64_t value in range, where
        // negating 2^63 directly would overflow. For "-0" the two steps cancel out to 0.
        out = negative ? T(-int64_t(magnitude - 1) - 1) : T(magnitude);
    } else {
        // "-1" read as uint16_t thus gives 65535.
        out = negative ? T(U(0) - U(magnitude)) : T(magnitude);
    }
    return true;
}

// Created once on first use and kept for the life of the process. With it the point is the decimal
// separator even if the process locale uses a comma.
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Sign, digits with an optional point (a digit on either side) and an
// optional exponent that has digits.
template <class T, class C>
bool readFloat(sReader<C>& r, T& out)
{
    sReader<C> s = r;
    s.skipSpace();
    // Only checked ASCII characters are gathered here, which gives strtof_l a narrow, terminated
    // string for wide input too, and keeps out forms it would accept by itself, such as "inf",
    // "nan" or hexadecimal.
    std::string text;
    if (s.peek() == '+' || s.peek() == '-') {
        if (s.peek() == '-')
            text += '-';
        ++s.p;
    }
    int digits = 0;
    while (isDigit(s.peek()) && !s.atEnd()) {
        text += char(s.peek());
        ++s.p;
        ++digits;
    }
    if (s.peek() == '.' && !s.atEnd()) {
        text += '.';
        ++s.p;
        while (isDigit(s.peek()) && !s.atEnd()) {
            text += char(s.peek());
            ++s.p;
            ++digits;
        }
    }
    // A lone sign or point ends here, with the cursor already past it.
    if (digits == 0) {
        r.p = s.p;
        return false;
    }
    if ((s.peek() == 'e' || s.peek() == 'E') && !s.atEnd()) {
        // `k` looks ahead from the 'e' without moving the cursor. The exponent counts only if a
        // digit follows, so "2em" reads as 2 and leaves the cursor on the 'e'.
        size_t k = 1;
        std::string exponent = "e";
        if (s.peek(k) == '+' || s.peek(k) == '-') {
            exponent += char(s.peek(k));
            ++k;
        }
        if (isDigit(s.peek(k)) && size_t(s.end - s.p) > k) {
            while (size_t(s.end - s.p) > k && isDigit(s.peek(k)))
                exponent += char(s.peek(k++));
            text += exponent;
            s.p += k;
        }
    }
    r.p = s.p;
    // strtof_l and strtod_l set errno on error but do not clear it, so an old ERANGE would
    // otherwise be mistaken for theirs.
    errno = 0;
    T value;
    if constexpr (std::is_same_v<T, float>)
        value = strtof_l(text.c_str(), nullptr, classicLocale());
    else
        value = strtod_l(text.c_str(), nullptr, classicLocale());
    // Only overflow is refused: "1e50" fails as float but is read as double. A number too small
    // for the type also may set ERANGE, yet its tiny or zero result is accepted.
    if (errno == ERANGE && std::isinf(value))
        return false;
    out = value;
    return true;
}

template <class C>
sReader<C> readerOf(const std::basic_string<C>& text)
{
    return sReader<C>{text.data(), text.data() + text.size()};
}

template <class T, class C>
T& toInteger(T& out, const std::basic_string<C>& text)
{
    if (text.empty())
        return out;
    auto r = readerOf(text);
    T value{};
    if (readInteger(r, 10, value))
        out = value;
    return out;
}

template <class T, class C>
T& toFloat(T& out, const std::basic_string<C>& text)
{
    if (text.empty())
        return out;
    auto r = readerOf(text);
    T value{};
    if (readFloat(r, value))
        out = value;
    return out;
}

template <class C>
uint32_t& toULong(uint32_t& out, const std::basic_string<C>& text)
{
    if (text.empty())
        return out;
    auto r = readerOf(text);
    int base = 10;
    // Only a lower-case "0x" at the very start selects hexadecimal: "0x10" gives 16, while "0X10"
    // and " 0x10" are read as decimal and give 0.
    if (r.peek() == '0' && r.peek(1) == 'x') {
        r.p += 2;
        base = 16;
    }
    uint32_t value = 0;
    if (readInteger(r, base, value))
        out = value;
    return out;
}

template <class C>
bool& toBool(bool& out, const std::basic_string<C>& text)
{
    if (text.empty())
        return out;
    // Starts from the current value so that unreadable text changes nothing: "true" keeps `out`,
    // "0" clears it and "7" sets it.
    int32_t value = out ? 1 : 0;
    toInteger(value, text);
    out = value != 0;
    return out;
}

// Reads components in order, each straight into its field; one character of
// any kind separates them; the first failure ends the reading.
template <class C, class... F>
void readComponents(const std::basic_string<C>& text, F&... fields)
{
    if (text.empty())
        return;
    auto r = readerOf(text);
    bool ok = true;
    bool first = true;
    auto readOne = [&](auto& field) {
        if (!ok)
            return;
        if (!first) {
            if (r.atEnd()) {
                ok = false;
                return;
            }
            // The separator is skipped unseen. In "1, 2" it is the comma, and the reader skips the
            // blank; in "1 , 2" it is the blank, so the comma stops the second component and only
            // the first is stored.
            ++r.p;
        }
        first = false;
        std::remove_reference_t<decltype(field)> value{};
        // For integer fields a point counts as a separator: "1.5" yields 1 and then 5.
        if constexpr (std::is_integral_v<std::remove_reference_t<decltype(field)>>)
            ok = readInteger(r, 10, value);
        else
            ok = readFloat(r, value);
        if (ok)
            field = value;
    };
    (readOne(fields), ...);
}

template <class C>
DXColor& toColor(DXColor& out, const std::basic_string<C>& text)
{
    if (text.empty())
        return out;
    auto r = readerOf(text);
    uint32_t value = 0;
    if (!readInteger(r, 16, value, true))
        return out;
    // The length is that of the whole text, prefix and blanks included. "ff0000" has six
    // characters and goes to setRGB; "0xff0000" has eight and replaces the whole colour, with zero
    // in the top byte.
    if (text.size() <= 6)
        out.setRGB(value);
    else
        out = DXColor(value);
    return out;
}

} // namespace

// "70000" does not fit and leaves `out` unchanged.
uint16_t& stringToUShort(uint16_t& out, const std::string& text) { return toInteger(out, text); }
uint16_t& stringToUShort(uint16_t& out, const std::wstring& text) { return toInteger(out, text); }
int32_t& stringToInt(int32_t& out, const std::string& text) { return toInteger(out, text); }
int32_t& stringToInt(int32_t& out, const std::wstring& text) { return toInteger(out, text); }
uint32_t& stringToUInt(uint32_t& out, const std::string& text) { return toInteger(out, text); }
uint32_t& stringToUInt(uint32_t& out, const std::wstring& text) { return toInteger(out, text); }
int32_t& stringToLong(int32_t& out, const std::string& text) { return toInteger(out, text); }
int32_t& stringToLong(int32_t& out, const std::wstring& text) { return toInteger(out, text); }
// Unlike stringToUInt, this pair accepts the "0x" prefix.
uint32_t& stringToULong(uint32_t& out, const std::string& text) { return toULong(out, text); }
uint32_t& stringToULong(uint32_t& out, const std::wstring& text) { return toULong(out, text); }
int64_t& stringToLongLong(int64_t& out, const std::string& text) { return toInteger(out, text); }
int64_t& stringToLongLong(int64_t& out, const std::wstring& text) { return toInteger(out, text); }
float& stringToFloat(float& out, const std::string& text) { return toFloat(out, text); }
float& stringToFloat(float& out, const std::wstring& text) { return toFloat(out, text); }
double& stringToDouble(double& out, const std::string& text) { return toFloat(out, text); }
double& stringToDouble(double& out, const std::wstring& text) { return toFloat(out, text); }
bool& stringToBool(bool& out, const std::string& text) { return toBool(out, text); }
bool& stringToBool(bool& out, const std::wstring& text) { return toBool(out, text); }

Point& stringToPoint(Point& out, const std::string& text)
{
    readComponents(text, out.x, out.y);
    return out;
}
Point& stringToPoint(Point& out, const std::wstring& text)
{
    readComponents(text, out.x, out.y);
    return out;
}
Vector2& stringToVector2(Vector2& out, const std::string& text)
{
    readComponents(text, out.x, out.y);
    return out;
}
Vector2& stringToVector2(Vector2& out, const std::wstring& text)
{
    readComponents(text, out.x, out.y);
    return out;
}
Vector3& stringToVector3(Vector3& out, const std::string& text)
{
    readComponents(text, out.x, out.y, out.z);
    return out;
}
Vector3& stringToVector3(Vector3& out, const std::wstring& text)
{
    readComponents(text, out.x, out.y, out.z);
    return out;
}
// Text that is too short fills the leading fields only: "1 2 3" sets left, top and right and keeps
// bottom.
Rect& stringToRect(Rect& out, const std::string& text)
{
    readComponents(text, out.left, out.top, out.right, out.bottom);
    return out;
}
Rect& stringToRect(Rect& out, const std::wstring& text)
{
    readComponents(text, out.left, out.top, out.right, out.bottom);
    return out;
}

DXColor& stringToColor(DXColor& out, const std::wstring& text) { return toColor(out, text); }
DXColor& stringToColor(DXColor& out, const std::string& text) { return toColor(out, text); }

// Takes the first blank-delimited word: "  ab cd" gives "ab". Blank text leaves `out` alone.
std::string& stringToNarrow(std::string& out, const std::wstring& text)
{
    // Splitting the UTF-8 bytes is sound because the bytes of a multi-byte character are all above
    // 0x7F and cannot match a blank.
    const std::string utf8 = toUtf8(text);
    size_t begin = 0;
    while (begin < utf8.size() && isSpace(static_cast<unsigned char>(utf8[begin])))
        ++begin;
    size_t end = begin;
    while (end < utf8.size() && !isSpace(static_cast<unsigned char>(utf8[end])))
        ++end;
    if (end > begin)
        out.assign(utf8, begin, end - begin);
    return out;
}

} // namespace Engine
