#pragma once

#include "cSingleton.h"

#include <cstdint>
#include <memory>

#include "platform/renderDevice.h"

namespace Engine {

// Creation of device resources. What is handed out belongs to the caller.
class iGraphResourceCreator : public cSingleton<iGraphResourceCreator> {
public:
    ~iGraphResourceCreator() override = default;

    // 16-bit indices. False (nothing made) when the device refuses.
    virtual bool createIndexBuffer(unsigned count, std::unique_ptr<platform::iIndexBuffer>& out,
                                   platform::Pool pool) = 0;
    virtual bool createVertexBuffer(unsigned count, unsigned stride, std::unique_ptr<platform::iVertexBuffer>& out,
                                    platform::Pool pool) = 0;
    // With `data` (size bytes): an image in RAW, JPEG or PNG form becomes a
    // managed texture of the image's size, whose width and height go to
    // imageSize; `width`, `height` and `pool` are not used. Without data: an
    // empty A8R8G8B8 texture of width x height, cleared to zero. True when a
    // texture was made; otherwise `out` and imageSize are left alone.
    virtual bool createTexture(const void* data, uint32_t size, std::unique_ptr<platform::iTexture>& out,
                               platform::Pool pool, uint32_t imageSize[2], unsigned width, unsigned height) = 0;
    // A vertex shader from its compiled token stream (size bytes) under the
    // engine's fixed sprite-vertex declaration; handle 0 and false when it
    // does not translate. Deletion frees it and zeroes the handle.
    virtual bool createVertexShader(const void* tokens, uint32_t size, uint32_t& handle) = 0;
    virtual void deleteVertexShader(uint32_t& handle) = 0;
    virtual void reservedResourceOp() {}
};

} // namespace Engine
