#pragma once

namespace Engine {
class cTexture;
}

// One counted reference on a texture resource. Copies take one more use;
// the last holder to let go deletes the texture (which also makes the
// resource manager forget it).
class gfxTextureRef {
public:
    gfxTextureRef() = default;
    // Takes over one use the caller already holds (a resource-manager request).
    static gfxTextureRef adopt(Engine::cTexture* texture);
    gfxTextureRef(const gfxTextureRef& other);
    gfxTextureRef& operator=(const gfxTextureRef& other);
    gfxTextureRef(gfxTextureRef&& other) noexcept;
    gfxTextureRef& operator=(gfxTextureRef&& other) noexcept;
    ~gfxTextureRef();

    Engine::cTexture* get() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }
    void reset();

private:
    Engine::cTexture* m_texture = nullptr;
};
