/*
 * Draws developer text as one quad per visible character from a font texture it builds itself.
 * Each print first brings the texture in line with the enabled flag, building or releasing it,
 * then formats into a member buffer and turns every byte into a cell of the picture. The cell
 * arithmetic here and in the picture's builder has to agree. Buffer, quad and texture are shared
 * by all prints of an object, so calls must not overlap.
 */
#include "gfxDeveloperMode.h"

#include "debugFont.h"
#include "gfxRenderer.h"

#include "cTexture.h"
#include "platform/renderDevice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The 128x128 font picture, 3 bytes a pixel: each glyph drawn two pixels high
// per row, one pixel in from its cell's left and top.
std::vector<uint8_t> fontBitmap()
{
    constexpr int size = gfxDeveloperMode::kTextureSize;
    constexpr int cw = gfxDeveloperMode::kCellWidth, ch = gfxDeveloperMode::kCellHeight;
    constexpr int perRow = size / cw;
    std::vector<uint8_t> rgb(size_t(size * size * 3), 0);
    for (int c = 33; c <= 126; ++c) {
        const int k = c - 33;
        // 'A' (65) is k = 32: with 18 cells in a row that is column 14 of row 1, so x 98, y 16.
        // print repeats this arithmetic and has to change with it.
        const int cellX = cw * (k % perRow), cellY = ch * (k / perRow);
        for (int row = 0; row < 7; ++row) {
            const uint8_t bits = Engine::debugGlyphRow(char32_t(c), row);
            for (int col = 0; col < 5; ++col) {
                if (!(bits & (1u << (4 - col))))
                    continue;
                for (int dy = 0; dy < 2; ++dy) {
                    const int x = cellX + 1 + col, y = cellY + 1 + row * 2 + dy;
                    uint8_t* p = &rgb[size_t((y * size + x) * 3)];
                    p[0] = p[1] = p[2] = 255;
                }
            }
        }
    }
    return rgb;
}

} // namespace

gfxDeveloperMode::gfxDeveloperMode() : m_sprite(std::make_unique<gfxSprite>()) {}

gfxDeveloperMode::~gfxDeveloperMode()
{
    release();
}

void gfxDeveloperMode::build()
{
    gfxRenderer* renderer = gfxRenderer::hasInstance() ? gfxRenderer::getInstance() : nullptr;
    platform::iRenderDevice* device = renderer ? renderer->getDevice() : nullptr;
    // Returning with m_built still false makes the next enabled print try again.
    if (!device)
        return;
    auto deviceTexture = device->createTexture(kTextureSize, kTextureSize, platform::PixelFormat::A8R8G8B8,
                                               platform::Pool::Managed);
    if (!deviceTexture)
        return;
    unsigned pitch = 0;
    if (uint8_t* rows = deviceTexture->lock(pitch)) {
        const std::vector<uint8_t> rgb = fontBitmap();
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x) {
                const uint8_t* s = &rgb[size_t((y * kTextureSize + x) * 3)];
                // Rows are stepped by the device's pitch, which may exceed the 512 bytes of
                // pixels; alpha 255 keeps the background opaque.
                uint8_t* d = rows + size_t(y) * pitch + size_t(x) * 4;
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
        deviceTexture->unlock();
    }
    m_texture = gfxTextureRef::adopt(new Engine::cTexture(std::move(deviceTexture)));
    m_quad.texture = m_texture.get();
    for (sGfxVertex& v : m_quad.v)
        v.color = 0xFFFFFF64u;
    m_cellsPerRow = kTextureSize / kCellWidth;
    m_built = true;
}

void gfxDeveloperMode::release()
{
    if (!m_texture)
        return;
    if (gfxRenderer::hasInstance()) {
        gfxRenderer* renderer = gfxRenderer::getInstance();
        // Queued quads may still point at the texture, so they are drawn and the stage is unbound
        // before the reference goes. The instance test matters because the destructor also comes
        // here.
        renderer->flush();
        renderer->setTexture(nullptr, 0);
    }
    m_quad.texture = nullptr;
    m_texture.reset();
    m_built = false;
}

void gfxDeveloperMode::print(float x, float y, const char* format, ...)
{
    if (m_enabled && !m_built)
        build();
    else if (!m_enabled && m_built)
        release();
    if (!m_enabled || !m_built || !format)
        return;
    va_list args;
    va_start(args, format);
    // Overlong text is cut but still returns its full length, so only a negative result means
    // failure.
    const int written = std::vsnprintf(m_buffer, sizeof m_buffer, format, args);
    va_end(args);
    if (written < 0)
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->setTexture(m_texture.get(), 0);
    const float size = float(kTextureSize);
    for (const char* p = m_buffer; *p; ++p, x += float(kCellWidth)) {
        // The cast keeps bytes above 127 positive where char is signed.
        const int c = static_cast<unsigned char>(*p);
        if (c == ' ')
            continue;
        int u = kCellWidth * (c - 33), v = 0;
        // Past the 18 cells of the first row u has to wrap: '3' (51) gives u = 126, beyond 121, so
        // g is 0 and the cell is at x 0, y 16.
        if (u > kTextureSize - kCellWidth) {
            const int g = c - m_cellsPerRow - 33;
            v = (g / m_cellsPerRow + 1) * kCellHeight;
            u = kCellWidth * (g % m_cellsPerRow);
        }
        // Outside the font (control and non-ASCII bytes) the cell is blank.
        if (c < 33 || c > 126)
            u = v = kTextureSize - kCellHeight;
        const float u0 = float(u) / size, v0 = float(v) / size;
        const float u1 = float(u + kCellWidth) / size, v1 = float(v + kCellHeight) / size;
        const float x1 = x + float(kCellWidth), y1 = y + float(kCellHeight);
        m_quad.v[0] = {x, y, 0, m_quad.v[0].color, u0, v0};
        m_quad.v[1] = {x1, y, 0, m_quad.v[1].color, u1, v0};
        m_quad.v[2] = {x, y1, 0, m_quad.v[2].color, u0, v1};
        m_quad.v[3] = {x1, y1, 0, m_quad.v[3].color, u1, v1};
        renderer->drawQuad(&m_quad);
    }
}
