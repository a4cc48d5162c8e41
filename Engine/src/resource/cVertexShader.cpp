/*
 * Keeps a shader's code bytes for the object's whole life and makes the device shader from them.
 * The constructor reads the file once; unload gives up only the device handle, so reload can make
 * a new one without the file.
 */
#include "cVertexShader.h"

#include <cstring>

#include "cMeshSource.h"
#include "cResourceManager.h"
#include "iGraphResourceCreator.h"
#include "log.h"

namespace Engine {

cShader::cShader(const std::string& path) : cResource(path)
{
    std::vector<uint8_t> bytes;
    if (!readMediaFile(path, bytes)) {
        log("(WW) Vertex shader '%s' not found; it stays empty.", path.c_str());
        return;
    }
    m_code = std::make_unique<sShaderCode>();
    m_code->m_size = uint32_t(bytes.size());
    m_code->m_bytes.reset(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty())
        std::memcpy(m_code->m_bytes.get(), bytes.data(), bytes.size());
    reload();
}

cShader::~cShader()
{
    unload();
}

void cShader::unload()
{
    // Handle 0 means no device shader, so a second unload does nothing.
    if (m_handle)
        if (iGraphResourceCreator* creator = iGraphResourceCreator::getInstance())
            creator->deleteVertexShader(m_handle);
    m_handle = 0;
}

void cShader::reload()
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator || !m_code)
        return;
    // The old shader must go first, because creation reuses m_handle and its handle would be lost.
    if (m_handle)
        unload();
    creator->createVertexShader(m_code->m_bytes.get(), m_code->m_size, m_handle);
}

void cShader::registerKind(cResourceManager& manager)
{
    manager.setResourceKind(eResourceClass::Shader, makeResourceKind<cShader>());
}

} // namespace Engine
