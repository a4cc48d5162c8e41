/*
 * Replaces graphics memory with plain vectors, so that media code can create, lock and fill
 * buffers while a test reads the results directly. The creator hands out these buffers, refuses
 * textures, and records shader bytes and deleted handles for later checks. The fixture builds on
 * the general resource fixture: files are written first, then startMedia() opens the file manager
 * and registers the media kinds on a new resource manager. A small helper turns a thrown message
 * into text that can be compared.
 */
#pragma once

// Fixtures shared by the media tests: a device resource creator that keeps
// buffers in memory, and the file manager over a temporary data folder.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cAnimation.h"
#include "cFont.h"
#include "cVertexShader.h"
#include "iGraphResourceCreator.h"
#include "iMesh.h"
#include "mediaWriter.h"
#include "resourceFixture.h"

namespace qmtest {

class MemoryVertexBuffer : public platform::iVertexBuffer {
public:
    explicit MemoryVertexBuffer(unsigned bytes) : bytes(bytes) {}
    unsigned getSize() const override { return unsigned(bytes.size()); }
    void* lock(unsigned offset, unsigned size) override
    {
        // The first test keeps the subtraction from wrapping, and subtracting instead of adding
        // keeps a huge size from wrapping too. With 16 bytes, offset 8 and size 8 pass while size
        // 9 gives null; offset 16 with size 0 passes.
        if (offset > bytes.size() || size > bytes.size() - offset)
            return nullptr;
        return bytes.data() + offset;
    }
    void unlock() override {}
    std::vector<uint8_t> bytes;
};

class MemoryIndexBuffer : public platform::iIndexBuffer {
public:
    explicit MemoryIndexBuffer(unsigned count) : indices(count) {}
    unsigned getCount() const override { return unsigned(indices.size()); }
    // Both arguments count 16-bit indices, not bytes, unlike the vertex buffer's lock.
    uint16_t* lock(unsigned first, unsigned count) override
    {
        if (first > indices.size() || count > indices.size() - first)
            return nullptr;
        return indices.data() + first;
    }
    void unlock() override {}
    std::vector<uint16_t> indices;
};

class FakeCreator : public Engine::iGraphResourceCreator {
public:
    bool createIndexBuffer(unsigned count, std::unique_ptr<platform::iIndexBuffer>& out, platform::Pool) override
    {
        out = std::make_unique<MemoryIndexBuffer>(count);
        ++buffers;
        return true;
    }
    bool createVertexBuffer(unsigned count, unsigned stride, std::unique_ptr<platform::iVertexBuffer>& out,
                            platform::Pool) override
    {
        out = std::make_unique<MemoryVertexBuffer>(count * stride);
        ++buffers;
        return true;
    }
    bool createTexture(const void*, uint32_t, std::unique_ptr<platform::iTexture>&, platform::Pool, uint32_t[2],
                       unsigned, unsigned) override
    {
        return false;
    }
    bool createVertexShader(const void* tokens, uint32_t size, uint32_t& handle) override
    {
        // Keeps a copy of the latest stream alone, so a test with several shaders sees the last
        // one created.
        shaderBytes.assign(static_cast<const uint8_t*>(tokens), static_cast<const uint8_t*>(tokens) + size);
        // Handles start at 101 and are not reused, which lets a test tell a recreated shader from
        // the old one.
        handle = ++lastHandle;
        return true;
    }
    void deleteVertexShader(uint32_t& handle) override
    {
        // The handle is recorded before it is cleared; the other order would log 0.
        deleted.push_back(handle);
        handle = 0;
    }

    int buffers = 0;
    uint32_t lastHandle = 100;
    std::vector<uint8_t> shaderBytes;
    std::vector<uint32_t> deleted;
};

inline std::string asText(const qmtools::Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// Resource tests over a temporary data folder with the media kinds registered.
class MediaTest : public ResourceTest {
protected:
    void startMedia()
    {
        startFiles();
        m_manager = std::make_unique<Engine::cResourceManager>();
        Engine::cFont::registerKind(*m_manager);
        Engine::cShader::registerKind(*m_manager);
        Engine::iMesh::registerKind(*m_manager);
        Engine::cAnimation::registerKind(*m_manager);
    }
    void writeBytes(const std::string& path, const qmtools::Bytes& bytes) { write(path, asText(bytes)); }
};

// The text of whatever a reader threw: C strings and std::string alike.
template <class F>
std::string thrownText(F&& f)
{
    // Returns an empty string when nothing is thrown. Exceptions of other types pass through and
    // fail the test.
    try {
        f();
    } catch (const char* s) {
        return s;
    } catch (const std::string& s) {
        return s;
    }
    return "";
}

} // namespace qmtest
