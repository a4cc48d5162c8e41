#pragma once

#include "iFile.h"

#include <cstdint>
#include <string>

namespace Engine {

// Where an entry's record sits in its pack's central directory, noted during
// the start-up scan so that opening the entry needs no search by name.
struct sPackPosition {
    uint64_t directoryOffset = 0;
    uint64_t entryNumber = 0;
};

// One entry of a pack (a zip archive), read-only whatever access was asked
// for, delivered exactly as stored (never descrambled). Entries inflate as they
// are read; a seek backwards opens the entry again and reads up to the spot.
class cZipFile : public iFile {
public:
    // Throws std::string naming the pack and the entry when the pack or the
    // entry cannot be opened; the same text becomes the engine's last error.
    cZipFile(const std::wstring& packPath, const std::string& entryName, const sPackPosition& position);
    cZipFile(const std::string& packPath, const std::string& entryName, const sPackPosition& position);
    ~cZipFile() override;

    cZipFile(const cZipFile&) = delete;
    cZipFile& operator=(const cZipFile&) = delete;

    int32_t getSize() override;
    // origin 0: to offset; 1: current + offset; 2: size - offset. The position
    // is kept within the entry; returns it (0 once closed).
    int32_t seek(int32_t offset, int origin) override;
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    void close() override;

private:
    void open(const std::string& packPath, const std::string& entryName, const sPackPosition& position);
    bool moveTo(uint64_t position);

    void* m_zip = nullptr; // minizip archive handle
    uint32_t m_size = 0;
    uint64_t m_position = 0; // where the caller reads next
    uint64_t m_inflated = 0; // how far the entry has been inflated
};

} // namespace Engine
