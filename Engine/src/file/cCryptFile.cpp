/*
 * Wraps another stream and XORs the data with a repeating four-byte key when the file starts with
 * the magic. Files without it pass through unchanged, while an empty file gets it on a first write
 * at position 0. The only position is the inner stream's, and read and write work out the key
 * phase from it on every call, so seeks may come between them.
 */
#include "cCryptFile.h"

#include "cRealFile.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

const unsigned char kMagic[4] = {'S', 'E', 'C', 'F'};

// Obfuscation, not protection: it only keeps players from editing their
// profiles and saves in a text editor. Every file the engine has ever written
// depends on these bytes, so they must never change.
const unsigned char kKey[4] = {0x5A, 0xC3, 0x1E, 0x97};

// XOR undoes itself, so the same call serves reading and writing. The offset counts data bytes
// after the magic.
void scramble(unsigned char* data, uint32_t count, uint32_t dataOffset)
{
    for (uint32_t i = 0; i < count; ++i)
        data[i] ^= kKey[(dataOffset + i) & 3];
}

} // namespace

cCryptFile::cCryptFile(iFile* inner)
    : m_file(inner)
{
}

cCryptFile::cCryptFile(const std::string& path, uint32_t access, int creation)
    : m_file(new cRealFile(path, access, creation))
{
}

cCryptFile::cCryptFile(const std::wstring& path, uint32_t access, int creation)
    : m_file(new cRealFile(path, access, creation))
{
}

cCryptFile::~cCryptFile()
{
    cCryptFile::close();
}

// Reads the first four bytes, then puts the position back, so callers can ask in the middle of a
// stream. A file shorter than four bytes counts as plain.
bool cCryptFile::isEncrypted()
{
    if (!m_file)
        return false;
    const int32_t position = m_file->seek(0, 1);
    m_file->seek(0, 0);
    unsigned char head[4] = {};
    const uint32_t n = m_file->read(head, 4);
    m_file->seek(position < 0 ? 0 : position, 0);
    return n == 4 && std::memcmp(head, kMagic, 4) == 0;
}

int32_t cCryptFile::getSize()
{
    if (!m_file)
        return 0;
    const int32_t size = m_file->getSize();
    return isEncrypted() ? size - 4 : size;
}

// Offsets go through unchanged: in a file with the magic, the first data byte is at 4, though
// getSize leaves those four bytes out.
int32_t cCryptFile::seek(int32_t offset, int origin)
{
    return m_file ? m_file->seek(offset, origin) : 0;
}

uint32_t cCryptFile::read(void* buffer, uint32_t count)
{
    if (!m_file || count == 0)
        return 0;
    if (!isEncrypted())
        return m_file->read(buffer, count);

    // At position 10 the offset is 6, so the first byte read uses key byte 6 & 3 = 2. From
    // position 0 the magic is skipped and the offset stays 0.
    uint32_t dataOffset = 0;
    const int32_t position = m_file->seek(0, 1);
    if (position == 0)
        m_file->seek(4, 1);
    else if (position > 4)
        dataOffset = uint32_t(position - 4);

    auto* out = static_cast<unsigned char*>(buffer);
    const uint32_t n = m_file->read(out, count);
    scramble(out, n, dataOffset);
    return n;
}

uint32_t cCryptFile::write(const void* buffer, uint32_t count)
{
    if (!m_file)
        return 0;
    // An empty file has no magic yet, so it must go on to the scrambling path below.
    if (!isEncrypted() && m_file->getSize() != 0)
        return m_file->write(buffer, count);

    uint32_t dataOffset = 0;
    const int32_t position = m_file->seek(0, 1);
    if (position == 0) {
        // Without the whole magic the file would read back as plain garbage.
        if (m_file->write(kMagic, 4) != 4)
            return 0;
    } else if (position > 4) {
        dataOffset = uint32_t(position - 4);
    }

    const auto* in = static_cast<const unsigned char*>(buffer);
    // The caller's buffer is const, so the data is scrambled in a copy, block by block.
    unsigned char block[16384];
    uint32_t total = 0;
    while (total < count) {
        const uint32_t chunk = std::min<uint32_t>(count - total, sizeof(block));
        std::memcpy(block, in + total, chunk);
        scramble(block, chunk, dataOffset + total);
        const uint32_t n = m_file->write(block, chunk);
        total += n;
        // A short write ends the loop; the total counts data bytes only, without the magic.
        if (n != chunk)
            break;
    }
    return total;
}

void cCryptFile::close()
{
    if (!m_file)
        return;
    m_file->close();
    m_file.reset();
}

} // namespace Engine
