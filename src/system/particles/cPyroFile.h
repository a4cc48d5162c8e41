#pragma once

#include "platform/particleKit.h"

#include <cstdint>
#include <memory>

namespace Engine {
class iFile;
}

namespace PyroParticles {

// The kit's file reader over the engine's file manager.
class cPyroFile final : public IPyroFileIO {
public:
    // Null leaves it closed.
    explicit cPyroFile(const char* name = nullptr);
    ~cPyroFile() override;
    cPyroFile(const cPyroFile&) = delete;
    cPyroFile& operator=(const cPyroFile&) = delete;

    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    int32_t seek(int32_t offset, int origin) override;
    // The bytes moved since the file was opened (the kit reads front to back).
    int32_t tell() override { return int32_t(m_moved); }
    bool open(const char* name) override;
    bool isOpen() const override { return m_file != nullptr; }

private:
    std::unique_ptr<Engine::iFile> m_file;
    uint32_t m_moved = 0;
};

} // namespace PyroParticles
