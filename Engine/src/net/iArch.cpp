/*
 * Moves text through an archive that either reads or writes, with the same operator serving both
 * directions. Strings travel as a 4-byte length followed by their characters, and the length is
 * checked against the remaining data before a body is read. Raw character pointers travel without
 * a length, so both sides must already agree on it. Wide characters take 16 bits in the archive,
 * whatever the size of wchar_t.
 */
#include "iArch.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace Engine {

namespace {

// Reads a length prefix and checks that the body it announces is there, so
// a peer's number never decides an allocation.
bool readLength(iArch& arch, uint32_t unitSize, uint32_t& length)
{
    // kNoPosition means the archive cannot tell how much is left, and both size checks are then
    // skipped.
    const unsigned before = arch.getRemaining();
    if (before != iArch::kNoPosition && before < 4) {
        arch.setFailed();
        return false;
    }
    uint32_t value = 0;
    arch.serialize(&value, 4);
    const unsigned remaining = arch.getRemaining();
    // The product is formed in 64 bits: 0x80000000 units of 2 bytes would wrap to 0 in 32 bits and
    // pass the check. On refusal length is not set.
    if (remaining != iArch::kNoPosition && static_cast<uint64_t>(value) * unitSize > remaining) {
        arch.setFailed();
        return false;
    }
    length = value;
    return true;
}

} // namespace

iArch& operator&(iArch& arch, std::string& value)
{
    if (arch.isReading()) {
        uint32_t length = 0;
        if (!readLength(arch, 1, length))
            return arch;
        // Reading goes into a local string, so a refused length leaves the caller's value as it
        // was.
        std::string text(length, '\0');
        if (length)
            arch.serialize(text.data(), length);
        value = std::move(text);
        return arch;
    }
    uint32_t length = static_cast<uint32_t>(value.size());
    arch.serialize(&length, 4);
    if (length)
        arch.serialize(value.data(), length);
    return arch;
}

iArch& operator&(iArch& arch, std::wstring& value)
{
    if (arch.isReading()) {
        uint32_t length = 0;
        // The prefix counts 16-bit units, not bytes, hence the unit size of 2 here and the doubled
        // length for the body.
        if (!readLength(arch, 2, length))
            return arch;
        std::vector<uint16_t> units(length);
        if (length)
            arch.serialize(units.data(), length * 2);
        std::wstring text(length, L'\0');
        for (uint32_t i = 0; i < length; ++i)
            text[i] = static_cast<wchar_t>(units[i]);
        value = std::move(text);
        return arch;
    }
    uint32_t length = static_cast<uint32_t>(value.size());
    arch.serialize(&length, 4);
    for (wchar_t c : value) {
        // Keeps the low 16 bits, so values up to 0xFFFF come back unchanged.
        uint16_t unit = static_cast<uint16_t>(c);
        arch.serialize(&unit, 2);
    }
    return arch;
}

// The current text sets the size in both directions. When reading, exactly strlen(text) bytes are
// overwritten and the terminator stays, so the buffer must already hold text of the expected
// length: "ABCD" takes in 4 bytes.
iArch& operator&(iArch& arch, char* text)
{
    const size_t length = strlen(text);
    if (length)
        arch.serialize(text, static_cast<unsigned>(length));
    return arch;
}

iArch& operator&(iArch& arch, wchar_t* text)
{
    // Measured once before the loop, so a zero unit read into the text does not cut the transfer
    // short.
    const size_t length = wcslen(text);
    for (size_t i = 0; i < length; ++i) {
        uint16_t unit = static_cast<uint16_t>(text[i]);
        arch.serialize(&unit, 2);
        if (arch.isReading())
            text[i] = static_cast<wchar_t>(unit);
    }
    return arch;
}

iArch& writeText(iArch& arch, const char* text)
{
    const size_t length = strlen(text);
    // The cast is acceptable because a writing archive takes bytes from the buffer. While reading,
    // the call does nothing and consumes no data.
    if (length && arch.isWriting())
        arch.serialize(const_cast<char*>(text), static_cast<unsigned>(length));
    return arch;
}

iArch& writeText(iArch& arch, const wchar_t* text)
{
    if (arch.isWriting())
        for (const wchar_t* c = text; *c; ++c) {
            uint16_t unit = static_cast<uint16_t>(*c);
            arch.serialize(&unit, 2);
        }
    return arch;
}

// Gives a plain value an address so it can go where a non-const reference is required. One cell
// serves all calls, so a reference holds its value until the next call: two used in one expression
// would both show the later value.
uint32_t& constRef(uint32_t value)
{
    static uint32_t cell = 0;
    cell = value;
    return cell;
}

} // namespace Engine
