/*
 * Keeps a texture's use count right through copies, moves and destruction. Copying adds a use,
 * moving hands the existing one over, and letting go ends in reset(), which deletes the texture
 * when release() returns true.
 */
#include "gfxTextureRef.h"

#include "cTexture.h"

#include <utility>

gfxTextureRef gfxTextureRef::adopt(Engine::cTexture* texture)
{
    gfxTextureRef ref;
    ref.m_texture = texture;
    return ref;
}

gfxTextureRef::gfxTextureRef(const gfxTextureRef& other) : m_texture(other.m_texture)
{
    if (m_texture)
        m_texture->addRef();
}

gfxTextureRef& gfxTextureRef::operator=(const gfxTextureRef& other)
{
    if (this != &other) {
        // The copy takes its use before the old texture's use is dropped at the end of this block.
        gfxTextureRef copy(other);
        std::swap(m_texture, copy.m_texture);
    }
    return *this;
}

gfxTextureRef::gfxTextureRef(gfxTextureRef&& other) noexcept : m_texture(other.m_texture)
{
    other.m_texture = nullptr;
}

gfxTextureRef& gfxTextureRef::operator=(gfxTextureRef&& other) noexcept
{
    if (this != &other) {
        reset();
        std::swap(m_texture, other.m_texture);
    }
    return *this;
}

gfxTextureRef::~gfxTextureRef()
{
    reset();
}

void gfxTextureRef::reset()
{
    Engine::cTexture* texture = m_texture;
    m_texture = nullptr;
    if (texture && texture->release())
        delete texture;
}
