#pragma once

#include <cstdint>

namespace Engine {

// Open modes keep the values the engine's data and callers were written
// against: an access mask and a creation disposition.
inline constexpr uint32_t GENERIC_READ = 0x80000000u;
inline constexpr uint32_t GENERIC_WRITE = 0x40000000u;
inline constexpr int CREATE_ALWAYS = 2; // create, or truncate an existing file
inline constexpr int OPEN_EXISTING = 3; // the file must exist; never truncated

// A byte stream handed out by the file manager. The caller owns it and deletes
// it through this interface; deleting closes it. Errors show only as short
// counts: read and write never return a negative value.
class iFile {
public:
    virtual ~iFile() = default;

    virtual int32_t getSize() = 0;
    // origin: 0 from the start, 1 from the current position, 2 relative to
    // the end (exact meaning per stream). Returns the new position or -1.
    virtual int32_t seek(int32_t offset, int origin) = 0;
    virtual uint32_t read(void* buffer, uint32_t count) = 0;
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;
    virtual void close() = 0;
    virtual bool isEncrypted() { return false; }
};

} // namespace Engine
