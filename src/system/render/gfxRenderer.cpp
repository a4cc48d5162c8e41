// The quad renderer.
//
// Rules and why they hold:
// - Quads are copied into one system-memory array and drawn with one
//   user-pointer draw per batch; the batch flushes when its key (texture,
//   blend pair, filter flag) changes or before it would run out of room
//   (vertex count + 8 reaching the capacity), so drawQuad never writes past
//   the arrays.
// - Device states are cached here and only changed when they differ; the
//   caches are forgotten when the graphics owner hands out another device.
// - Every frame starts with the back buffer and the stencil cleared, so a
//   frame that draws nothing (the loading state) shows black, never the
//   leftovers of the frame before, and clip values start at 1 again.
// - Each clip rectangle writes its own stencil value (1..254); the 255th
//   clears the stencil and starts at 1 again.
#include "gfxRenderer.h"

#include "gfxDeveloperMode.h"
#include "gfxObject.h"
#include "gfxSprite.h"

#include "Matrix4.h"
#include "Rect.h"
#include "Vector2.h"
#include "cTexture.h"
#include "iGraphics.h"
#include "iTime.h"
#include "log.h"

#include <algorithm>
#include <cmath>

using namespace platform;

// Static, so positions can be converted before an instance exists; init may set the size, and
// beginFrame follows the graphics owner's.
int gfxRenderer::s_screenWidth = 960;
int gfxRenderer::s_screenHeight = 640;
bool gfxRenderer::s_screenChanged = false;
uint8_t gfxRenderer::s_stencilRef = 1;

namespace {

gfxRenderer* s_instance = nullptr;

// 16-bit indices reach 65535: 16384 quads of four vertices.
constexpr int kMaxQuads = 16384;
// Cache values no caller ever sets: the next call sets the device again.
constexpr int kUnknownBlend = -1000;
constexpr uint32_t kUnknownVertexFormat = ~0u;

// The device's factors are numbered one below these constants, hence the subtraction. A number
// outside the range would cast to no valid factor, so the caller's fallback is used.
BlendFactor toBlendFactor(int d3dBlend, BlendFactor fallback)
{
    if (d3dBlend < GFX_BLEND_ZERO || d3dBlend > GFX_BLEND_SRCALPHASAT)
        return fallback;
    return BlendFactor(uint32_t(d3dBlend - 1));
}

// NaN fails the first comparison and gives 0. The product is truncated, so 0.5 becomes 127.
uint32_t colorByte(float v)
{
    const float unit = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint32_t(unit * 255.0f);
}

} // namespace

gfxRenderer* gfxRenderer::getInstance()
{
    if (!s_instance)
        s_instance = new gfxRenderer();
    return s_instance;
}

void gfxRenderer::destroyInstance()
{
    delete s_instance;
}

bool gfxRenderer::hasInstance()
{
    return s_instance != nullptr;
}

gfxRenderer::gfxRenderer() : m_developerMode(std::make_unique<gfxDeveloperMode>()) {}

gfxRenderer::~gfxRenderer()
{
    // The overlay's texture may still sit on the device's stage 0; the overlay
    // goes after the singleton, so it does not draw through a renderer
    // being destroyed.
    if (m_device)
        for (unsigned stage = 0; stage < 2; ++stage)
            m_device->setTexture(stage, nullptr);
    // Cleared before the developer mode is destroyed, so hasInstance already answers false while
    // its destructor runs. This also lets a later getInstance build a new renderer.
    if (s_instance == this)
        s_instance = nullptr;
    m_developerMode.reset();
}

bool gfxRenderer::init(int maxQuads, int width, int height)
{
    // The upper bound gives 65536 vertices, whose last index, 65535, just fits 16 bits. At the
    // lower bound of 2 the capacity is 8, so drawQuad flushes before every quad and each one is
    // its own batch.
    maxQuads = std::clamp(maxQuads, 2, kMaxQuads);
    m_vertexCapacity = 4 * maxQuads;
    m_indexCapacity = 6 * maxQuads;
    m_vertices.assign(size_t(m_vertexCapacity), sGfxVertex());
    m_indices.assign(size_t(m_indexCapacity), 0);
    // The index pattern is the same for every batch, so it is written once here. Quad 1 gets 4, 5,
    // 6, 5, 6, 7: two triangles sharing the edge between its second and third corners.
    for (int k = 0; k < maxQuads; ++k) {
        uint16_t* i = &m_indices[size_t(6 * k)];
        const uint16_t b = uint16_t(4 * k);
        i[0] = b;
        i[1] = uint16_t(b + 1);
        i[2] = uint16_t(b + 2);
        i[3] = uint16_t(b + 1);
        i[4] = uint16_t(b + 2);
        i[5] = uint16_t(b + 3);
    }
    m_vertexCount = 0;
    m_indexCount = 0;
    if (width != -1)
        s_screenWidth = width;
    if (height != -1)
        s_screenHeight = height;
    // Forgetting the device makes attachDevice see a change and set all fixed states again, even
    // when the same device is still in use.
    m_device = nullptr;
    attachDevice();
    if (m_device)
        clear(0, 0, 0, 1);
    m_developerMode->setEnabled(true);
    return true;
}

// Compares pointers, so a frame on the same device costs nothing here. A different one invalidates
// the state cache and the applied view, because neither describes the new device; the projection
// itself is set later by applyView.
void gfxRenderer::attachDevice()
{
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    iRenderDevice* device = graphics ? graphics->getDevice() : nullptr;
    if (device == m_device)
        return;
    m_device = device;
    m_cacheValid = false;
    m_viewApplied = false;
    if (m_device)
        applyFixedState();
}

void gfxRenderer::applyFixedState()
{
    m_cachedTexture[0] = m_cachedTexture[1] = nullptr;
    m_textureKnown[0] = m_textureKnown[1] = true;
    m_device->setTexture(0, nullptr);
    m_device->setTexture(1, nullptr);
    m_device->setRenderState(RenderState::Lighting, 0);
    // The two triangles of a quad wind in opposite directions, so culling either side would drop
    // half of each quad.
    m_device->setRenderState(RenderState::Cull, uint32_t(CullMode::None));
    m_device->setRenderState(RenderState::DepthTest, 0);
    m_device->setRenderState(RenderState::DepthWrite, 0);
    m_device->setRenderState(RenderState::AlphaTest, 0);
    m_device->setRenderState(RenderState::Stencil, 0);
    // Vertex alpha fades textured pictures: both channels are texture x vertex.
    m_device->setStageState(0, StageState::ColorOp, uint32_t(Combine::Modulate));
    m_device->setStageState(0, StageState::AlphaOp, uint32_t(Combine::Modulate));
    m_device->setStageState(1, StageState::ColorOp, uint32_t(Combine::Disable));
    m_device->setStageState(1, StageState::AlphaOp, uint32_t(Combine::Disable));
    m_device->setStageState(0, StageState::MinFilter, uint32_t(Filter::Linear));
    m_device->setStageState(0, StageState::MagFilter, uint32_t(Filter::Linear));
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_device->setTransform(Transform::World, identity);
    m_device->setTransform(Transform::View, identity);
    m_device->setRenderState(RenderState::AlphaBlend, 1);
    m_device->setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
    m_device->setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
    // These must match the states just set. If they differed, setAlphaBlend or setBlendFunc could
    // skip a change the device needs.
    m_cachedAlphaBlend = true;
    m_cachedSrcBlend = GFX_BLEND_SRCALPHA;
    m_cachedDstBlend = GFX_BLEND_INVSRCALPHA;
    m_lastVertexFormat = 0;
    m_cacheValid = true;
}

bool gfxRenderer::beginFrame()
{
    // Quads left over from outside a frame are dropped here, not drawn.
    m_vertexCount = 0;
    m_indexCount = 0;
    m_quadsDrawn = m_textureChanges = m_drawCalls = 0;
    attachDevice();
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    if (graphics && (graphics->getWidth() != s_screenWidth || graphics->getHeight() != s_screenHeight)) {
        s_screenWidth = graphics->getWidth();
        s_screenHeight = graphics->getHeight();
        s_screenChanged = true;
    }
    // Without a device the frame still counts as begun: quads are collected and flush discards
    // them.
    if (!m_device)
        return true;
    // applyView compares zoom and offset but not the screen size, so a resize has to invalidate
    // the view here.
    if (m_appliedWidth != s_screenWidth || m_appliedHeight != s_screenHeight)
        m_viewApplied = false;
    applyView();
    // Switches off a clip the previous frame may have left on. The stencil is then cleared to 0, a
    // value no clip rectangle writes.
    m_device->setRenderState(RenderState::Stencil, 0);
    m_device->clear(clear::Target | clear::Stencil, 0xFF000000u, 1.0f, 0);
    s_stencilRef = 1;
    m_device->beginScene();
    m_inScene = true;
    return true;
}

void gfxRenderer::endFrame()
{
    flush();
    ++m_frameCounter;
    if (Engine::iTime* timer = Engine::iTime::getInstance()) {
        const double now = timer->getTotalTime();
        const double elapsed = now - m_statisticsTime;
        // The rate is averaged over at least one second: 61 frames in 1.02 seconds give about
        // 59.8.
        if (elapsed >= 1.0) {
            m_fps = float(double(m_frameCounter) / elapsed);
            m_statisticsTime = now;
            m_frameCounter = 0;
        }
    }
    flush();
    // The cache compares raw pointers. Letting go of the texture here keeps one created later at
    // the same address from being taken for one already bound.
    setTexture(nullptr, 0);
    if (m_device && m_inScene)
        m_device->endScene();
    m_inScene = false;
    s_screenChanged = false;
}

void gfxRenderer::drawQuad(const sGfxQuad* quad)
{
    if (!quad || m_vertexCapacity == 0)
        return;
    // Runs before this quad joins the batch, so whatever it draws comes earlier than the quad.
    if (m_foreignFlush)
        m_foreignFlush();
    // Plain drawing overrides the quad's opaque mark, which keeps blending on.
    const bool opaque = quad->opaque && !m_plainDrawing;
    if (quad->texture != m_batchTexture || quad->srcBlend != m_batchSrcBlend || quad->dstBlend != m_batchDstBlend ||
        quad->filter != m_batchFilter || opaque != m_batchOpaque || m_vertexCount + 8 >= m_vertexCapacity) {
        // Has to come before the new key is stored, because flush draws the waiting quads with the
        // m_batch members. With a capacity of 16, the third quad of a batch lands here, since 8 +
        // 8 reaches 16.
        flush();
        m_batchTexture = quad->texture;
        m_batchSrcBlend = quad->srcBlend;
        m_batchDstBlend = quad->dstBlend;
        m_batchFilter = quad->filter;
        m_batchOpaque = opaque;
        // A new batch starts as a candidate for nearest filtering; the test below can only take
        // that away.
        m_batchNearest = true;
    }
    // One quad that needs linear filtering makes the whole batch linear:
    // nearest filtering saves work, it never splits a batch.
    if (m_batchNearest && (!m_nearestOneToOne || !isDrawnOneToOne(*quad)))
        m_batchNearest = false;
    // Only vertices are copied: init has already filled the indices, so raising the count by 6 is
    // enough.
    std::copy(quad->v, quad->v + 4, m_vertices.begin() + m_vertexCount);
    m_vertexCount += 4;
    m_indexCount += 6;
}

void gfxRenderer::flush()
{
    // An empty batch changes no device state, so callers can flush freely before changing
    // something.
    if (m_indexCount == 0)
        return;
    setTexture(m_batchTexture, 0);
    setAlphaBlend(!m_batchOpaque);
    setBlendFunc(m_batchSrcBlend, m_batchDstBlend);
    setFilter(!m_batchNearest, 0);
    // drawPrimitives takes the vertex layout from this member, so it is set for each batch.
    m_vertexFormat = kVertexFormat;
    drawPrimitives(Primitive::TriangleList, m_indexCount, int(sizeof(sGfxVertex)), m_vertices.data(),
                   m_indices.data());
    // Reset after the draw, because drawPrimitives reads m_vertexCount. It also happens when there
    // was no device, so the batch cannot pile up.
    m_vertexCount = 0;
    m_indexCount = 0;
}

void gfxRenderer::drawPrimitives(Primitive type, int count, int stride, const void* vertices, const uint16_t* indices)
{
    if (count <= 0 || !m_device || !vertices)
        return;
    if (type == Primitive::TriangleList)
        m_quadsDrawn += count / 6;
    // The layout is sent only when it differs from the last one used or the cache is invalid.
    if (m_vertexFormat != m_lastVertexFormat || !m_cacheValid) {
        m_device->setVertexLayout(m_vertexFormat);
        m_lastVertexFormat = m_vertexFormat;
    }
    if (indices) {
        // The batch knows how many vertices it holds; another caller's list
        // says so through its largest index.
        unsigned vertexCount = unsigned(m_vertexCount);
        // The pointer tells whether this is the renderer's own batch. For another list, a largest
        // index of 7 means 8 vertices.
        if (indices != m_indices.data())
            vertexCount = unsigned(*std::max_element(indices, indices + count)) + 1;
        // Here `count` is the number of indices, three to a triangle: two quads have 12 indices
        // and make 4 triangles.
        m_device->drawIndexedPrimitiveUP(type, 0, vertexCount, unsigned(count / 3), indices, vertices,
                                         unsigned(stride));
    }
    else
        m_device->drawPrimitiveUP(type, unsigned(count), vertices, unsigned(stride));
    ++m_drawCalls;
}

void gfxRenderer::clear(float r, float g, float b, float a)
{
    if (!m_device)
        return;
    // Packed as alpha, red, green, blue from the top byte down. The clear below names the colour
    // target alone and leaves the clip values in the stencil.
    const uint32_t argb = colorByte(a) << 24 | colorByte(r) << 16 | colorByte(g) << 8 | colorByte(b);
    m_device->clear(clear::Target, argb, 1.0f, 0);
}

void gfxRenderer::setClipRect(const Engine::Rect* rect)
{
    // Waiting quads belong to the previous clip, so they are drawn before the stencil states
    // change.
    flush();
    if (!m_device)
        return;
    if (!rect) {
        m_device->setRenderState(RenderState::Stencil, 0);
        return;
    }
    m_device->setRenderState(RenderState::Stencil, 1);
    // Without this clear, regions still marked 1 from earlier clips would pass the test once
    // numbering restarts.
    if (s_stencilRef == 255) {
        m_device->clear(clear::Stencil, 0, 1.0f, 0);
        s_stencilRef = 1;
    }
    float sx = 1, sy = 1;
    if (Engine::iGraphics* graphics = Engine::iGraphics::getInstance()) {
        if (graphics->getWidth() > 0 && graphics->getHeight() > 0) {
            // Scales virtual units to screen pixels: with a width of 960 shown on 1920 pixels, a
            // left edge of 100 becomes 200.
            sx = float(graphics->getScreenWidth()) / float(graphics->getWidth());
            sy = float(graphics->getScreenHeight()) / float(graphics->getHeight());
        }
    }
    // Edges are truncated one by one and the size is taken from the results, so rectangles sharing
    // an edge meet without a gap or overlap.
    const int left = gfxTruncate(rect->left * sx);
    const int top = gfxTruncate(rect->top * sy);
    const int right = gfxTruncate(rect->right * sx);
    const int bottom = gfxTruncate(rect->bottom * sy);
    PixelRect pixels;
    pixels.x = left;
    pixels.y = top;
    // A rectangle whose edges are swapped gets size 0, not a negative one.
    pixels.width = std::max(0, right - left);
    pixels.height = std::max(0, bottom - top);
    // Writes this clip's number into its pixels. Older regions keep other numbers and fail the
    // Equal test, so changing the clip needs no full stencil clear.
    m_device->clear(clear::Stencil, 0, 1.0f, s_stencilRef, &pixels);
    m_device->setRenderState(RenderState::StencilRef, s_stencilRef);
    m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Equal));
    m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Keep));
    ++s_stencilRef;
}

void gfxRenderer::setTexture(Engine::cTexture* texture, int stage)
{
    // Any stage other than 0 is taken as 1, which keeps the index inside the two-entry caches.
    stage = stage == 0 ? 0 : 1;
    if (m_cacheValid && m_textureKnown[stage] && m_cachedTexture[stage] == texture)
        return;
    ++m_textureChanges;
    m_cachedTexture[stage] = texture;
    m_textureKnown[stage] = true;
    if (m_device)
        m_device->setTexture(unsigned(stage), texture ? texture->getDeviceTexture() : nullptr);
}

void gfxRenderer::forgetDeviceStates()
{
    // Textures need separate flags because null is itself a valid cached value, meaning that
    // nothing is bound.
    m_textureKnown[0] = m_textureKnown[1] = false;
    m_cachedSrcBlend = m_cachedDstBlend = kUnknownBlend;
    m_lastVertexFormat = kUnknownVertexFormat;
}

void gfxRenderer::setBlendFunc(int source, int destination)
{
    if (!m_device)
        return;
    if (!m_cacheValid || source != m_cachedSrcBlend) {
        // The caller's number is cached, not the translated factor, so an out-of-range value that
        // fell back is also skipped when it repeats.
        m_cachedSrcBlend = source;
        m_device->setRenderState(RenderState::SrcBlend, uint32_t(toBlendFactor(source, BlendFactor::SrcAlpha)));
    }
    if (!m_cacheValid || destination != m_cachedDstBlend) {
        m_cachedDstBlend = destination;
        m_device->setRenderState(RenderState::DestBlend,
                                 uint32_t(toBlendFactor(destination, BlendFactor::InvSrcAlpha)));
    }
}

void gfxRenderer::setAlphaBlend(bool enable)
{
    if (!m_device || (m_cacheValid && enable == m_cachedAlphaBlend))
        return;
    m_cachedAlphaBlend = enable;
    m_device->setRenderState(RenderState::AlphaBlend, enable ? 1 : 0);
}

void gfxRenderer::setFilter(bool enable, int)
{
    if (!m_device)
        return;
    // Set on stage 0 at every call, without a cache; the stage argument is ignored.
    const Filter filter = enable ? Filter::Linear : Filter::Point;
    m_device->setStageState(0, StageState::MagFilter, uint32_t(filter));
    m_device->setStageState(0, StageState::MinFilter, uint32_t(filter));
}

bool gfxRenderer::isDrawnOneToOne(const sGfxQuad& q) const
{
    if (!q.texture)
        return false;
    const sGfxVertex* v = q.v;
    // Corners 0 and 1 must share the top edge, 2 and 3 the bottom, 0 and 2 the left, 1 and 3 the
    // right, in position and in texture coordinates alike. A rotated or sheared quad fails here.
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x || v[0].u != v[2].u ||
        v[1].u != v[3].u || v[0].v != v[1].v || v[2].v != v[3].v)
        return false;
    unsigned tw = 0, th = 0;
    gfxTextureSize(q.texture, tw, th);
    if (tw == 0 || th == 0)
        return false;
    // Uses the applied offset, since a newer one from setViewOffset has not reached the projection
    // yet. With offset 100 and scale 2, x = 150.5 lands on pixel 101, while 150.25 gives 100.5 and
    // fails the test below.
    const float x0 = (v[0].x - m_appliedX) * m_pixelScaleX, x1 = (v[1].x - m_appliedX) * m_pixelScaleX;
    const float y0 = (v[0].y - m_appliedY) * m_pixelScaleY, y1 = (v[2].y - m_appliedY) * m_pixelScaleY;
    auto whole = [](float p) { return std::abs(p - std::round(p)) < 1e-3f; };
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1))
        return false;
    // The texel span may be short of the pixel span by the half-texel inset
    // a sprite's rectangle keeps on each side (and a piece of a picture by
    // its share of it): the samples still step one texel a pixel.
    const float texelsX = (v[1].u - v[0].u) * float(tw), texelsY = (v[2].v - v[0].v) * float(th);
    const float pixelsX = x1 - x0, pixelsY = y1 - y0;
    // Turns away mirrored and empty quads, and all quads on a turned screen, where the pixel scale
    // is 0. Written as a negation so that NaN is refused too.
    if (!(pixelsX > 0 && pixelsY > 0 && texelsX > 0 && texelsY > 0))
        return false;
    // 64 pixels over 63 texels pass with a difference of 1; 64 over 62 fail, and so do 64 over 65.
    return pixelsX - texelsX >= -1e-3f && pixelsX - texelsX <= 1.0f && pixelsY - texelsY >= -1e-3f &&
           pixelsY - texelsY <= 1.0f;
}

// Only stored: getViewOffset reports it at once, but drawing moves when applyView next runs, as it
// does in beginFrame.
void gfxRenderer::setViewOffset(float x, float y)
{
    m_viewX = x;
    m_viewY = y;
}

void gfxRenderer::getViewOffset(float* x, float* y) const
{
    if (x)
        *x = m_viewX;
    if (y)
        *y = m_viewY;
}

void gfxRenderer::applyView()
{
    if (m_viewApplied && m_appliedZoom == m_zoom && m_appliedX == m_viewX && m_appliedY == m_viewY)
        return;
    m_viewApplied = true;
    m_appliedZoom = m_zoom;
    m_appliedX = m_viewX;
    m_appliedY = m_viewY;
    m_appliedWidth = s_screenWidth;
    m_appliedHeight = s_screenHeight;
    // The visible span shrinks as zoom grows: zoom 2 on a width of 960 shows 480 units. A zoom of
    // 0 would divide by zero, so the span then stays unscaled.
    const float k = m_zoom != 0.0f ? 1.0f / m_zoom : 1.0f;
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    m_pixelScaleX = m_pixelScaleY = m_zoom;
    if (graphics && graphics->getWidth() > 0 && graphics->getHeight() > 0) {
        // Together with the zoom this gives screen pixels per virtual unit, which isDrawnOneToOne
        // uses to find where corners land.
        m_pixelScaleX *= float(graphics->getScreenWidth()) / float(graphics->getWidth());
        m_pixelScaleY *= float(graphics->getScreenHeight()) / float(graphics->getHeight());
    }
    if (graphics && graphics->getOrientation())
        m_pixelScaleX = m_pixelScaleY = 0; // nothing is drawn upright 1:1
    if (graphics && graphics->getOrientation()) {
        // On a turned screen the axes trade places: the horizontal span comes from the view's y
        // and the screen height, the vertical one from x and the width.
        const Engine::Vector2 topLeft(m_viewY, m_viewX);
        const Engine::Vector2 bottomRight(m_viewY + float(s_screenHeight) * k, m_viewX + float(s_screenWidth) * k);
        setOrtho(&topLeft, &bottomRight);
    } else {
        const Engine::Vector2 topLeft(m_viewX, m_viewY);
        const Engine::Vector2 bottomRight(m_viewX + float(s_screenWidth) * k, m_viewY + float(s_screenHeight) * k);
        setOrtho(&topLeft, &bottomRight);
    }
}

void gfxRenderer::setOrtho(const Engine::Vector2* topLeft, const Engine::Vector2* bottomRight)
{
    // Quads already gathered were placed for the old projection, so they are drawn before it is
    // replaced. This happens even when the call then returns for want of a device or a corner.
    flush();
    if (m_foreignFlush)
        m_foreignFlush();
    if (!m_device || !topLeft || !bottomRight)
        return;
    // Bottom and top are passed so that y grows downward, as in screen coordinates.
    const Engine::Matrix4 m =
        Engine::orthoOffCenter(topLeft->x, bottomRight->x, bottomRight->y, topLeft->y, -8000.0f, 8000.0f);
    float values[16];
    // The matrix is flattened row by row: element (1, 2) goes to index 6.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            values[r * 4 + c] = m(r, c);
    m_device->setTransform(Transform::Projection, values);
}
