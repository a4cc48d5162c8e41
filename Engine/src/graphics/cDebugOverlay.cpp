// The debug overlay: frame statistics and added lines, drawn last in the frame
// with the engine's own bitmap font (white glyphs tinted by the overlay
// colour, two back-buffer pixels per font pixel).
#include "cQuadBatcher.h"
#include "debugFont.h"

#include "Vector2.h"
#include "iLogic.h"
#include "iTime.h"

#include <locale>
#include <sstream>

namespace Engine {

using namespace platform;

namespace {

constexpr int kAtlasColumns = 16;
constexpr int kAtlasWidth = 128, kAtlasHeight = 64; // 16 x 6 cells of 6 x 8
constexpr float kPixelScale = 2;

std::wstring number(float value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

void cQuadBatcher::drawOverlay()
{
    std::wstring stats;
    if (m_setup.showFps) {
        const iLogic* logic = iLogic::getInstance();
        const iTime* time = iTime::getInstance();
        stats += L"FPS: " + number(m_fps) + L"\n";
        stats += L"PPS: " + number(logic ? logic->m_updatesPerSecond : 0.0f) + L"\n";
        stats += L"TPS: " + number(time ? time->getFps() : 0.0f) + L"\n";
    }
    if (m_setup.showTriangles)
        stats += L"Triangles: " + std::to_wstring(m_triangles) + L"\n";
    if (m_setup.showCursorPos) {
        if (const iLogic* logic = iLogic::getInstance()) {
            const Vector2* cursor = logic->getCursorPosition();
            stats += L"X: " + number(cursor->x) + L"\nY: " + number(cursor->y) + L"\n";
        }
    }
    // addDebugText appends a line break of its own.
    if (!stats.empty()) {
        stats.pop_back();
        addDebugText(stats);
    }
    m_triangles = 0;
    m_lastOverlayText = m_overlayText;
    if (m_overlayText.empty())
        return;

    if (!m_fontTexture) {
        std::vector<uint32_t> pixels(size_t(kAtlasWidth) * kAtlasHeight, 0u);
        for (char32_t c = 32; c < 127; ++c) {
            const int cell = int(c - 32), cx = (cell % kAtlasColumns) * kDebugCellWidth,
                      cy = (cell / kAtlasColumns) * kDebugCellHeight;
            for (int y = 0; y < kDebugGlyphHeight; ++y) {
                const uint8_t row = debugGlyphRow(c, y);
                for (int x = 0; x < kDebugGlyphWidth; ++x)
                    if (row & (1u << (kDebugGlyphWidth - 1 - x)))
                        pixels[size_t(cy + y) * kAtlasWidth + size_t(cx + x)] = 0xFFFFFFFFu;
            }
        }
        m_fontTexture = m_device.createTexture(kAtlasWidth, kAtlasHeight, PixelFormat::A8R8G8B8, pixels.data());
    }

    std::vector<sSpriteVertex> vertices;
    const float cw = kDebugCellWidth * kPixelScale, ch = kDebugCellHeight * kPixelScale;
    const float right = float(m_setup.overlayWidth), bottom = float(m_setup.overlayHeight);
    float x = 0, y = 0;
    for (wchar_t w : m_overlayText) {
        if (w == L'\n') {
            x = 0;
            y += ch;
            continue;
        }
        char32_t c = char32_t(w);
        if (c < 32 || c > 126)
            c = U'?';
        if (x + cw <= right && y + ch <= bottom && c != U' ') {
            const int cell = int(c - 32);
            const float u0 = float((cell % kAtlasColumns) * kDebugCellWidth) / kAtlasWidth;
            const float v0 = float((cell / kAtlasColumns) * kDebugCellHeight) / kAtlasHeight;
            const float u1 = u0 + float(kDebugCellWidth) / kAtlasWidth, v1 = v0 + float(kDebugCellHeight) / kAtlasHeight;
            const float pts[6][4] = {{x, y, u0, v0},           {x + cw, y, u1, v0}, {x, y + ch, u0, v1},
                                     {x + cw, y, u1, v0},      {x + cw, y + ch, u1, v1},
                                     {x, y + ch, u0, v1}};
            for (const auto& p : pts) {
                sSpriteVertex v;
                v.x = p[0];
                v.y = p[1];
                v.u = p[2];
                v.v = p[3];
                v.color = m_setup.sysFontColor;
                vertices.push_back(v);
            }
        }
        x += cw;
    }
    m_overlayText.clear();
    if (vertices.empty() || !m_fontTexture)
        return;

    float saved[16];
    m_device.getTransform(Transform::Projection, saved);
    const Matrix4 proj = projection();
    m_device.setTransform(Transform::Projection, &proj.m00);
    m_device.setRenderState(RenderState::Stencil, 0);
    m_device.setRenderState(RenderState::AlphaBlend, 1);
    m_device.setRenderState(RenderState::AlphaTest, 1);
    m_device.setRenderState(RenderState::AlphaRef, 0);
    m_device.setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
    m_device.setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
    m_device.setStageState(0, StageState::MinFilter, uint32_t(Filter::Point));
    m_device.setStageState(0, StageState::MagFilter, uint32_t(Filter::Point));
    m_device.setStageState(0, StageState::AddressU, uint32_t(Address::Clamp));
    m_device.setStageState(0, StageState::AddressV, uint32_t(Address::Clamp));
    m_device.setVertexLayout(vertex::kSprite);
    m_device.setTexture(0, m_fontTexture.get());
    m_device.drawPrimitiveUP(Primitive::TriangleList, unsigned(vertices.size() / 3), vertices.data(),
                             unsigned(sizeof(sSpriteVertex)));
    m_device.setTexture(0, nullptr);
    m_device.setTransform(Transform::Projection, saved);
}

} // namespace Engine
