#pragma once

// Bounds-checked little-endian reading over a whole file image, shared by the
// binary media readers (meshes, animations, fonts). Every read first makes
// sure the image holds the bytes, so a count taken from the file can never
// carry a read past its end.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "iFile.h"
#include "iFileManager.h"

namespace Engine {

inline constexpr const char* kUnexpectedEnd = "Unexpected end of source";
inline constexpr const char* kInvalidFormat = "Invalid resource format";

class cMeshSource {
public:
    cMeshSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t size() const { return m_size; }
    size_t position() const { return m_position; }
    bool has(uint64_t bytes) const { return bytes <= m_size - m_position; }
    bool hasAt(uint64_t offset, uint64_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }

    void need(uint64_t bytes) const
    {
        if (!has(bytes))
            throw kUnexpectedEnd;
    }
    const uint8_t* take(uint64_t bytes)
    {
        need(bytes);
        const uint8_t* p = m_data + m_position;
        m_position += size_t(bytes);
        return p;
    }
    uint32_t u32()
    {
        const uint8_t* p = take(4);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint16_t u16()
    {
        const uint8_t* p = take(2);
        return uint16_t(p[0] | p[1] << 8);
    }
    int32_t i32() { return int32_t(u32()); }
    float f32()
    {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A section marker: missing bytes are a truncation, other bytes a corruption.
    void marker(uint32_t magic)
    {
        if (u32() != magic)
            throw kInvalidFormat;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// The whole file through the file manager; false when there is no manager or
// the path names no file.
inline bool readMediaFile(const std::string& path, std::vector<uint8_t>& out)
{
    iFileManager* files = iFileManager::getInstance();
    iFile* file = files ? files->openFile(path, GENERIC_READ) : nullptr;
    if (!file)
        return false;
    const int32_t size = file->getSize();
    out.assign(size > 0 ? size_t(size) : 0, 0);
    const uint32_t got = out.empty() ? 0 : file->read(out.data(), uint32_t(out.size()));
    out.resize(got);
    delete file;
    return true;
}

} // namespace Engine
