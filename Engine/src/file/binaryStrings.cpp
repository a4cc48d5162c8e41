/*
 * Stores strings as a four-byte little-endian count followed by the characters: bytes for narrow
 * text, two-byte little-endian units for wide. The count is in characters, so wide data takes
 * twice as many bytes. The unpack functions work on memory and the read and write functions on a
 * file; results are byte counts, with 0 for a failed read or unpack. The save functions write
 * whole text files without a count.
 */
#include "binaryStrings.h"

#include "iFile.h"
#include "iFileManager.h"
#include "log.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine {
namespace {

uint32_t getCount(const unsigned char* p)
{
    // Built byte by byte, so host byte order and alignment don't matter: 78 56 34 12 gives
    // 0x12345678. Each byte is widened first, because shifting a plain int by 24 could reach its
    // sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putCount(unsigned char* p, uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(count >> (8 * i));
}

std::wstring unitsFrom(const unsigned char* p, size_t units)
{
    // One unit per element, so a surrogate pair stays two elements even where wchar_t has 32 bits.
    std::wstring text(units, L'\0');
    for (size_t i = 0; i < units; ++i)
        text[i] = wchar_t(p[2 * i] | p[2 * i + 1] << 8);
    return text;
}

void unitsTo(const wchar_t* text, size_t units, unsigned char* p)
{
    for (size_t i = 0; i < units; ++i) {
        p[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        p[2 * i + 1] = static_cast<unsigned char>((text[i] >> 8) & 0xFF);
    }
}

// Reads `size` bytes in steps, so a count that lies costs no more memory than
// the stream really holds. False when the stream ends first.
bool readExactly(iFile* file, uint64_t size, std::vector<unsigned char>& bytes, uint32_t& total)
{
    const uint32_t step = 65536;
    while (bytes.size() < size) {
        const size_t have = bytes.size();
        // A count of 4 billion over a stream of 10 bytes costs one step of 65536 bytes before the
        // short read ends it.
        const uint32_t want = uint32_t(std::min<uint64_t>(size - have, step));
        bytes.resize(have + want);
        const uint32_t n = file->read(bytes.data() + have, want);
        // Short reads are counted too. After a failure, bytes still has an unfilled tail, so
        // callers must drop it.
        total += n;
        if (n != want)
            return false;
    }
    return true;
}

bool readCount(iFile* file, uint32_t& count, uint32_t& total)
{
    unsigned char head[4];
    const uint32_t n = file->read(head, 4);
    total += n;
    if (n != 4)
        return false;
    count = getCount(head);
    return true;
}

} // namespace

size_t unpackString(const void* data, size_t available, std::string& out)
{
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p || available < 4)
        return 0;
    const uint32_t count = getCount(p);
    // Compared with available - 4, which can't wrap after the check above; count + 4 could where
    // size_t has 32 bits.
    if (count > available - 4)
        return 0;
    // An empty string consumes its 4 count bytes but leaves out as it was, so a caller that reuses
    // out must clear it first.
    if (count != 0)
        out.assign(reinterpret_cast<const char*>(p + 4), count);
    return 4 + size_t(count);
}

size_t unpackString(const void* data, size_t available, std::wstring& out)
{
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p || available < 4)
        return 0;
    const uint32_t count = getCount(p);
    // Halving the space avoids overflow from doubling the count. With 10 bytes available, at most
    // (10 - 4) / 2 = 3 units are accepted.
    if (count > (available - 4) / 2)
        return 0;
    if (count != 0)
        out = unitsFrom(p + 4, count);
    return 4 + 2 * size_t(count);
}

uint32_t readString(iFile* file, std::string& out)
{
    uint32_t total = 0, count = 0;
    if (!file || !readCount(file, count, total))
        return 0;
    if (count == 0)
        return total;
    std::vector<unsigned char> bytes;
    // On a short read out is untouched and the result is 0, although the stream has already moved
    // on.
    if (!readExactly(file, count, bytes, total))
        return 0;
    out.assign(bytes.begin(), bytes.end());
    return total;
}

uint32_t readString(iFile* file, std::wstring& out)
{
    uint32_t total = 0, count = 0;
    if (!file || !readCount(file, count, total))
        return 0;
    std::vector<unsigned char> bytes;
    // Widened before doubling, since a count of 2^31 or more would wrap in 32 bits.
    if (!readExactly(file, uint64_t(count) * 2, bytes, total))
        return 0;
    std::wstring text = unitsFrom(bytes.data(), count);
    // The text ends at the first NUL, but the result still covers everything read: five units
    // "ab", NUL, "cd" give "ab" and return 4 + 10 = 14.
    const size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos)
        text.resize(zero);
    out = std::move(text);
    return total;
}

uint32_t writeString(iFile* file, const std::string& text)
{
    if (!file)
        return 0;
    unsigned char head[4];
    putCount(head, uint32_t(text.size()));
    const uint32_t n = file->write(head, 4);
    // Nothing is checked in between, so a caller detects a short write by comparing the sum with 4
    // plus the text size.
    return n + file->write(text.data(), uint32_t(text.size()));
}

uint32_t writeString(iFile* file, const std::wstring& text)
{
    if (!file)
        return 0;
    unsigned char head[4];
    putCount(head, uint32_t(text.size()));
    const uint32_t n = file->write(head, 4);
    return n + writeWideChars(file, text.data(), uint32_t(text.size()));
}

uint32_t readBytes(iFile* file, void* buffer, uint32_t count)
{
    return file ? file->read(buffer, count) : 0;
}

uint32_t writeBytes(iFile* file, const void* buffer, uint32_t count)
{
    return file ? file->write(buffer, count) : 0;
}

uint32_t readWideChars(iFile* file, wchar_t* buffer, uint32_t count)
{
    if (!file || count == 0)
        return 0;
    std::vector<unsigned char> bytes(size_t(count) * 2);
    const uint32_t n = file->read(bytes.data(), uint32_t(bytes.size()));
    // An odd last byte makes no unit: 7 bytes store 3 units, yet 7 is returned. No terminator is
    // added to buffer.
    const std::wstring text = unitsFrom(bytes.data(), n / 2);
    std::copy(text.begin(), text.end(), buffer);
    return n;
}

uint32_t writeWideChars(iFile* file, const wchar_t* buffer, uint32_t count)
{
    if (!file || count == 0)
        return 0;
    std::vector<unsigned char> bytes(size_t(count) * 2);
    unitsTo(buffer, count, bytes.data());
    // The result is in bytes, so a full write returns twice the unit count.
    return file->write(bytes.data(), uint32_t(bytes.size()));
}

uint32_t saveTextFile(const std::string& path, const std::string& text)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files) {
        log("(EE) Can't save \"%s\": no file manager.", path.c_str());
        return 0;
    }
    // The unique_ptr owns the file and destroys it on each way out.
    std::unique_ptr<iFile> file(files->createFile(path, true));
    if (!file) {
        log("(EE) Can't save \"%s\".", path.c_str());
        return 0;
    }
    // The text goes out unchanged. An empty text also returns 0, so 0 alone doesn't prove failure.
    return file->write(text.data(), uint32_t(text.size()));
}

uint32_t saveUnicodeTextFile(const std::string& path, const std::wstring& text)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files) {
        log("(EE) Can't save \"%s\": no file manager.", path.c_str());
        return 0;
    }
    std::unique_ptr<iFile> file(files->createFile(path, true));
    if (!file) {
        log("(EE) Can't save \"%s\".", path.c_str());
        return 0;
    }
    // FF FE marks UTF-16 little-endian, the order unitsTo writes. It counts in the result: "ab"
    // returns 2 + 4 = 6.
    const unsigned char bom[2] = {0xFF, 0xFE};
    const uint32_t n = file->write(bom, 2);
    return n + writeWideChars(file.get(), text.data(), uint32_t(text.size()));
}

} // namespace Engine
