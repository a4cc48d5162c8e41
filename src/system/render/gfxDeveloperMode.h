#pragma once

#include "gfxSprite.h"
#include "gfxTextureRef.h"
#include "sGfxQuad.h"

#include <cstdint>
#include <memory>

// The developer text overlay: ASCII text in 7x16 cells from a built-in font,
// drawn through the quad renderer in opaque cells. The font texture is made
// on the first print while enabled and freed on the first print after the
// overlay was disabled.
class gfxDeveloperMode {
public:
    gfxDeveloperMode();
    virtual ~gfxDeveloperMode();
    gfxDeveloperMode(const gfxDeveloperMode&) = delete;
    gfxDeveloperMode& operator=(const gfxDeveloperMode&) = delete;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Texts longer than 127 characters are cut.
    void print(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void drawRect(float, float, float, float, uint32_t, float, float) {}

    static constexpr int kCellWidth = 7;
    static constexpr int kCellHeight = 16;
    static constexpr int kTextureSize = 128;
    // Width in pixels of a text of n characters.
    static float textWidth(size_t n) { return float(n) * float(kCellWidth); }

private:
    void build();
    void release();

    bool m_enabled = false;
    bool m_built = false;
    int m_cellsPerRow = kTextureSize / kCellWidth;
    char m_buffer[128] = {};
    sGfxQuad m_quad;
    gfxTextureRef m_texture;
    std::unique_ptr<gfxSprite> m_sprite;
};
