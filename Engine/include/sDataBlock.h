#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace Engine {

// An owned copy of a byte range, kept by device-dependent resources so that
// their device objects can be filled again after a device loss.
struct sDataBlock {
    sDataBlock(const void* source, uint32_t size)
        : m_data(new uint8_t[size ? size : 1]), m_size(size)
    {
        if (size)
            std::memcpy(m_data.get(), source, size);
    }

    sDataBlock(const sDataBlock&) = delete;
    sDataBlock& operator=(const sDataBlock&) = delete;

    const uint8_t* data() const { return m_data.get(); }

    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_size = 0;
};

} // namespace Engine
