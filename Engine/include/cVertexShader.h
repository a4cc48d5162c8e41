#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cResource.h"

namespace Engine {

class cResourceManager;

// The compiled vertex shader function as the device expects its token stream.
struct sShaderCode {
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_size = 0;
};

// A vertex shader made from a ".vsh" file. The file's bytes are kept for the
// resource's life so that the device shader can be made again after a loss.
class cShader : public cResource {
public:
    // Reads the file and creates the device shader. A path with no file gives
    // an empty shader: handle 0, no code, and reload does nothing.
    explicit cShader(const std::string& path);
    ~cShader() override;

    int getType() const override { return RESOURCE_SHADER; }
    void unload() override;
    void reload() override;

    // 0 when the device has no shader for it.
    uint32_t getHandle() const { return m_handle; }
    const sShaderCode* getCode() const { return m_code.get(); }

    static void registerKind(cResourceManager& manager);

private:
    uint32_t m_handle = 0;
    std::unique_ptr<sShaderCode> m_code;
};

} // namespace Engine
