#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace Engine {

// Serialisation stream: the same code writes a value into an archive or
// reads it back, the direction given by the mode (1 reading, 2 writing).
// Values travel as raw little-endian bytes. A read that asks for more than
// the archive holds, or a length prefix larger than the bytes left, marks
// the archive failed and leaves the value as it was.
class iArch {
public:
    enum : uint32_t { kModeRead = 1, kModeWrite = 2, kModeBit4 = 4 };
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

    explicit iArch(uint32_t mode = 0) : m_mode(mode) {}
    virtual ~iArch() = default;

    virtual void serialize(void* data, unsigned size) { (void)data, (void)size; }
    virtual void reservedTwoArgs(int, int) {}
    virtual unsigned getPosition() const { return kNoPosition; }
    virtual unsigned getSize() const { return kNoPosition; }
    virtual bool isEnd() const
    {
        const unsigned position = getPosition();
        return position != kNoPosition && !(position < getSize());
    }
    virtual void seek(unsigned position) { (void)position; }
    virtual void reservedOneArg(int) {}
    virtual void reservedNoArg() {}
    virtual bool isModeBit4Set() const { return (m_mode & kModeBit4) != 0; }

    bool isReading() const { return (m_mode & kModeRead) != 0; }
    bool isWriting() const { return (m_mode & kModeWrite) != 0; }

    // Bytes a reader can still take; kNoPosition when the archive has no end.
    unsigned getRemaining() const
    {
        const unsigned position = getPosition(), size = getSize();
        if (position == kNoPosition || size == kNoPosition)
            return kNoPosition;
        return position < size ? size - position : 0;
    }
    bool hasFailed() const { return m_failed; }
    void setFailed() { m_failed = true; }
    void clearFailed() { m_failed = false; }

protected:
    uint32_t m_mode;
    bool m_failed = false;
};

template <class T>
concept cArchScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <cArchScalar T>
iArch& operator&(iArch& arch, T& value)
{
    if (arch.isReading()) {
        const unsigned remaining = arch.getRemaining();
        if (remaining != iArch::kNoPosition && remaining < sizeof(T)) {
            arch.setFailed();
            return arch;
        }
    }
    arch.serialize(&value, sizeof(T));
    return arch;
}

// Values made of two 4-byte members.
template <class T>
    requires(sizeof(T) == 8 && requires(T t) {
        t.x;
        t.y;
    } && sizeof(T::x) == 4 && sizeof(T::y) == 4)
iArch& operator&(iArch& arch, T& value)
{
    return arch & value.x & value.y;
}

iArch& operator&(iArch& arch, std::string& value);
// 16-bit units on the wire, whatever wchar_t's size.
iArch& operator&(iArch& arch, std::wstring& value);
// Zero-terminated texts: written without length or terminator; reading one
// fills it up to its current length.
iArch& operator&(iArch& arch, char* text);
iArch& operator&(iArch& arch, wchar_t* text);
iArch& writeText(iArch& arch, const char* text);
iArch& writeText(iArch& arch, const wchar_t* text);

// A 32-bit constant made addressable for an operator; one shared cell, so
// not re-entrant.
uint32_t& constRef(uint32_t value);

} // namespace Engine
