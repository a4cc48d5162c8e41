/*
 * Converts between UTF-8 and wide strings that hold UTF-16 units, and adds XML escaping, text
 * replacement and minute:second formatting. Units are masked to 16 bits because wchar_t may be
 * wider. toUtf8, fromUtf8 and the path pair stop at the first NUL and handle surrogate pairs.
 * decodeUtf8 and encodeUtf8 treat each sequence or unit on its own and don't stop at NUL, so the
 * two groups are not interchangeable.
 */
#include "textUtils.h"

#include <cmath>

namespace Engine {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Picks the shortest form, one to four bytes: 0x20AC becomes E2 82 AC. Surrogate values are not
// checked here; that is left to the caller.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

template <class S>
void replaceAllImpl(S& text, const S& find, const S& replacement)
{
    // An empty pattern matches at every position, so the loop would never end.
    if (find.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != S::npos) {
        text.replace(pos, find.size(), replacement);
        // Steps over the inserted text. Otherwise replacing "&" with "&amp;" would find its own
        // ampersand again and again.
        pos += replacement.size();
    }
}

template <class S>
S escapeImpl(const S& text, const S (&chars)[5], const S (&entities)[5])
{
    S out = text;
    // The ampersand, at index 0, must go first. If it went last, "<" would become "&lt;" and then
    // "&amp;lt;".
    for (int i = 0; i < 5; ++i)
        replaceAllImpl(out, chars[i], entities[i]);
    return out;
}

template <class S>
S unescapeImpl(const S& text, const S (&chars)[5], const S (&entities)[5])
{
    // Ampersand last, so an ampersand produced here never starts another entity.
    S out = text;
    for (int i = 1; i < 5; ++i)
        replaceAllImpl(out, entities[i], chars[i]);
    // "&amp;lt;" passes the loop unchanged and becomes "&lt;" here, the text that was escaped.
    replaceAllImpl(out, entities[0], chars[0]);
    return out;
}

// The tables are parallel by index, and both directions rely on the ampersand standing at index 0.
const std::string kChars[5] = {"&", "'", ">", "<", "\""};
const std::string kEntities[5] = {"&amp;", "&apos;", "&gt;", "&lt;", "&quot;"};
const std::wstring kWChars[5] = {L"&", L"'", L">", L"<", L"\""};
const std::wstring kWEntities[5] = {L"&amp;", L"&apos;", L"&gt;", L"&lt;", L"&quot;"};

} // namespace

std::string toUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = uint32_t(text[i]) & 0xFFFF;
        if (u == 0)
            break;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
            const uint32_t lo = uint32_t(text[i + 1]) & 0xFFFF;
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        // What remains here is an unpaired surrogate, which has no valid UTF-8 form.
        if (u >= 0xD800 && u <= 0xDFFF)
            u = kReplacement;
        appendUtf8(out, u);
    }
    return out;
}

namespace {

// Reads UTF-8 up to the first NUL into UTF-16 units. An invalid sequence
// becomes one replacement per maximal invalid prefix, as WHATWG decoders do,
// or, for a path, its first byte escaped as a lone low surrogate (0xDC00 +
// byte) so the path's exact bytes come back; only that byte is taken, since
// the next may start a valid sequence.
std::wstring readUtf8(const std::string& text, bool escapeBytes)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
    const size_t n = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += wchar_t(b);
            ++i;
            continue;
        }
        int len = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        // C0 and C1 could only begin overlong forms, and leads above F4 would exceed 0x10FFFF.
        // These, like stray continuation bytes, keep len at 0 and count as invalid.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            min = 0x10000;
        }
        int k = 1;
        // k ends as the number of bytes that fit the sequence. For E2 82 41 it stops at 2, so
        // fromUtf8 emits one replacement and resumes at 41.
        for (; len && k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (p[i + k] & 0x3F);
        // min catches overlong forms: E0 80 AF would decode to 0x2F, below 0x800.
        if (len == 0 || k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (escapeBytes) {
                // b is at least 0x80 here, so escapes lie in 0xDC80 to 0xDCFF, the range
                // toPathBytes turns back into bytes. Encoded surrogates count as invalid above, so
                // real text can't produce the same units.
                out += wchar_t(0xDC00 + b);
                ++i;
            } else {
                out += kReplacement;
                i += len == 0 ? 1 : size_t(k);
            }
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += wchar_t(0xD800 + (cp >> 10));
            out += wchar_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += wchar_t(cp);
        }
        i += size_t(len);
    }
    return out;
}

} // namespace

std::wstring fromUtf8(const std::string& text)
{
    return readUtf8(text, false);
}

std::wstring fromPathBytes(const std::string& path)
{
    return readUtf8(path, true);
}

std::string toPathBytes(const std::wstring& path)
{
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const uint32_t u = uint32_t(path[i]) & 0xFFFF;
        if (u == 0)
            break;
        // Pairs must be tested before escapes, since the low half of a real pair may also lie in
        // 0xDC80 to 0xDCFF.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < path.size()) {
            const uint32_t lo = uint32_t(path[i + 1]) & 0xFFFF;
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        // The byte FF, read as 0xDCFF, is written back as FF.
        if (u >= 0xDC80 && u <= 0xDCFF)
            out += char(u - 0xDC00);
        else if (u >= 0xD800 && u <= 0xDFFF)
            appendUtf8(out, kReplacement);
        else
            appendUtf8(out, u);
    }
    return out;
}

std::wstring decodeUtf8(const void* data, size_t length)
{
    static const uint32_t offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                        0x03C82080u, 0xFA082080u, 0x82082080u};
    const auto* p = static_cast<const unsigned char*>(data);
    std::wstring out;
    size_t i = 0;
    bool bomSkipped = false;
    // A byte order mark at the very start is dropped; a second one right after it is kept as text.
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        i = 3;
        bomSkipped = true;
    }
    bool first = true;
    while (i < length) {
        const unsigned char lead = p[i];
        const int t = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
        // A sequence that runs past the end stops the decoding, and the text before it is kept.
        if (length - i - 1 < size_t(t))
            break;
        uint32_t value = 0;
        // Bytes are summed with their marker bits still in, and one subtraction per length removes
        // them all. C3 A9 gives 0x30C0 + 0xA9 = 0x3169, less 0x3080 is 0xE9. Unsigned wrap-around
        // is harmless in both steps.
        for (int k = 0; k < t; ++k) {
            value += p[i + k];
            value <<= 6;
        }
        value += p[i + t];
        value -= offsets[t];
        const wchar_t unit = wchar_t(value & 0xFFFF);
        if (!(first && !bomSkipped && unit == 0xFEFF))
            out += unit;
        first = false;
        i += size_t(t) + 1;
    }
    return out;
}

std::string encodeUtf8(const wchar_t* units, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = uint32_t(units[i]) & 0xFFFF;
        // NUL units are left out and the text after them is still written, unlike in toUtf8.
        if (u == 0)
            continue;
        appendUtf8(out, u);
    }
    return out;
}

void utf8ToWString(const std::string& in, std::wstring& out)
{
    out = decodeUtf8(in.data(), in.size());
}

void wstringToUtf8(const std::wstring& in, std::string& out)
{
    out = encodeUtf8(in.data(), in.size());
}

std::string escapeXml(const std::string& text) { return escapeImpl(text, kChars, kEntities); }
std::wstring escapeXml(const std::wstring& text) { return escapeImpl(text, kWChars, kWEntities); }
std::string unescapeXml(const std::string& text) { return unescapeImpl(text, kChars, kEntities); }
std::wstring unescapeXml(const std::wstring& text) { return unescapeImpl(text, kWChars, kWEntities); }

void replaceAll(std::string& text, const std::string& find, const std::string& replacement)
{
    replaceAllImpl(text, find, replacement);
}

void replaceAll(std::wstring& text, const std::wstring& find, const std::wstring& replacement)
{
    replaceAllImpl(text, find, replacement);
}

std::wstring formatTime(uint32_t seconds)
{
    // Minutes are not folded into hours: 3661 seconds give "61:01".
    const uint32_t minutes = seconds / 60;
    const uint32_t rest = seconds % 60;
    std::wstring out;
    if (minutes < 10)
        out += L'0';
    out += std::to_wstring(minutes);
    out += L':';
    if (rest < 10)
        out += L'0';
    out += std::to_wstring(rest);
    return out;
}

std::wstring formatTime(float seconds)
{
    // The negated test sends NaN to 00:00 along with zero and negative times.
    if (!(seconds > 0.0f))
        return formatTime(uint32_t(0));
    const double truncated = std::trunc(double(seconds));
    // Finite values from 2^32 up wrap as an unsigned would; casting them directly would be
    // undefined.
    return formatTime(uint32_t(std::fmod(truncated, 4294967296.0)));
}

} // namespace Engine
