#include "cZipFile.h"

#include "fileServices.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <climits>
#include <minizip/unzip.h>

namespace Engine {

cZipFile::cZipFile(const std::wstring& packPath, const std::string& entryName, const sPackPosition& position)
{
    open(toPathBytes(packPath), entryName, position);
}

cZipFile::cZipFile(const std::string& packPath, const std::string& entryName, const sPackPosition& position)
{
    open(packPath, entryName, position);
}

cZipFile::~cZipFile()
{
    close();
}

void cZipFile::open(const std::string& packPath, const std::string& entryName, const sPackPosition& position)
{
    std::string message;
    unzFile zip = unzOpen64(packPath.c_str());
    unz64_file_pos pos {position.directoryOffset, position.entryNumber};
    unz_file_info64 info {};
    if (!zip)
        message = "Cant't open pack file '" + packPath + "'";
    else if (unzGoToFilePos64(zip, &pos) != UNZ_OK)
        message = "Cant't find file '" + entryName + "' in the '" + packPath + "' pack.";
    else if (unzOpenCurrentFile(zip) != UNZ_OK
        || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        message = "Cant't open file '" + entryName + "' in the '" + packPath + "' pack.";
    if (!message.empty()) {
        if (zip)
            unzClose(zip);
        getLastError() = message;
        throw message;
    }
    m_zip = zip;
    m_size = info.uncompressed_size > UINT32_MAX ? UINT32_MAX : uint32_t(info.uncompressed_size);
}

int32_t cZipFile::getSize()
{
    return m_size > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(m_size);
}

int32_t cZipFile::seek(int32_t offset, int origin)
{
    if (!m_zip)
        return 0;
    int64_t target = int64_t(m_position);
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target += offset;
    else if (origin == 2)
        target = int64_t(m_size) - offset;
    m_position = uint64_t(std::clamp<int64_t>(target, 0, m_size));
    return int32_t(std::min<uint64_t>(m_position, INT32_MAX));
}

bool cZipFile::moveTo(uint64_t position)
{
    unzFile zip = static_cast<unzFile>(m_zip);
    if (position < m_inflated) {
        // The inflater only goes forward: start the entry again.
        unzCloseCurrentFile(zip);
        m_inflated = 0;
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            return false;
    }
    char scratch[16384];
    while (m_inflated < position) {
        const unsigned chunk = unsigned(std::min<uint64_t>(position - m_inflated, sizeof(scratch)));
        const int n = unzReadCurrentFile(zip, scratch, chunk);
        if (n <= 0)
            return false;
        m_inflated += unsigned(n);
    }
    return true;
}

uint32_t cZipFile::read(void* buffer, uint32_t count)
{
    if (!m_zip || count == 0)
        return 0;
    fileServices::countRead(fileServices::clock(), count);
    if (m_inflated != m_position && !moveTo(m_position)) {
        m_position = m_inflated;
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        const unsigned chunk = std::min<uint32_t>(count - total, INT_MAX);
        const int n = unzReadCurrentFile(static_cast<unzFile>(m_zip), out + total, chunk);
        if (n <= 0)
            break;
        total += uint32_t(n);
    }
    m_inflated += total;
    m_position = m_inflated;
    return total;
}

uint32_t cZipFile::write(const void*, uint32_t)
{
    return 0;
}

void cZipFile::close()
{
    if (!m_zip)
        return;
    // A checksum mismatch shows here; the bytes were already delivered.
    unzCloseCurrentFile(static_cast<unzFile>(m_zip));
    unzClose(static_cast<unzFile>(m_zip));
    m_zip = nullptr;
}

} // namespace Engine
