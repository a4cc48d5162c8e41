// The engine's own quad and mesh batcher.
//
// Rules and why they hold:
// - Quads of a frame are written into one vertex and one index array; runs of
//   quads with the same texture, flags, shader and constants share one draw
//   call. A mesh batch always closes the run before it, and the next quad
//   after a mesh batch always opens a new run, so no quad is ever counted into
//   a mesh batch.
// - Indices are 16-bit frame vertex numbers, so a frame holds at most
//   4 x kMaxSpriteReserve vertices. When the next quad would not fit, what
//   was collected is drawn at once and the arrays start again: the picture
//   keeps its order and nothing is written past the buffers.
// - Vertices are placed in back-buffer pixels (through the letterbox in
//   fullscreen) and drawn under an orthographic projection of the back
//   buffer; the device puts pixel centres half a pixel in, so whole-number
//   corners cover whole pixels.
// - States are handed to the device as wanted; the device drops unchanged
//   values, so repeated batches cost no state changes.
#include "cQuadBatcher.h"

#include "cFrameKeeper.h"

#include "cAnimation.h"
#include "cMesh.h"
#include "cTexture.h"
#include "cVertexShader.h"
#include "iConstants.h"
#include "iMesh.h"
#include "iResourceManager.h"
#include "iTime.h"
#include "log.h"

#include <algorithm>
#include <cstring>

namespace Engine {

using namespace platform;

namespace {

// Gives the transpose, so that the four constant registers filled in drawBatch each hold one
// column of the view-projection product. A vertex program can then form each output component as
// one dot product with the position.
Matrix4 transposed(const Matrix4& m)
{
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t(r, c) = m(c, r);
    return t;
}

// Mixes the four corner colours bilinearly, one 8-bit channel at a time. f moves from c0 to c1 and
// from c2 to c3, while d moves from the first pair to the second. For d and f between 0 and 1 the
// weights sum to 1, so four equal colours come out unchanged.
uint32_t lerpColor(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float d, float f)
{
    const float w0 = (1 - d) * (1 - f), w1 = (1 - d) * f, w2 = d * (1 - f), w3 = d * f;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float v = float((c0 >> shift) & 0xFF) * w0 + float((c1 >> shift) & 0xFF) * w1 +
                        float((c2 >> shift) & 0xFF) * w2 + float((c3 >> shift) & 0xFF) * w3;
        // The cast truncates, so adding 0.5 first rounds to the nearest step: a channel halfway
        // between 0 and 255 is 127.5 and becomes 128. The clamp keeps a stray float from spilling
        // into the next channel.
        const uint32_t b = uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
        out |= b << shift;
    }
    return out;
}

void copyColor(float* out, const DXColor& c)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Works on its own copy of the matrix and walks the elements from m00 as 16 consecutive floats, so
// it relies on Matrix4 storing them without gaps.
Matrix4 scaled(Matrix4 m, float s)
{
    float* e = &m.m00;
    for (int i = 0; i < 16; ++i)
        e[i] *= s;
    return m;
}

// Constants are compared by address and not by content, so two tables with equal values still
// split the run. A batch keeps just the pointer, which means the table must stay alive and
// unchanged until the batch is drawn.
bool sameRun(const sBatch& b, void* texture, uint32_t flags, const cShader* shader, const tShaderConstants* constants)
{
    return b.texture == texture && b.flags == flags && b.shader == shader && b.constants == constants;
}

} // namespace

// Forces the reserve into 1 to kMaxSpriteReserve and logs when it had to. The upper bound keeps
// the highest vertex number within a 16-bit index; the lower one lets at least one plain quad fit.
unsigned cQuadBatcher::clampSpriteReserve(unsigned quads)
{
    if (quads == 0) {
        log("(WW) Sprite reserve of 0 quads is not usable; using 1");
        return 1;
    }
    if (quads > kMaxSpriteReserve) {
        log("(WW) Sprite reserve of %u quads exceeds 16-bit indices; using %u", quads, kMaxSpriteReserve);
        return kMaxSpriteReserve;
    }
    return quads;
}

// The device is held by reference and must outlive the batcher. The buffers are created here,
// through setSpriteReserve.
cQuadBatcher::cQuadBatcher(iRenderDevice& device, const sBatcherSetup& setup, unsigned spriteReserve)
    : m_device(device), m_setup(setup)
{
    setSpriteReserve(spriteReserve);
}

cQuadBatcher::~cQuadBatcher()
{
    giveBackFrameTextures();
}

// Releases one reference for each entry, duplicates included, because drawQuadWithTexture takes
// one for each call. The list is swapped out first, so the member is already empty while the
// releases run and no path can be given back twice.
void cQuadBatcher::giveBackFrameTextures()
{
    std::vector<std::string> paths;
    paths.swap(m_frameTextures);
    if (iResourceManager* rm = iResourceManager::getInstance())
        for (const std::string& path : paths)
            rm->release(path);
}

void cQuadBatcher::setSpriteReserve(unsigned quads)
{
    // Pending quads were checked against the old capacity and may not fit a smaller one, so they
    // are drawn before the buffers are replaced. With nothing collected the flush is skipped, as
    // it would open and clear the scene for no gain.
    if (m_inFrame && (!m_vertices.empty() || m_batch.mesh || !m_batches.empty()))
        flushBatches();
    m_spriteReserve = clampSpriteReserve(quads);
    createBuffers();
}

// Only the device-side objects are replaced. Quads already collected live in the CPU arrays and
// are uploaded to the new buffers when they are drawn.
void cQuadBatcher::onDeviceReset()
{
    createBuffers();
    m_fontTexture.reset();
}

// Sizes both buffers from the reserve: 1000 quads give 4000 vertices and 6000 indices. The old
// buffers are let go first, so they don't take up memory while the new ones are made. The default
// pool is tried first and the managed pool second; if both fail the pointer stays null, which
// uploadGeometry checks for.
void cQuadBatcher::createBuffers()
{
    m_spriteIndexBuffer.reset();
    m_spriteVertexBuffer.reset();
    m_vertexCapacity = 4 * m_spriteReserve;
    m_indexCapacity = 6 * m_spriteReserve;
    m_spriteIndexBuffer = m_device.createIndexBuffer(m_indexCapacity, true, Pool::Default);
    if (!m_spriteIndexBuffer)
        m_spriteIndexBuffer = m_device.createIndexBuffer(m_indexCapacity, true, Pool::Managed);
    m_spriteVertexBuffer =
        m_device.createVertexBuffer(m_vertexCapacity * unsigned(sizeof(sSpriteVertex)), true, Pool::Default);
    if (!m_spriteVertexBuffer)
        m_spriteVertexBuffer =
            m_device.createVertexBuffer(m_vertexCapacity * unsigned(sizeof(sSpriteVertex)), true, Pool::Managed);
    // The arrays get the same room as the buffers, so filling them during a frame never
    // reallocates.
    m_vertices.reserve(m_vertexCapacity);
    m_indices.reserve(m_indexCapacity);
}

// Starts an empty frame. Pass true for sceneOpen when the caller has already cleared the target
// and begun the scene; openScene then does neither. With false, the clear waits until something is
// drawn or the frame ends.
void cQuadBatcher::beginFrame(bool sceneOpen)
{
    giveBackFrameTextures(); // of a frame begun and never drawn
    m_vertices.clear();
    m_indices.clear();
    m_batch = sBatch();
    m_batches.clear();
    m_inFrame = true;
    m_sceneOpen = sceneOpen;
    if (const iTime* time = iTime::getInstance()) {
        const double t = time->getTotalTime();
        // The shown rate is refreshed only after more than 0.2 seconds, which keeps the number
        // steady enough to read.
        if (t - m_fpsTime > 0.2) {
            m_fps = float(double(m_fpsFrames) / (t - m_fpsTime));
            m_fpsTime = t;
            m_fpsFrames = 0;
        } else {
            ++m_fpsFrames;
        }
    }
}

// Appends one quad to the frame's arrays and either extends the current run or opens a new one;
// nothing reaches the device here unless the buffers are full. Corners 0 and 1 form one edge, 2
// and 3 the opposite one. Calls outside a frame are ignored.
void cQuadBatcher::drawQuad(const sQuad& quad, const cTexture* texture, uint32_t flags)
{
    if (!m_inFrame)
        return;
    // Zero subdivisions count as one. A grid of n cells a side needs (n + 1)² vertices and 6n²
    // indices, so n = 4 takes 25 vertices and 96 indices.
    const unsigned n = std::max(quad.subdivisions, 1u);
    const size_t vertexCount = size_t(n + 1) * (n + 1), indexCount = size_t(6) * n * n;
    // A quad larger than the whole buffer is refused, since flushing could not make room for it.
    // With a reserve of 1, for instance, n = 2 needs 9 vertices where 4 fit. This test must
    // precede the flush below, which relies on an empty buffer being enough.
    if (vertexCount > m_vertexCapacity || indexCount > m_indexCapacity) {
        log("(WW) A quad of %u subdivisions does not fit the sprite buffers; not drawn", n);
        return;
    }
    if (m_vertices.size() + vertexCount > m_vertexCapacity || m_indices.size() + indexCount > m_indexCapacity)
        flushBatches();

    void* deviceTexture = texture ? texture->getDeviceTexture() : nullptr;
    const cShader* shader = quad.shader;
    // With no vertices and no mesh, the current batch is still unused, at the start of a frame or
    // after a flush. It is then filled in place, which avoids queuing an empty batch.
    if (!m_vertices.empty() || m_batch.mesh) {
        if (m_batch.mesh || !sameRun(m_batch, deviceTexture, flags, shader, quad.constants)) {
            // The finished run is queued and the new one starts where it ends. After three plain
            // quads from the start of the frame, the next run has baseVertex 12 and firstIndex 18.
            // Index values keep counting from the frame's first vertex, so baseVertex marks the
            // run's range and is not added to them.
            const sBatch old = m_batch;
            m_batches.push_back(old);
            m_batch = sBatch();
            m_batch.texture = deviceTexture;
            m_batch.flags = flags;
            m_batch.shader = shader;
            m_batch.constants = quad.constants;
            m_batch.firstIndex = unsigned(m_indices.size());
            m_batch.baseVertex = old.baseVertex + old.vertexCount;
        }
    } else {
        m_batch.texture = deviceTexture;
        m_batch.flags = flags;
        m_batch.shader = shader;
        m_batch.constants = quad.constants;
    }

    // Texture coordinates are multiplied by the texture's own scale; an untextured quad keeps a
    // scale of 1.
    float su = 1, sv = 1;
    if (texture) {
        su = texture->getUVScale()[0];
        sv = texture->getUVScale()[1];
    }
    const sQuadCorner* p = quad.corner;
    const unsigned first = unsigned(m_vertices.size());
    if (n == 1) {
        // The common quad: the expressions below with d and f at 0 or 1, so
        // the same floats come out; a corner's weight of 1 gives its colour.
        const float x1 = p[1].x - p[0].x, y1 = p[1].y - p[0].y, x2 = p[2].x - p[0].x, y2 = p[2].y - p[0].y;
        const float x3 = p[3].x - p[2].x - p[1].x + p[0].x, y3 = p[3].y - p[2].y - p[1].y + p[0].y;
        const float du = quad.u1 - quad.u0, dv = quad.v1 - quad.v0;
        const size_t at = m_vertices.size();
        m_vertices.resize(at + 4);
        sSpriteVertex* v = &m_vertices[at];
        v[0].x = p[0].x + x1 * 0.f + x2 * 0.f + x3 * 0.f * 0.f;
        v[0].y = p[0].y + y1 * 0.f + y2 * 0.f + y3 * 0.f * 0.f;
        v[1].x = p[0].x + x1 * 1.f + x2 * 0.f + x3 * 0.f * 1.f;
        v[1].y = p[0].y + y1 * 1.f + y2 * 0.f + y3 * 0.f * 1.f;
        v[2].x = p[0].x + x1 * 0.f + x2 * 1.f + x3 * 1.f * 0.f;
        v[2].y = p[0].y + y1 * 0.f + y2 * 1.f + y3 * 1.f * 0.f;
        v[3].x = p[0].x + x1 * 1.f + x2 * 1.f + x3 * 1.f * 1.f;
        v[3].y = p[0].y + y1 * 1.f + y2 * 1.f + y3 * 1.f * 1.f;
        for (int k = 0; k < 4; ++k) {
            // Moves the corner from layout coordinates to back-buffer pixels: with a scale of 1.5
            // and no offset, x = 100 lands on 150.
            if (m_setup.fullscreen) {
                v[k].x = v[k].x * m_setup.layout.letterboxScaleX + m_setup.layout.letterboxOffsetX;
                v[k].y = v[k].y * m_setup.layout.letterboxScaleY + m_setup.layout.letterboxOffsetY;
            }
            v[k].z = 0;
            // The low bit of k is f and the high bit is d, so corner 2 has f = 0 and d = 1 and
            // takes u0 and v1.
            const float f = float(k & 1), d = float(k >> 1);
            v[k].color = p[k].color;
            v[k].u = su * (quad.u0 + du * f);
            v[k].v = sv * (quad.v0 + dv * d);
        }
        const size_t i = m_indices.size();
        m_indices.resize(i + 6);
        uint16_t* out = &m_indices[i];
        // The triangles are 0-2-1 and 1-2-3, sharing the edge between corners 1 and 2. The grid
        // below yields the same order for n = 1, so both paths wind alike.
        out[0] = uint16_t(first);
        out[1] = out[4] = uint16_t(first + 2);
        out[2] = out[3] = uint16_t(first + 1);
        out[5] = uint16_t(first + 3);
        m_batch.vertexCount += 4;
        m_batch.primitiveCount += 2;
        return;
    }
    // Lays (n + 1) by (n + 1) vertices over the quad by bilinear interpolation. The d * f term
    // vanishes for a parallelogram; for other shapes it bends the grid, and more subdivisions
    // follow that bend more closely than two triangles can.
    for (unsigned r = 0; r <= n; ++r) {
        const float d = float(r) / float(n);
        for (unsigned c = 0; c <= n; ++c) {
            const float f = float(c) / float(n);
            sSpriteVertex v;
            v.x = p[0].x + (p[1].x - p[0].x) * f + (p[2].x - p[0].x) * d + (p[3].x - p[2].x - p[1].x + p[0].x) * d * f;
            v.y = p[0].y + (p[1].y - p[0].y) * f + (p[2].y - p[0].y) * d + (p[3].y - p[2].y - p[1].y + p[0].y) * d * f;
            if (m_setup.fullscreen) {
                v.x = v.x * m_setup.layout.letterboxScaleX + m_setup.layout.letterboxOffsetX;
                v.y = v.y * m_setup.layout.letterboxScaleY + m_setup.layout.letterboxOffsetY;
            }
            v.z = 0;
            v.color = lerpColor(p[0].color, p[1].color, p[2].color, p[3].color, d, f);
            v.u = su * (quad.u0 + (quad.u1 - quad.u0) * f);
            v.v = sv * (quad.v0 + (quad.v1 - quad.v0) * d);
            m_vertices.push_back(v);
        }
    }
    for (unsigned r = 0; r < n; ++r) {
        for (unsigned c = 0; c < n; ++c) {
            // a and b are neighbours in one row, e and g the vertices below them. With n = 2, the
            // first cell of the second row uses first + 3, + 4, + 6 and + 7. Neighbouring cells
            // share vertices, so no cracks open between them.
            const unsigned a = first + r * (n + 1) + c, b = a + 1, e = a + n + 1, g = e + 1;
            for (unsigned i : {a, e, b, b, e, g})
                m_indices.push_back(uint16_t(i));
        }
    }
    m_batch.vertexCount += unsigned(vertexCount);
    m_batch.primitiveCount += 2 * n * n;
}

// Draws with a texture fetched by path. The batch keeps only a raw device pointer, so the
// reference taken here must last until the frame is drawn. An empty path or a texture that can't
// be had gives an untextured quad.
void cQuadBatcher::drawQuadWithTexture(const sQuad& quad, const std::string& path, uint32_t flags)
{
    if (path.empty()) {
        drawQuad(quad, nullptr, flags);
        return;
    }
    iResourceManager* rm = iResourceManager::getInstance();
    cTexture* texture = rm ? rm->getTexture(path) : nullptr;
    drawQuad(quad, texture, flags);
    if (!rm || !texture)
        return;
    // Inside a frame the release is left to giveBackFrameTextures. Outside one, drawQuad has
    // queued nothing, so the reference goes back at once.
    if (m_inFrame)
        m_frameTextures.push_back(path);
    else
        rm->release(path);
}

// Queues a mesh between the quads to keep the drawing order. Only the record's address is stored
// and it is read at draw time, so the record must stay valid until the batch is flushed or the
// frame drawn.
void cQuadBatcher::beginCustomBatch(const sMeshRenderInfo* record, uint32_t flags)
{
    if (!m_inFrame)
        return;
    const sBatch old = m_batch;
    // The run before is queued even if it holds no quads; drawSpriteGeometry skips its draw call
    // when the primitive count is zero.
    m_batches.push_back(old);
    m_batch = sBatch();
    m_batch.baseVertex = old.baseVertex + old.vertexCount;
    m_batch.firstIndex = unsigned(m_indices.size());
    m_batch.flags = flags;
    m_batch.mesh = record;
}

void cQuadBatcher::addDebugText(const std::wstring& text)
{
    m_overlayText += text;
    m_overlayText += L"\n";
}

// Besides the device state, the stored flag makes drawBatch bind no texture for sprites, so their
// lines show in plain vertex colour.
void cQuadBatcher::setWireframe(bool wireframe)
{
    m_wireframe = wireframe;
    if (m_device.getRenderState(RenderState::Wireframe) != uint32_t(wireframe))
        m_device.setRenderState(RenderState::Wireframe, wireframe ? 1 : 0);
}

// Maps back-buffer pixels to the screen with the origin at the top left and y growing downwards. A
// size of 0 is raised to 1, because the projection divides by width and height. The deep z range
// leaves room for meshes; quads all lie at z = 0.
Matrix4 cQuadBatcher::projection() const
{
    return orthoOffCenter(0, float(std::max(m_setup.backBufferWidth, 1)), float(std::max(m_setup.backBufferHeight, 1)),
                          0, -8000, 8000);
}

// Clears and begins the scene once per frame; later calls return at once, so a flush in mid-frame
// does not wipe what is already drawn. Depth is cleared to 0 because meshes are tested with
// Greater, where the larger value wins.
void cQuadBatcher::openScene()
{
    if (m_sceneOpen)
        return;
    m_device.clear(clear::Target | clear::Depth | clear::Stencil,
                   m_setup.showTriangles ? 0xFF000000u : m_setup.backColor, 0, 0);
    m_device.beginScene();
    m_sceneOpen = true;
}

// Copies the arrays to the start of the device buffers and must run before drawBatches. The vertex
// lock is given a size in bytes, the index lock a number of indices.
void cQuadBatcher::uploadGeometry()
{
    if (!m_vertices.empty() && m_spriteVertexBuffer) {
        const unsigned bytes = unsigned(m_vertices.size() * sizeof(sSpriteVertex));
        if (void* dst = m_spriteVertexBuffer->lock(0, bytes)) {
            std::memcpy(dst, m_vertices.data(), bytes);
            m_spriteVertexBuffer->unlock();
        }
    }
    if (!m_indices.empty() && m_spriteIndexBuffer) {
        if (uint16_t* dst = m_spriteIndexBuffer->lock(0, unsigned(m_indices.size()))) {
            std::memcpy(dst, m_indices.data(), m_indices.size() * sizeof(uint16_t));
            m_spriteIndexBuffer->unlock();
        }
    }
}

// Draws what the frame collected so far and starts the arrays again; the open
// run continues in the new arrays with the same states.
void cQuadBatcher::flushBatches()
{
    openScene();
    uploadGeometry();
    // A copy is kept because the current batch is reset below, while its states are needed for the
    // quads still to come.
    const sBatch open = m_batch;
    if (m_batch.primitiveCount || m_batch.mesh)
        m_batches.push_back(m_batch);
    drawBatches();
    m_batches.clear();
    m_vertices.clear();
    m_indices.clear();
    m_batch = sBatch();
    // An open mesh has just been drawn in full, so it is not carried over; otherwise it would be
    // drawn a second time. A sprite run keeps its states but restarts with zero counts, matching
    // the emptied arrays.
    if (!open.mesh) {
        m_batch.texture = open.texture;
        m_batch.flags = open.flags;
        m_batch.shader = open.shader;
        m_batch.constants = open.constants;
    }
    ++m_flushes;
}

// Draws the frame and ends the scene. A caller that still has something to draw in the same scene
// uses drawFrame instead and ends the scene itself. A second call in the same frame does nothing.
void cQuadBatcher::endFrame()
{
    if (!m_inFrame)
        return;
    openScene();
    drawFrame();
    m_device.endScene();
}

// Draws the batches first, then the bars over anything that reaches past the picture, and the
// overlay last so that it stays on top. The scene is left open on the device, although the batcher
// forgets it.
void cQuadBatcher::drawFrame()
{
    if (!m_inFrame)
        return;
    openScene();
    uploadGeometry();
    if (m_batch.primitiveCount || m_batch.mesh)
        m_batches.push_back(m_batch);
    drawBatches();
    // A last batch with RENDER_STENCIL_TEST leaves the stencil test on, which would cut holes into
    // the bars and the overlay.
    if (m_device.getRenderState(RenderState::Stencil))
        m_device.setRenderState(RenderState::Stencil, 0);
    if (m_setup.fullscreen)
        drawLetterbox();
    drawOverlay();
    m_inFrame = false;
    m_sceneOpen = false;
    m_vertices.clear();
    m_indices.clear();
    // Only now are the textures no longer needed, as the batches refer to them by raw pointer
    // until they are drawn.
    giveBackFrameTextures();
}

// Linear wins when both linear and anisotropic are set, and point is used with neither. For
// sprites in fullscreen the flags choose just the minifying filter: magnifying is anisotropic, or
// point with RENDER_MULTIPLY_FS.
void cQuadBatcher::applyFilters(uint32_t flags, bool sprite)
{
    uint32_t filter = uint32_t(Filter::Point);
    if (flags & RENDER_LINEAR)
        filter = uint32_t(Filter::Linear);
    else if (flags & RENDER_ANISOTROPIC)
        filter = uint32_t(Filter::Anisotropic);
    m_device.setStageState(0, StageState::MinFilter, filter);
    uint32_t mag = filter;
    if (sprite && m_setup.fullscreen)
        mag = uint32_t((flags & RENDER_MULTIPLY_FS) ? Filter::Point : Filter::Anisotropic);
    m_device.setStageState(0, StageState::MagFilter, mag);
}

// Draws the queue in order under the batcher's own projection and then puts the caller's back. The
// sprite buffers are bound once for the whole list, which is why a mesh batch must bind them again
// when it is done.
void cQuadBatcher::drawBatches()
{
    if (m_batches.empty())
        return;
    float saved[16];
    m_device.getTransform(Transform::Projection, saved);
    const Matrix4 proj = projection();
    m_device.setTransform(Transform::Projection, &proj.m00);
    m_device.setIndices(m_spriteIndexBuffer.get(), 0);
    m_device.setStreamSource(m_spriteVertexBuffer.get(), unsigned(sizeof(sSpriteVertex)));
    for (const sBatch& batch : m_batches)
        drawBatch(batch);
    m_device.setTransform(Transform::Projection, saved);
}

void cQuadBatcher::drawSpriteGeometry(const sBatch& batch)
{
    if (!batch.primitiveCount)
        return;
    m_device.drawIndexedPrimitive(Primitive::TriangleList, batch.baseVertex, batch.vertexCount, batch.firstIndex,
                                  batch.primitiveCount);
    m_triangles += batch.primitiveCount;
}

// Draws one mesh with its own buffers, texture and layout, and leaves them bound; drawBatch
// restores the sprite state afterwards. full is false for the stencil pass, which sets no
// material.
void cQuadBatcher::drawMeshGeometry(const sMeshRenderInfo& info, bool full)
{
    iMesh* mesh = info.mesh;
    if (!mesh)
        return;
    cTexture* texture = info.texture;
    m_device.setTexture(0, texture ? texture->getDeviceTexture() : nullptr);
    m_device.setIndices(mesh->getIndexBuffer(), 0);
    m_device.setStreamSource(mesh->getVertexBuffer(), mesh->getVertexSize());
    m_device.setVertexLayout(meshVertexLayout(mesh->getVertexFormat()));
    if (full) {
        Material material;
        copyColor(material.diffuse, info.color);
        copyColor(material.ambient, info.ambient);
        copyColor(material.specular, info.specular);
        copyColor(material.emissive, info.emissive);
        material.power = info.power;
        m_device.setMaterial(material);
    }
    const Matrix4 world = info.world * m_setup.screenMatrix;
    cAnimation* animation = info.animation;
    if (animation) {
        m_device.setRenderState(RenderState::VertexBlend, 3);
        animation->setTime(info.animationTime, mesh->getBoneMatrices());
        // Tracks beyond the number of world matrices are left out.
        const size_t tracks = std::min<size_t>(animation->getTracks().size(), kWorldMatrixCount);
        for (size_t i = 0; i < tracks; ++i) {
            Matrix4 bone = animation->getCurrentFrame(i);
            // The blend is made element by element: a factor of 0.25 gives three quarters of the
            // current frame and one quarter of blendFrom. Tracks past the end of blendFrom use the
            // current frame alone.
            const float b = full ? info.blendFactor : 0.0f;
            if (b > 0 && i < info.blendFrom.size())
                bone = scaled(bone, 1 - b) + scaled(info.blendFrom[i], b);
            // The bone transform acts first and the mesh's world and screen transform after it.
            const Matrix4 m = bone * world;
            m_device.setWorldMatrix(unsigned(i), &m.m00);
        }
    } else {
        m_device.setTransform(Transform::World, &world.m00);
    }
    m_device.drawIndexedPrimitive(Primitive::TriangleList, 0, mesh->getVertexCount(), 0, mesh->getTriangleCount());
    // Vertex blending is switched off again so that later quads and rigid meshes use the single
    // world matrix.
    if (animation)
        m_device.setRenderState(RenderState::VertexBlend, 0);
    m_triangles += mesh->getTriangleCount();
}

// Draws one batch: an optional pass that marks the stencil, then the states for stencil test and
// blending, then the mesh or the sprite run. A batch with RENDER_STENCIL_WRITE therefore submits
// its geometry twice, first as a mask and then as picture.
void cQuadBatcher::drawBatch(const sBatch& batch)
{
    iRenderDevice& d = m_device;
    const uint32_t flags = batch.flags;
    d.setTexture(0, m_wireframe ? nullptr : static_cast<iTexture*>(batch.texture));

    // Meshes need culling and depth, while quads rely on drawing order alone and may face either
    // way.
    auto meshStates = [&](bool on) {
        d.setRenderState(RenderState::Cull, uint32_t(on ? CullMode::CounterClockwise : CullMode::None));
        d.setRenderState(RenderState::DepthTest, on ? 1 : 0);
        d.setRenderState(RenderState::DepthWrite, on ? 1 : 0);
        if (on)
            d.setRenderState(RenderState::DepthFunc, uint32_t(CompareFunc::Greater));
    };
    // Undoes what a mesh changed, since the next batch assumes sprite buffers, layout and world
    // transform are in place. The texture is not restored because each batch binds its own at the
    // start.
    auto restoreSprite = [&]() {
        d.setIndices(m_spriteIndexBuffer.get(), 0);
        d.setStreamSource(m_spriteVertexBuffer.get(), unsigned(sizeof(sSpriteVertex)));
        d.setStageState(0, StageState::MagFilter, uint32_t(Filter::Point));
        d.setMaterial(m_setup.material);
        d.setTransform(Transform::World, &m_setup.view.m00);
        d.setRenderState(RenderState::Lighting, 0);
        meshStates(false);
        d.setVertexLayout(vertex::kSprite);
    };

    // Replace writes the reference value 1 wherever a pixel passes, the value RENDER_STENCIL_TEST
    // looks for. With blending on, the Zero and One factors leave the colours on screen as they
    // were.
    if (flags & RENDER_STENCIL_WRITE) {
        d.setRenderState(RenderState::Stencil, 1);
        d.setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Always));
        d.setRenderState(RenderState::StencilRef, 1);
        d.setRenderState(RenderState::StencilMask, 0xFFFFFFFFu);
        d.setRenderState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
        d.setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Replace));
        d.setRenderState(RenderState::StencilFail, uint32_t(StencilOp::Keep));
        d.setRenderState(RenderState::StencilDepthFail, uint32_t(StencilOp::Keep));
        d.setRenderState(RenderState::AlphaRef, 136);
        d.setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::Zero));
        d.setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::One));
        if (batch.mesh) {
            if (batch.mesh->mesh) {
                meshStates(true);
                drawMeshGeometry(*batch.mesh, false);
                restoreSprite();
            }
        } else {
            d.setVertexLayout(vertex::kSprite);
            drawSpriteGeometry(batch);
        }
        d.setRenderState(RenderState::AlphaRef, 0);
        d.setRenderState(RenderState::Stencil, 0);
    }
    // Draws only where the stencil holds 1. Keep leaves the mask untouched, so several batches in
    // a row can use it.
    if (flags & RENDER_STENCIL_TEST) {
        d.setRenderState(RenderState::Stencil, 1);
        d.setRenderState(RenderState::StencilRef, 1);
        d.setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Equal));
        d.setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Keep));
    } else if (!(flags & RENDER_STENCIL_WRITE)) {
        d.setRenderState(RenderState::Stencil, 0);
        d.setRenderState(RenderState::AlphaRef, (flags & RENDER_ALPHA_REF_160) ? 160 : 0);
    }

    // Multiply gives source x destination + destination x source alpha. A destination of 0.8 under
    // a source of 0.5 becomes 0.4 with alpha 0 and 0.8 with alpha 0.5.
    if (flags & (RENDER_MULTIPLY | RENDER_MULTIPLY_FS)) {
        d.setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::DestColor));
        d.setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::SrcAlpha));
    } else {
        d.setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
        d.setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
    }
    const uint32_t blend = (flags & RENDER_OPAQUE) ? 0 : 1;
    d.setRenderState(RenderState::AlphaBlend, blend);
    d.setRenderState(RenderState::AlphaTest, blend);

    if (batch.mesh) {
        const sMeshRenderInfo& info = *batch.mesh;
        if (!info.mesh)
            return;
        meshStates(true);
        // A negative light table or one past the end of the list means the mesh is drawn unlit,
        // which keeps the index below in range.
        const bool lit = info.lightingEnable && info.lightTable >= 0 &&
                         size_t(info.lightTable) < m_setup.lightConfigs.size();
        if (lit) {
            const sLightConfig& config = m_setup.lightConfigs[size_t(info.lightTable)];
            d.setRenderState(RenderState::Ambient, config.ambient.toARGB());
            d.setRenderState(RenderState::Lighting, 1);
            for (size_t i = 0; i < config.lights.size(); ++i) {
                d.setLight(unsigned(i), config.lights[i]);
                d.enableLight(unsigned(i), true);
            }
        } else {
            d.setRenderState(RenderState::Lighting, 0);
        }
        applyFilters(flags, false);
        drawMeshGeometry(info, true);
        // The lights switched on for this mesh are switched off again, or a later mesh with fewer
        // lights would still be lit by them.
        if (lit) {
            const sLightConfig& config = m_setup.lightConfigs[size_t(info.lightTable)];
            for (size_t i = 0; i < config.lights.size(); ++i)
                d.enableLight(unsigned(i), false);
        }
        restoreSprite();
        return;
    }

    applyFilters(flags, true);
    const uint32_t address = uint32_t((flags & RENDER_MIRROR) ? Address::Mirror : Address::Clamp);
    d.setStageState(0, StageState::AddressU, address);
    d.setStageState(0, StageState::AddressV, address);
    iVertexProgram* program = batch.shader ? programFor(batch.shader) : nullptr;
    d.setVertexLayout(vertex::kSprite);
    // The program replaces the fixed transform, so it needs view x projection as constants. Both
    // are read back from the device, where drawBatches has set the projection. The batch's
    // constants follow, so an entry starting below register 4 overwrites part of the matrix.
    if (program) {
        float view[16];
        d.getTransform(Transform::View, view);
        float proj[16];
        d.getTransform(Transform::Projection, proj);
        Matrix4 v, p;
        std::memcpy(&v.m00, view, sizeof view);
        std::memcpy(&p.m00, proj, sizeof proj);
        const Matrix4 viewProjectionT = transposed(v * p);
        setVertexShaderConstants(0, &viewProjectionT.m00, 4);
        if (batch.constants)
            for (const sShaderConstant& c : *batch.constants)
                if (c.data)
                    setVertexShaderConstants(c.firstRegister, c.data, c.registerCount);
        // The program is bound on the context, past the device: a frame
        // keeper must draw what it holds now and the rest straight through.
        if (auto* keeper = dynamic_cast<cFrameKeeper*>(&d))
            keeper->drawDirectly();
        program->bind();
        drawSpriteGeometry(batch);
        // Unbound at once, so that batches without a program go back to the ordinary transform.
        program->unbind();
        return;
    }
    drawSpriteGeometry(batch);
}

// Finds the program for a shader: first by its handle, then among those already built from the
// same code, and at last by building it. Null means the batch is drawn without a program.
iVertexProgram* cQuadBatcher::programFor(const cShader* shader)
{
    if (shader->getHandle() && m_setup.programOfHandle)
        if (iVertexProgram* program = m_setup.programOfHandle(shader->getHandle()))
            return program;
    const sShaderCode* code = shader->getCode();
    if (!code || !code->m_bytes || !code->m_size)
        return nullptr;
    const uint8_t* bytes = code->m_bytes.get();
    // Keyed by the code itself: a freed shader's address may come back for
    // another one.
    for (sProgram& p : m_programs)
        if (p.code.size() == code->m_size && std::memcmp(p.code.data(), bytes, code->m_size) == 0)
            return p.program.get();
    sProgram entry;
    entry.code.assign(bytes, bytes + code->m_size);
    std::string error;
    entry.program = createVertexProgram(bytes, code->m_size, &error);
    if (!entry.program)
        log("(WW) Vertex shader '%s' is not usable: %s", shader->getName().c_str(), error.c_str());
    // A failed build is stored too, with a null program, so the same code is neither built nor
    // reported again for each batch.
    m_programs.push_back(std::move(entry));
    return m_programs.back().program.get();
}

// Covers the margins with two black bars, left and right if there is a horizontal offset,
// otherwise top and bottom. A picture 1440 wide at offset 240 gets bars from 0 to 240 and from
// 1680 to 1920. With both offsets 0 the bars have no height and cover nothing.
void cQuadBatcher::drawLetterbox()
{
    const sScreenLayout& l = m_setup.layout;
    const float W = float(m_setup.backBufferWidth), H = float(m_setup.backBufferHeight);
    float bars[2][4];
    if (l.letterboxOffsetX > 0) {
        const float right = float(l.letterboxWidth) + l.letterboxOffsetX;
        bars[0][0] = 0, bars[0][1] = 0, bars[0][2] = l.letterboxOffsetX, bars[0][3] = H;
        bars[1][0] = right, bars[1][1] = 0, bars[1][2] = right + l.letterboxOffsetX, bars[1][3] = H;
    } else {
        const float bottom = float(l.letterboxHeight) + l.letterboxOffsetY;
        bars[0][0] = 0, bars[0][1] = 0, bars[0][2] = W, bars[0][3] = l.letterboxOffsetY;
        bars[1][0] = 0, bars[1][1] = bottom, bars[1][2] = W, bars[1][3] = bottom + l.letterboxOffsetY;
    }
    sSpriteVertex v[12];
    for (int b = 0; b < 2; ++b) {
        const float x0 = bars[b][0], y0 = bars[b][1], x1 = bars[b][2], y1 = bars[b][3];
        const float pts[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 6; ++i) {
            v[b * 6 + i].x = pts[i][0];
            v[b * 6 + i].y = pts[i][1];
            // Full alpha makes the bars solid black whether or not the last batch left blending
            // on.
            v[b * 6 + i].color = 0xFF000000u;
        }
    }
    float saved[16];
    m_device.getTransform(Transform::Projection, saved);
    const Matrix4 proj = projection();
    m_device.setTransform(Transform::Projection, &proj.m00);
    m_device.setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
    m_device.setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
    m_device.setVertexLayout(vertex::kSprite);
    m_device.setTexture(0, nullptr);
    m_device.drawPrimitiveUP(Primitive::TriangleList, 4, v, unsigned(sizeof(sSpriteVertex)));
    m_device.setTransform(Transform::Projection, saved);
}

// Takes a snapshot of the graphics settings; later changes there do not reach the batcher until a
// new setup is made. The program lookup keeps a pointer to graphics, which must therefore outlive
// the setup and its copies.
sBatcherSetup makeBatcherSetup(const cGraphics& graphics)
{
    sBatcherSetup s;
    s.layout = graphics.getLayout();
    // The device already places the back buffer in the window: the batcher
    // scales into it from its top-left, with no bars of its own to draw.
    s.fullscreen = graphics.isFullscreen() || s.layout.scale != 1;
    s.layout.letterboxOffsetX = s.layout.letterboxOffsetY = 0;
    if (const iRenderDevice* device = graphics.getDevice()) {
        s.backBufferWidth = device->getBackBufferWidth();
        s.backBufferHeight = device->getBackBufferHeight();
    } else {
        s.backBufferWidth = graphics.getScreenWidth();
        s.backBufferHeight = graphics.getScreenHeight();
    }
    // Turns the picture size back into layout units: 1200 pixels at a scale of 1.25 give 960.
    // Adding 0.5 rounds to the nearest whole number, and testing the scales first avoids a
    // division by zero.
    if (s.fullscreen && s.layout.letterboxScaleX > 0 && s.layout.letterboxScaleY > 0) {
        s.overlayWidth = int(float(s.layout.letterboxWidth) / s.layout.letterboxScaleX + 0.5f);
        s.overlayHeight = int(float(s.layout.letterboxHeight) / s.layout.letterboxScaleY + 0.5f);
    } else {
        s.overlayWidth = graphics.getWidth();
        s.overlayHeight = graphics.getHeight();
    }
    s.screenMatrix = *graphics.getScreenMatrix();
    s.view = *graphics.getViewMatrix();
    s.lightConfigs = graphics.getLightConfigs();
    const cGraphics* owner = &graphics;
    s.programOfHandle = [owner](uint32_t handle) { return owner->getVertexProgram(handle); };
    // The colours change only when the constant is found; otherwise the setup keeps the values it
    // started with.
    if (iConstants* c = iConstants::getInstance()) {
        DXColor colour;
        if (c->getColor("graphics", "sys_font_color", colour))
            s.sysFontColor = colour.toARGB();
        if (c->getColor("graphics", "back_color", colour))
            s.backColor = colour.toARGB();
        c->getBool("graphics", "show_triangles", s.showTriangles, s.showTriangles);
        c->getBool("graphics", "show_fps", s.showFps, s.showFps);
        c->getBool("graphics", "show_cursor_pos", s.showCursorPos, s.showCursorPos);
    }
    return s;
}

} // namespace Engine
