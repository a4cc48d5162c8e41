/*
 * Keeps a whole file in memory, copied from another stream or from raw bytes when it is built, so
 * later reads and seeks touch only that block. Both share m_position, which stays within 0 to
 * m_length; read relies on that when it subtracts the two. Nothing can be written, so the contents
 * are fixed after construction.
 */
#include "cMemoryFile.h"

#include <algorithm>
#include <cstring>

namespace Engine {

cMemoryFile::cMemoryFile(iFile* source)
{
    if (!source)
        return;
    std::unique_ptr<iFile> owned(source);
    owned->seek(0, 0);
    const int32_t size = owned->getSize();
    if (size > 0) {
        m_data = std::make_unique<uint8_t[]>(uint32_t(size));
        // A stream that delivers less than it announced is kept as far as it
        // went, never padded with bytes it did not contain.
        m_length = owned->read(m_data.get(), uint32_t(size));
    }
    owned->close();
}

cMemoryFile::cMemoryFile(const void* data, uint32_t size)
    : m_length(data ? size : 0)
{
    if (m_length) {
        m_data = std::make_unique<uint8_t[]>(m_length);
        std::memcpy(m_data.get(), data, m_length);
    }
}

cMemoryFile::~cMemoryFile() = default;

int32_t cMemoryFile::getSize()
{
    return int32_t(m_length);
}

// Unsigned arithmetic makes a step before the start wrap to a huge value: from position 5, an
// offset of -8 fails the length test. A failed seek returns -1 and leaves the position at the end.
int32_t cMemoryFile::seek(int32_t offset, int origin)
{
    uint32_t position;
    switch (origin) {
    case 0: position = uint32_t(offset); break;
    case 1: position = m_position + uint32_t(offset); break;
    case 2: position = m_length - uint32_t(offset); break;
    default: position = m_position; break;
    }
    if (position > m_length) {
        m_position = m_length;
        return -1;
    }
    m_position = position;
    return 0;
}

uint32_t cMemoryFile::read(void* buffer, uint32_t count)
{
    const uint32_t n = std::min(count, m_length - m_position);
    if (n) {
        std::memcpy(buffer, m_data.get() + m_position, n);
        m_position += n;
    }
    return n;
}

uint32_t cMemoryFile::write(const void*, uint32_t)
{
    return 0;
}

} // namespace Engine
