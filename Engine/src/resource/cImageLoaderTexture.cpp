/*
 * Turns image bytes into a texture the caller must delete, or null when the texture reports itself
 * not loaded.
 */
#include "cTexture.h"

#include <cstdint>
#include <vector>

namespace Engine {

cTexture* createTextureFromImage(const std::vector<char>& bytes)
{
    auto* texture = new cTexture(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!texture->isLoaded()) {
        delete texture;
        return nullptr;
    }
    return texture;
}

} // namespace Engine
