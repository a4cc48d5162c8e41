/*
 * Both encoders share one byte-level escape routine; the fitting one works a whole character at a
 * time, so that its cut never splits a sequence.
 */
#include "urlText.h"

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void appendEncoded(std::string& out, unsigned char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (isUnreserved(c)) {
        out += char(c);
        return;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Bytes of the character starting at `at`: a well-formed UTF-8 sequence
// whole, anything else one byte.
size_t characterLength(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // A stray continuation byte (0x80 to 0xBF) matches no lead pattern and falls through to 1.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    // A sequence cut short by the end of the text counts as one byte, which also keeps the loop
    // below in range.
    if (at + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}


} // namespace

std::string percentEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text)
        appendEncoded(out, static_cast<unsigned char>(c));
    return out;
}

std::string percentEncodeFitting(const std::string& text, size_t budget)
{
    std::string out;
    std::string character;
    for (size_t at = 0; at < text.size();) {
        const size_t length = characterLength(text, at);
        character.clear();
        for (size_t i = 0; i < length; ++i)
            appendEncoded(character, static_cast<unsigned char>(text[at + i]));
        // Stops at the first character that does not fit, even if a shorter one follows, so the
        // result stays a prefix. "aé" needs 1 + 6 characters: a budget of 6 yields just "a".
        if (out.size() + character.size() > budget)
            break;
        out += character;
        at += length;
    }
    return out;
}
