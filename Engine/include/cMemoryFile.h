#pragma once

#include "iFile.h"

#include <cstdint>
#include <memory>

namespace Engine {

// A read-only stream over a block in memory.
class cMemoryFile : public iFile {
public:
    // Reads the source whole from its start, then closes and deletes it: the
    // memory file takes the source over. A null source gives an empty block.
    explicit cMemoryFile(iFile* source);
    // A copy of the given bytes.
    cMemoryFile(const void* data, uint32_t size);
    ~cMemoryFile() override;

    cMemoryFile(const cMemoryFile&) = delete;
    cMemoryFile& operator=(const cMemoryFile&) = delete;

    int32_t getSize() override;
    // origin 0: offset; 1: position + offset; 2: size - offset; others keep
    // the position. Returns 0, or -1 (position left at the end) when the new
    // position lies beyond the end.
    int32_t seek(int32_t offset, int origin) override;
    uint32_t read(void* buffer, uint32_t count) override;
    // Writes nothing and returns 0.
    uint32_t write(const void* buffer, uint32_t count) override;
    void close() override {}

    uint32_t getPosition() const { return m_position; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_position = 0;
    uint32_t m_length = 0;
};

} // namespace Engine
