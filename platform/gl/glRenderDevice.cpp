// The render device over OpenGL 2.1 fixed function, created on an SDL window.
//
// Rules this file keeps:
// - Every render state goes to the driver only when it differs from the value
//   the device last set; texture-stage and sampler states are settled lazily
//   at the next draw, again only where they changed.
// - The caller's matrices follow the row-vector convention; their 16 floats
//   read column-major are exactly OpenGL's matrices, so only the depth range of
//   the projection (0..1 here, -1..1 in OpenGL) needs converting.
// - Back-buffer rows count from the top; OpenGL's from the bottom. Scissor
//   and read-back convert, the projection does not need to (both map +y of
//   clip space to the top of the picture).
// - Vertex and index buffers live in system memory and are drawn as client
//   arrays: nothing is ever lost, and skinning is done on the CPU.
// - Per-pixel work is what a software renderer pays for, so the device does
//   none that cannot change a pixel: a whole-buffer depth or stencil clear
//   waits until a draw tests against that buffer (a 2D frame never does);
//   the alpha test is left off where blending already leaves the target
//   unchanged for the pixels it would discard; a stage that modulates
//   texture by previous uses the plain modulate mode instead of combine; and
//   a draw whose triangles each carry one colour is shaded flat, which gives
//   the same pixels without interpolating the colour at every one.
#include "platform/renderDevice.h"

#include "drawCoverage.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

// Turns the calls of a fixed-function device interface into OpenGL work on one SDL window.
// prepareGLAttributes belongs before the window is made; createGLDevice then makes the context,
// and init brings OpenGL and the device's own record of its state to the same values. Many setters
// just store what they are given. The four public draw calls check their input and meet in the
// private draw, which settles lights, matrices, stages, alpha test and waiting clears before it
// issues the geometry. clear may leave its work to such a draw, and present blackens the window's
// border and swaps.
void prepareGLAttributes()
{
    // SDL reads these attributes when it creates the window and the context, so setting them later
    // has no effect on either. They are requests and the driver may grant something else, which is
    // why init asks again for the stencil size it really got.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

namespace {

using ActiveTextureFn = void (*)(GLenum);

class cGLDevice;

// Shared between the device and what it hands out, so that an object deleted
// after the device frees nothing in a context that no longer exists.
struct sDeviceLink {
    cGLDevice* device = nullptr;
};

void checkGL(const char* what)
{
#ifndef NDEBUG
    // OpenGL can hold several error flags at once and glGetError returns one per call, so the loop
    // drains them. An error left behind would be reported after the next, unrelated operation.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        std::fprintf(stderr, "(EE) OpenGL error 0x%04X after %s\n", unsigned(e), what);
#else
    (void)what;
#endif
}

// The three arguments glTexImage2D needs for one pixel format: how the driver stores it, then the
// channel order and packing of the pixels in system memory. Creating, uploading and reading back
// share them, so a texture read with lock comes back in the layout it was given in.
struct sGLFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

sGLFormat glFormatOf(PixelFormat f)
{
    switch (f) {
    case PixelFormat::R5G6B5: return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    // The REV types put the first channel named in the lowest bits, so BGRA with 4_4_4_4_REV has
    // blue at the bottom and alpha at the top: 0xF00F is opaque blue. The 1_5_5_5 case works the
    // same way, with 0x801F as opaque blue.
    case PixelFormat::A4R4G4B4: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case PixelFormat::A1R5G5B5: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    }
}

// A texture whose pixels live in OpenGL; system memory holds a copy only between lock and unlock.
// The object owns its OpenGL name and reaches the device through the link, so it may outlive the
// device, after which lock returns null and the destructor makes no OpenGL call.
class cGLTexture final : public iTexture {
public:
    cGLTexture(std::shared_ptr<sDeviceLink> link, GLuint id, unsigned w, unsigned h, PixelFormat f)
        : m_link(std::move(link)), m_id(id), m_width(w), m_height(h), m_format(f)
    {
    }
    ~cGLTexture() override;
    cGLTexture(const cGLTexture&) = delete;
    cGLTexture& operator=(const cGLTexture&) = delete;

    unsigned getWidth() const override { return m_width; }
    unsigned getHeight() const override { return m_height; }
    PixelFormat getFormat() const override { return m_format; }
    uint8_t* lock(unsigned& pitch, bool readOnly) override;
    void unlock() override;

    GLuint id() const { return m_id; }
    // Sampler values last given to OpenGL (per texture object there).
    uint32_t m_sampler[4] = {~0u, ~0u, ~0u, ~0u};

private:
    std::shared_ptr<sDeviceLink> m_link;
    GLuint m_id;
    unsigned m_width, m_height;
    PixelFormat m_format;
    // Tightly packed rows, filled by lock and released by unlock, so a pointer returned by lock is
    // dead after unlock.
    std::vector<uint8_t> m_pixels;
    bool m_locked = false;
    bool m_readOnly = false;
};

class cMemVertexBuffer final : public iVertexBuffer {
public:
    explicit cMemVertexBuffer(unsigned bytes) : m_data(bytes) {}
    unsigned getSize() const override { return unsigned(m_data.size()); }
    void* lock(unsigned offset, unsigned size) override
    {
        // The offset is compared first so that the subtraction cannot wrap below zero. In a buffer
        // of 100 bytes, offset 60 with size 40 is accepted and size 41 is refused. A second lock
        // before unlock also gets null.
        if (m_locked || offset > m_data.size() || size > m_data.size() - offset)
            return nullptr;
        m_locked = true;
        return m_data.data() + offset;
    }
    void unlock() override { m_locked = false; }
    const uint8_t* data() const { return m_data.data(); }

private:
    std::vector<uint8_t> m_data;
    bool m_locked = false;
};

class cMemIndexBuffer final : public iIndexBuffer {
public:
    explicit cMemIndexBuffer(unsigned count) : m_data(count) {}
    unsigned getCount() const override { return unsigned(m_data.size()); }
    uint16_t* lock(unsigned first, unsigned count) override
    {
        // The same test as for vertex buffers, but counted in 16-bit indices and not in bytes.
        if (m_locked || first > m_data.size() || count > m_data.size() - first)
            return nullptr;
        m_locked = true;
        return m_data.data() + first;
    }
    void unlock() override { m_locked = false; }
    const uint16_t* data() const { return m_data.data(); }

private:
    std::vector<uint16_t> m_data;
    bool m_locked = false;
};

GLenum glCompare(uint32_t v)
{
    // The state's number is the position in this table, so the order has to match the numbering of
    // CompareFunc. A value past the end falls back to a comparison that passes.
    static const GLenum t[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v < 8 ? t[v] : GL_ALWAYS;
}

GLenum glBlend(uint32_t v)
{
    // Indexed by the number of the BlendFactor, as in glCompare; the eleven entries cover 0 to 10,
    // and anything above becomes GL_ONE.
    static const GLenum t[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                               GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return v < 11 ? t[v] : GL_ONE;
}

GLenum glStencilOpOf(uint32_t v)
{
    static const GLenum t[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return v < 8 ? t[v] : GL_KEEP;
}

GLenum glPrimitive(Primitive p)
{
    switch (p) {
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

unsigned indexCount(Primitive p, unsigned primitives)
{
    // Zero needs its own answer because the strip formula would give 2. Two triangles take 6
    // vertices as a list but 4 as a strip or fan, since each triangle after the first adds one
    // vertex.
    if (primitives == 0)
        return 0;
    return p == Primitive::TriangleList ? primitives * 3 : primitives + 2;
}

// a x b in the row-vector convention (a applied first).
void multiply(float* out, const float* a, const float* b)
{
    // The product is built in a local array and copied at the end, so out may be the same matrix
    // as a or b.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

void identity(float* m)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1;
}

void unpackColor(uint32_t argb, float* out)
{
    // Reorders the packed A, R, G, B into the R, G, B, A floats OpenGL takes. 0x80FF0000 becomes
    // 1, 0, 0 and about 0.502.
    out[0] = float((argb >> 16) & 0xFF) / 255.f;
    out[1] = float((argb >> 8) & 0xFF) / 255.f;
    out[2] = float(argb & 0xFF) / 255.f;
    out[3] = float(argb >> 24) / 255.f;
}

struct sLayoutOffsets {
    int position = 0, blend = -1, normal = -1, color = -1, tex = -1;
};

// Finds where each part of a vertex starts by adding up the sizes of the parts before it, in the
// fixed order position, blend, normal, colour, texture coordinates. A part the layout lacks keeps
// -1, which the draw code tests with >= 0. With blend, normal, colour and texture after a 12-byte
// position, the offsets are 12, 28, 40 and 44.
sLayoutOffsets offsetsOf(uint32_t layout)
{
    sLayoutOffsets o;
    int at = (layout & vertex::PositionRHW) ? 16 : 12;
    if (layout & vertex::Blend3Indexed) {
        // The blend part is three float weights followed by four one-byte matrix indices, 16 bytes
        // in all; skin reads it in that form.
        o.blend = at;
        at += 16;
    }
    if (layout & vertex::Normal) {
        o.normal = at;
        at += 12;
    }
    if (layout & vertex::Color) {
        o.color = at;
        at += 4;
    }
    if (layout & vertex::Tex1)
        o.tex = at;
    return o;
}

// What the vertex colours of a draw allow. Interpolating a value that is the
// same at the three corners of a triangle gives that value at every pixel,
// so a draw whose triangles each carry one colour is shaded flat: the same
// pixels, without interpolating the colour at every one. Texture times
// opaque white is the texture, so a draw all in opaque white takes the
// texture as it is.
enum class VertexColours { Varying, OnePerTriangle, White };

// `colors` points at the first vertex's colour; the vertices used are
// [first, first + used) for plain arrays, the indices name them otherwise.
VertexColours vertexColoursOf(Primitive type, const uint8_t* colors, unsigned stride, unsigned first, unsigned used,
                              const uint16_t* indices, unsigned indexCountValue)
{
    // The colour is copied out with memcpy because vertex data comes as plain bytes, with no
    // promise that a colour is aligned for a 32-bit read.
    auto colorOf = [colors, stride](unsigned v) {
        uint32_t c;
        std::memcpy(&c, colors + size_t(v) * stride, sizeof c);
        return c;
    };
    // ANDing keeps this at 0xFFFFFFFF only while each colour is opaque white; a single cleared bit
    // in one of them is enough to rule out White.
    uint32_t all = ~0u; // the AND of every colour seen
    if (type != Primitive::TriangleList) {
        // Strips and fans share corners between triangles: all alike or none.
        const unsigned count = indices ? indexCountValue : used;
        // The first colour is read without a test, so at least one vertex or index must exist. The
        // draw calls see to that by returning early on a count of zero.
        const uint32_t c = colorOf(indices ? indices[0] : first);
        for (unsigned i = 1; i < count; ++i)
            if (colorOf(indices ? indices[i] : first + i) != c)
                return VertexColours::Varying;
        all = c;
    } else if (indices) {
        // Looks at whole triples only, as OpenGL draws only whole triangles of a list. Two
        // triangles, one red and one blue, still come out as OnePerTriangle; one red corner in a
        // blue triangle ends the search with Varying.
        for (unsigned i = 0; i + 2 < indexCountValue; i += 3) {
            const uint32_t c = colorOf(indices[i]);
            if (colorOf(indices[i + 1]) != c || colorOf(indices[i + 2]) != c)
                return VertexColours::Varying;
            all &= c;
        }
    } else {
        for (unsigned v = first; v + 2 < first + used; v += 3) {
            const uint32_t c = colorOf(v);
            if (colorOf(v + 1) != c || colorOf(v + 2) != c)
                return VertexColours::Varying;
            all &= c;
        }
    }
    return all == ~0u ? VertexColours::White : VertexColours::OnePerTriangle;
}

constexpr unsigned kLightCount = 8;
constexpr unsigned kRS = unsigned(RenderState::Count);
constexpr unsigned kSS = unsigned(StageState::Count);

// What a texture unit was last set to in OpenGL.
struct sUnitGL {
    bool enabled = false;
    // 0 is OpenGL's own "no texture". The value ~0u, set by forgetTexture, matches no name the
    // device binds and so forces a fresh bind at the next draw.
    GLuint bound = 0;
    GLint envMode = 0; // GL_MODULATE, GL_REPLACE or GL_COMBINE once set
    uint32_t colorOp = ~0u, alphaOp = ~0u;
    uint32_t envColor = ~0u;
};

class cGLDevice final : public iRenderDevice {
public:
    cGLDevice(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context)
    {
        m_link = std::make_shared<sDeviceLink>();
        m_link->device = this;
    }
    ~cGLDevice() override
    {
        // Cleared before the context goes, so that textures destroyed later see no device and
        // leave OpenGL alone. The white texture belongs to the device itself and must be deleted
        // while the context still exists.
        m_link->device = nullptr;
        if (m_white)
            glDeleteTextures(1, &m_white);
        SDL_GL_DeleteContext(m_context);
    }
    cGLDevice(const cGLDevice&) = delete;
    cGLDevice& operator=(const cGLDevice&) = delete;

    bool init(const PresentParams& params, std::string* error);

    std::unique_ptr<iTexture> createTexture(unsigned w, unsigned h, PixelFormat f, Pool) override
    {
        // The pixels start as zero bytes, because glTexImage2D without data would leave them
        // undefined and a later lock would read that back.
        std::vector<uint8_t> zero(size_t(w) * h * bytesPerPixel(f));
        return makeTexture(w, h, f, zero.data());
    }
    std::unique_ptr<iTexture> createTexture(unsigned w, unsigned h, PixelFormat f, const void* pixels) override
    {
        return makeTexture(w, h, f, pixels);
    }
    std::unique_ptr<iVertexBuffer> createVertexBuffer(unsigned bytes, bool, Pool) override
    {
        return std::make_unique<cMemVertexBuffer>(bytes);
    }
    std::unique_ptr<iIndexBuffer> createIndexBuffer(unsigned count, bool, Pool) override
    {
        return std::make_unique<cMemIndexBuffer>(count);
    }

    void setRenderState(RenderState s, uint32_t v) override
    {
        unsigned i = unsigned(s);
        // Skipping an equal value is sound only because init sent each default to OpenGL first;
        // from then on m_rs and the driver agree. Code that changes OpenGL behind this method has
        // to put the state back through applyRenderState.
        if (i >= kRS || m_rs[i] == v)
            return;
        m_rs[i] = v;
        applyRenderState(s);
    }
    uint32_t getRenderState(RenderState s) const override { return unsigned(s) < kRS ? m_rs[unsigned(s)] : 0; }
    void setStageState(unsigned stage, StageState s, uint32_t v) override
    {
        if (stage >= kStageCount || unsigned(s) >= kSS || m_ss[stage][unsigned(s)] == v)
            return;
        // Only recorded here. applyStages compares it with what the texture unit or the texture
        // last received, so switching a state back and forth between two draws costs no OpenGL
        // call.
        m_ss[stage][unsigned(s)] = v;
    }
    uint32_t getStageState(unsigned stage, StageState s) const override
    {
        return stage < kStageCount && unsigned(s) < kSS ? m_ss[stage][unsigned(s)] : 0;
    }
    void setTexture(unsigned stage, iTexture* texture) override
    {
        if (stage < kStageCount && m_tex[stage] != texture) {
            m_tex[stage] = static_cast<cGLTexture*>(texture);
            ++m_stats.textureChanges;
        }
    }
    iTexture* getTexture(unsigned stage) const override { return stage < kStageCount ? m_tex[stage] : nullptr; }

    void setTransform(Transform which, const float m[16]) override
    {
        switch (which) {
        case Transform::World: std::memcpy(m_world[0], m, sizeof m_world[0]); break;
        case Transform::View:
            std::memcpy(m_view, m, sizeof m_view);
            // OpenGL transforms a light's position and direction by the modelview matrix at the
            // moment they are given and keeps the result in eye space. A new view therefore makes
            // the stored lights stale, and they have to be sent again.
            m_lightsDirty = true;
            break;
        case Transform::Projection: std::memcpy(m_proj, m, sizeof m_proj); break;
        }
        m_matricesDirty = true;
    }
    void getTransform(Transform which, float m[16]) const override
    {
        const float* src = which == Transform::World ? m_world[0] : which == Transform::View ? m_view : m_proj;
        std::memcpy(m, src, 16 * sizeof(float));
    }
    void setWorldMatrix(unsigned index, const float m[16]) override
    {
        if (index >= kWorldMatrixCount)
            return;
        std::memcpy(m_world[index], m, sizeof m_world[0]);
        // Matrix 0 doubles as the world matrix of unskinned draws and goes into OpenGL's
        // modelview. The others are read straight from m_world by skin at each draw, so changing
        // them leaves nothing in OpenGL to refresh.
        if (index == 0)
            m_matricesDirty = true;
    }
    void setLight(unsigned index, const Light& light) override
    {
        if (index < kLightCount) {
            m_lights[index] = light;
            m_lightsDirty = true;
        }
    }
    void enableLight(unsigned index, bool enable) override
    {
        if (index < kLightCount && m_lightOn[index] != enable) {
            // On and off go to OpenGL at once and need no dirty flag, because applyLights sends
            // the parameters of all eight lights whether they are on or not.
            m_lightOn[index] = enable;
            if (enable)
                glEnable(GL_LIGHT0 + index);
            else
                glDisable(GL_LIGHT0 + index);
        }
    }
    void setMaterial(const Material& m) override
    {
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emissive);
        // OpenGL accepts a shininess from 0 to 128 and answers anything else with an error,
        // keeping the old value.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.f, 128.f));
    }

    void setVertexLayout(uint32_t layout) override { m_layout = layout; }
    void setStreamSource(iVertexBuffer* buffer, unsigned stride) override
    {
        // The device keeps a plain pointer and reads the buffer at draw time, so the buffer has to
        // stay alive for as long as draws use it. The same goes for setIndices.
        m_stream = static_cast<cMemVertexBuffer*>(buffer);
        m_stride = stride;
    }
    void setIndices(iIndexBuffer* buffer, unsigned baseVertex) override
    {
        m_indices = static_cast<cMemIndexBuffer*>(buffer);
        m_baseVertex = baseVertex;
    }

    void drawPrimitive(Primitive type, unsigned startVertex, unsigned count) override
    {
        if (!m_stream || count == 0)
            return;
        unsigned n = indexCount(type, count);
        // The draw is dropped when its last vertex would end past the buffer. A list of 2
        // triangles from vertex 3 with a stride of 20 needs (3 + 6) * 20 = 180 bytes.
        if (uint64_t(startVertex + n) * m_stride > m_stream->getSize())
            return;
        draw(type, m_stream->data(), m_stride, startVertex, n, nullptr, 0, n);
    }
    void drawIndexedPrimitive(Primitive type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                              unsigned count) override
    {
        if (!m_stream || !m_indices || count == 0)
            return;
        unsigned n = indexCount(type, count);
        // Widened to 64 bits before adding, so a large startIndex cannot wrap round to a small sum
        // and pass.
        if (uint64_t(startIndex) + n > m_indices->getCount())
            return;
        // Vertices named by the indices must lie inside the stream.
        uint64_t end = uint64_t(m_baseVertex + minIndex + vertexCount) * m_stride;
        if (end > m_stream->getSize())
            return;
        // The base vertex is folded into the pointer here, so that from draw onward the indices,
        // minIndex and the vertex range all count from the same place. OpenGL 2.1 has no
        // base-vertex argument that could do it instead.
        draw(type, m_stream->data() + size_t(m_baseVertex) * m_stride, m_stride, minIndex, vertexCount,
             m_indices->data() + startIndex, n, 0);
    }
    void drawPrimitiveUP(Primitive type, unsigned count, const void* vertices, unsigned stride) override
    {
        if (!vertices || count == 0)
            return;
        unsigned n = indexCount(type, count);
        // The caller's memory comes without a size, so the only check possible is for null; it
        // must hold n vertices of this stride. They are read during the call and not kept.
        draw(type, static_cast<const uint8_t*>(vertices), stride, 0, n, nullptr, 0, n);
    }
    void drawIndexedPrimitiveUP(Primitive type, unsigned minIndex, unsigned vertexCount, unsigned count,
                                const uint16_t* indices, const void* vertices, unsigned stride) override
    {
        if (!vertices || !indices || count == 0)
            return;
        draw(type, static_cast<const uint8_t*>(vertices), stride, minIndex, vertexCount, indices,
             indexCount(type, count), 0);
    }

    void beginScene() override {}
    void endScene() override { glFlush(); }
    void clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil, const PixelRect* rect) override;
    DeviceStatus present() override
    {
        // The border is painted before each swap because the buffers trade places, and what the
        // next back buffer holds outside the picture is undefined.
        clearOutside();
        SDL_GL_SwapWindow(m_window);
        // The window may have been resized since the reset (a mode switch
        // lands asynchronously): the back buffer keeps its place measured
        // from the window's top-left until the owner places it anew.
        if (readDrawableSize())
            applyViewport();
        return DeviceStatus::Ok;
    }
    DeviceStatus testStatus() override { return DeviceStatus::Ok; }
    bool reset(const PresentParams& params) override;
    int getBackBufferWidth() const override { return m_width; }
    int getBackBufferHeight() const override { return m_height; }
    std::vector<uint32_t> readPixels(const PixelRect& rect) override;
    const DeviceStats& getStats() const override { return m_stats; }

    void uploadTexture(cGLTexture& t, const uint8_t* pixels);
    void readTexture(cGLTexture& t, uint8_t* pixels);
    void forgetTexture(cGLTexture* t)
    {
        for (unsigned s = 0; s < kStageCount; ++s) {
            if (m_tex[s] == t)
                m_tex[s] = nullptr;
            // Cleared as well because a new texture may be allocated at the same address, and
            // countDraw would then take it for the one drawn last and miss a bind.
            if (m_lastDrawnTexture == t)
                m_lastDrawnTexture = nullptr;
            if (m_unit[s].bound == t->id()) {
                // The name may be reused by the next texture made.
                m_unit[s].bound = ~0u;
            }
        }
    }

private:
    std::unique_ptr<iTexture> makeTexture(unsigned w, unsigned h, PixelFormat f, const void* pixels);
    void applyRenderState(RenderState s);
    // `whiteColour`: the colour stage 0 starts from is opaque white everywhere.
    void applyStages(bool whiteColour);
    void applyAlphaTest();
    bool alphaTestChangesPixels() const;
    void clearPending(bool depth, bool stencil);
    void applyMatrices(bool pretransformed, bool skinned);
    void applyLights();
    void activeUnit(unsigned u)
    {
        // Remembering the active unit saves calls, but it holds only if each switch of
        // glActiveTexture goes through here. init calls the function directly and leaves unit 0,
        // which is the initial value of m_activeUnit.
        if (m_activeUnit != u) {
            m_activeTexture(GL_TEXTURE0 + u);
            m_activeUnit = u;
        }
    }
    void draw(Primitive type, const uint8_t* base, unsigned stride, unsigned minIndex, unsigned vertexCount,
              const uint16_t* indices, unsigned indexCountValue, unsigned arrayCount);
    const uint8_t* skin(const uint8_t* base, unsigned stride, unsigned minIndex, unsigned vertexCount);
    void countDraw(Primitive type, const uint8_t* base, unsigned stride, unsigned first, unsigned used,
                   const uint16_t* indices, unsigned count, bool pretransformed, bool skinned)
    {
        // Counts changes of texture between draws that really happened, as opposed to
        // textureChanges, which counts the calls to setTexture that changed something.
        if (m_tex[0] != m_lastDrawnTexture) {
            m_lastDrawnTexture = m_tex[0];
            ++m_stats.textureBinds;
        }
        float toClip[16];
        if (!pretransformed) {
            float viewProj[16];
            multiplyMatrices(viewProj, m_view, m_proj);
            // Skinned vertices are already in world space when they get here, so only view and
            // projection remain; multiplying by the world matrix again would count the coverage in
            // the wrong place.
            if (skinned)
                std::memcpy(toClip, viewProj, sizeof toClip);
            else
                multiplyMatrices(toClip, m_world[0], viewProj);
        }
        const sDrawGeometry geometry{type, base, stride, first, used, indices, count};
        m_stats.coveredPixels +=
            uint64_t(std::llround(coveredPixels(geometry, pretransformed ? nullptr : toClip, m_width, m_height)));
    }
    const iTexture* m_lastDrawnTexture = nullptr;

    std::shared_ptr<sDeviceLink> m_link;
    SDL_Window* m_window;
    SDL_GLContext m_context;
    // Loaded at run time by init, since these entry points are not part of the oldest OpenGL
    // libraries' exports. init fails when either is missing, so the draw code calls them without a
    // test.
    ActiveTextureFn m_activeTexture = nullptr;
    ActiveTextureFn m_clientActiveTexture = nullptr;
    bool m_bgraArrays = false;
    float m_maxAnisotropy = 1;
    GLuint m_white = 0;
    unsigned m_activeUnit = 0;

    uint32_t m_rs[kRS] = {};
    uint32_t m_ss[kStageCount][kSS] = {};
    cGLTexture* m_tex[kStageCount] = {};
    sUnitGL m_unit[kStageCount];

    float m_world[kWorldMatrixCount][16];
    float m_view[16], m_proj[16];
    bool m_matricesDirty = true;
    // Says which kind of matrices OpenGL holds now; -1 means none of them, which makes the next
    // applyMatrices load again.
    int m_loadedMatrices = -1; // 0 caller's, 1 pixels, 2 skinned
    Light m_lights[kLightCount];
    bool m_lightOn[kLightCount] = {};
    bool m_lightsDirty = true;
    bool m_alphaTestOn = false;
    bool m_flatShading = false;
    // Whole-buffer clears not yet done, with their values.
    bool m_depthClearPending = false, m_stencilClearPending = false;
    float m_pendingDepth = 1;
    uint32_t m_pendingStencil = 0;

    uint32_t m_layout = vertex::kSprite;
    cMemVertexBuffer* m_stream = nullptr;
    unsigned m_stride = 0;
    cMemIndexBuffer* m_indices = nullptr;
    unsigned m_baseVertex = 0;

    // Rows of OpenGL's bottom-up window coordinates, for a band of the back
    // buffer that starts `top` rows below its top edge.
    int windowRow(int top, int rows) const { return m_drawableHeight - m_originY - top - rows; }
    void applyViewport() { glViewport(m_originX, windowRow(0, m_height), m_width, m_height); }
    bool readDrawableSize();
    void clearOutside();

    int m_width = 0, m_height = 0;
    int m_originX = 0, m_originY = 0;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    DeviceStats m_stats;
    std::vector<uint8_t> m_scratch;
    std::vector<uint8_t> m_colorScratch;
};

cGLTexture::~cGLTexture()
{
    // The order matters little to OpenGL but the device must forget the name, or a new texture
    // that gets the same number would look as if it were already bound.
    if (m_link->device) {
        m_link->device->forgetTexture(this);
        glDeleteTextures(1, &m_id);
    }
}

uint8_t* cGLTexture::lock(unsigned& pitch, bool readOnly)
{
    if (m_locked || !m_link->device)
        return nullptr;
    // The whole picture is read back even for writing, because unlock sends the whole picture
    // again: pixels the caller leaves alone must keep their values. Reading back makes the CPU
    // wait for the drawing queued before it, so locking in the middle of a frame is slow.
    m_pixels.resize(size_t(m_width) * m_height * bytesPerPixel(m_format));
    m_link->device->readTexture(*this, m_pixels.data());
    m_locked = true;
    m_readOnly = readOnly;
    pitch = m_width * bytesPerPixel(m_format);
    return m_pixels.data();
}

void cGLTexture::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    // A read-only lock skips the upload, so changes made to its pixels are lost. They are lost too
    // if the device went away while the texture was locked.
    if (!m_readOnly && m_link->device)
        m_link->device->uploadTexture(*this, m_pixels.data());
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

bool cGLDevice::init(const PresentParams& params, std::string* error)
{
    auto fail = [&](const char* text) {
        if (error)
            *error = text;
        return false;
    };
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    // The device clears and writes the stencil as eight bits, with masks of 0xFF, so a smaller
    // buffer is refused here and not found out later in a wrong picture.
    if (stencil < 8)
        return fail("The OpenGL context has no 8-bit stencil buffer.");
    m_activeTexture = reinterpret_cast<ActiveTextureFn>(SDL_GL_GetProcAddress("glActiveTexture"));
    m_clientActiveTexture = reinterpret_cast<ActiveTextureFn>(SDL_GL_GetProcAddress("glClientActiveTexture"));
    if (!m_activeTexture || !m_clientActiveTexture)
        return fail("OpenGL 1.3 multitexturing is missing.");
    m_bgraArrays = SDL_GL_ExtensionSupported("GL_EXT_vertex_array_bgra") ||
                   SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra");
    if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT */, &m_maxAnisotropy);

    // Rows are packed without padding, while OpenGL assumes by default that each starts on a
    // multiple of 4 bytes. A 16-bit texture 3 pixels wide has rows of 6 bytes, and OpenGL would
    // step 8, slanting the picture and reading past its end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glShadeModel(GL_SMOOTH);
    // Scaling in the world matrix and the blending in skin both change the length of normals;
    // lighting needs them at length 1, and this makes OpenGL restore it.
    glEnable(GL_NORMALIZE);
    // While GL_COLOR_MATERIAL is enabled, the vertex colour stands in for the diffuse material.
    // The choice of diffuse is made before the first enable in draw, because enabling at once
    // copies the current colour into whatever is chosen.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glFrontFace(GL_CCW);

    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter wants mipmaps, and a texture without them counts as incomplete
    // and is treated as if texturing were off. applyStages sets filters only on the caller's
    // textures, so this one gets its filters here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The white texture was bound directly, past the record in m_unit, so the binding goes back to
    // the 0 that record starts with.
    glBindTexture(GL_TEXTURE_2D, 0);
    m_activeTexture(GL_TEXTURE0);
    m_clientActiveTexture(GL_TEXTURE0);

    // Sends each default whether or not it differs, since nothing is known yet about what OpenGL
    // holds. States that share one OpenGL call, such as the two blend factors, go out first with a
    // partner not yet set; the last of the group to be stored sends the complete set.
    for (unsigned i = 0; i < kRS; ++i) {
        m_rs[i] = defaultRenderState(RenderState(i));
        applyRenderState(RenderState(i));
    }
    for (unsigned s = 0; s < kStageCount; ++s)
        for (unsigned i = 0; i < kSS; ++i)
            m_ss[s][i] = defaultStageState(s, StageState(i));
    for (auto& m : m_world)
        identity(m);
    identity(m_view);
    identity(m_proj);
    Material material;
    setMaterial(material);
    // Starts the counts after the defaults have been sent, so that set-up does not show up in the
    // figures of the first frame.
    m_stats = {};
    if (!reset(params))
        return fail("The back buffer could not be set up.");
    checkGL("device set-up");
    return true;
}

bool cGLDevice::reset(const PresentParams& params)
{
    if (params.width <= 0 || params.height <= 0)
        return false;
    // Waiting clears are carried out while the old size and origin still stand, because
    // clearPending limits itself to the back buffer's current area. A bad size has already
    // returned false above, with nothing changed.
    clearPending(true, true);
    m_width = params.width;
    m_height = params.height;
    m_originX = params.x;
    m_originY = params.y;
    readDrawableSize();
    applyViewport();
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    return true;
}

// True when the window's size changed since it was last read.
bool cGLDevice::readDrawableSize()
{
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    // A window may report no area, for example while minimised. The size is then taken as just
    // large enough for the back buffer, which makes windowRow(0, m_height) come out as 0 and keeps
    // negative rows out of the viewport.
    if (dw <= 0 || dh <= 0) {
        dw = m_originX + m_width;
        dh = m_originY + m_height;
    }
    const bool changed = dw != m_drawableWidth || dh != m_drawableHeight;
    m_drawableWidth = dw;
    m_drawableHeight = dh;
    return changed;
}

// Black around the back buffer: the bands above and below it across the
// whole window, and those beside it.
void cGLDevice::clearOutside()
{
    // Clamping to the window, and each far edge to its near edge, keeps widths and heights from
    // going negative when the back buffer hangs over an edge. In an 800 by 600 window with a 640
    // by 480 picture at 80, 60 the edges are 60, 540, 80 and 720, giving four bands with no
    // overlap.
    const int top = std::clamp(m_originY, 0, m_drawableHeight);
    const int bottom = std::clamp(m_originY + m_height, top, m_drawableHeight);
    const int left = std::clamp(m_originX, 0, m_drawableWidth);
    const int right = std::clamp(m_originX + m_width, left, m_drawableWidth);
    // Rectangles from the window's top-left: x, y, width, height.
    const int bands[4][4] = {{0, 0, m_drawableWidth, top},
                             {0, bottom, m_drawableWidth, m_drawableHeight - bottom},
                             {0, top, left, bottom - top},
                             {right, top, m_drawableWidth - right, bottom - top}};
    bool any = false;
    for (const auto& b : bands) {
        if (b[2] <= 0 || b[3] <= 0)
            continue;
        // The state is changed only once a band with some area is found, so a picture that fills
        // the window costs no OpenGL call here.
        if (!any) {
            glEnable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            any = true;
        }
        glScissor(b[0], m_drawableHeight - b[1] - b[3], b[2], b[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!any)
        return;
    glDisable(GL_SCISSOR_TEST);
    // The colour mask was opened for the clear and goes back to the caller's value.
    // applyRenderState counts itself as a state change, so one is taken off again to keep the
    // statistics to the caller's own changes.
    applyRenderState(RenderState::ColorWriteMask);
    --m_stats.stateChanges;
    checkGL("clear outside the back buffer");
}

std::unique_ptr<iTexture> cGLDevice::makeTexture(unsigned w, unsigned h, PixelFormat f, const void* pixels)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w == 0 || h == 0 || w > unsigned(maxSize) || h > unsigned(maxSize))
        return nullptr;
    // Empties old errors first, so that the check after the upload speaks for this texture alone.
    // Otherwise an earlier error would throw away a good texture.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id)
        return nullptr;
    activeUnit(0);
    glBindTexture(GL_TEXTURE_2D, id);
    sGLFormat gf = glFormatOf(f);
    glTexImage2D(GL_TEXTURE_2D, 0, gf.internal, GLsizei(w), GLsizei(h), 0, gf.format, gf.type, pixels);
    // Declares level 0 to be the last one, so the texture is complete without mipmaps even before
    // applyStages has set its filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Puts back what unit 0 had bound, so that m_unit stays true and applyStages can go on
    // skipping binds. A forgotten binding, ~0u, is no real name and becomes 0.
    glBindTexture(GL_TEXTURE_2D, m_unit[0].bound == ~0u ? 0 : m_unit[0].bound);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        return nullptr;
    }
    return std::make_unique<cGLTexture>(m_link, id, w, h, f);
}

void cGLDevice::uploadTexture(cGLTexture& t, const uint8_t* pixels)
{
    // Borrows unit 0 in the same way as makeTexture and restores it afterwards, so an upload
    // between two draws does not change what they sample.
    activeUnit(0);
    glBindTexture(GL_TEXTURE_2D, t.id());
    sGLFormat gf = glFormatOf(t.getFormat());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(t.getWidth()), GLsizei(t.getHeight()), gf.format, gf.type,
                    pixels);
    glBindTexture(GL_TEXTURE_2D, m_unit[0].bound == ~0u ? 0 : m_unit[0].bound);
    checkGL("texture upload");
}

void cGLDevice::readTexture(cGLTexture& t, uint8_t* pixels)
{
    activeUnit(0);
    glBindTexture(GL_TEXTURE_2D, t.id());
    sGLFormat gf = glFormatOf(t.getFormat());
    glGetTexImage(GL_TEXTURE_2D, 0, gf.format, gf.type, pixels);
    glBindTexture(GL_TEXTURE_2D, m_unit[0].bound == ~0u ? 0 : m_unit[0].bound);
    checkGL("texture read");
}

// Sends the value already stored in m_rs, so callers store first. The clears also use it to
// restore masks they overrode and then take the extra counts back off stateChanges. States that
// have no direct OpenGL call here undo their own count.
void cGLDevice::applyRenderState(RenderState s)
{
    ++m_stats.stateChanges;
    auto on = [](GLenum cap, uint32_t v) { v ? glEnable(cap) : glDisable(cap); };
    const uint32_t* rs = m_rs;
    auto get = [rs](RenderState r) { return rs[unsigned(r)]; };
    switch (s) {
    case RenderState::AlphaBlend: on(GL_BLEND, get(s)); break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        glBlendFunc(glBlend(get(RenderState::SrcBlend)), glBlend(get(RenderState::DestBlend)));
        break;
    case RenderState::AlphaTest: // settled at the next draw, with the states it depends on
        --m_stats.stateChanges;
        break;
    case RenderState::AlphaFunc:
    case RenderState::AlphaRef:
        // Function and reference go in one OpenGL call, so a change to either sends both. A
        // reference of 128 becomes about 0.502; higher bits are ignored.
        glAlphaFunc(glCompare(get(RenderState::AlphaFunc)), float(get(RenderState::AlphaRef) & 0xFF) / 255.f);
        break;
    case RenderState::Cull:
        // Winding on screen (y down) is the opposite of OpenGL's window winding (y up).
        if (get(s) == uint32_t(CullMode::None)) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(get(s) == uint32_t(CullMode::CounterClockwise) ? GL_BACK : GL_FRONT);
        }
        break;
    case RenderState::DepthTest: on(GL_DEPTH_TEST, get(s)); break;
    case RenderState::DepthWrite: glDepthMask(get(s) ? GL_TRUE : GL_FALSE); break;
    case RenderState::DepthFunc: glDepthFunc(glCompare(get(s))); break;
    case RenderState::ColorWriteMask: {
        uint32_t m = get(s);
        // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha, so 7 writes the colour and
        // leaves the target's alpha alone.
        glColorMask(m & 1 ? GL_TRUE : GL_FALSE, m & 2 ? GL_TRUE : GL_FALSE, m & 4 ? GL_TRUE : GL_FALSE,
                    m & 8 ? GL_TRUE : GL_FALSE);
        break;
    }
    case RenderState::Stencil: on(GL_STENCIL_TEST, get(s)); break;
    case RenderState::StencilFunc:
    case RenderState::StencilRef:
    case RenderState::StencilMask:
        glStencilFunc(glCompare(get(RenderState::StencilFunc)), GLint(get(RenderState::StencilRef) & 0xFF),
                      get(RenderState::StencilMask));
        break;
    case RenderState::StencilWriteMask: glStencilMask(get(s)); break;
    case RenderState::StencilFail:
    case RenderState::StencilDepthFail:
    case RenderState::StencilPass:
        glStencilOp(glStencilOpOf(get(RenderState::StencilFail)), glStencilOpOf(get(RenderState::StencilDepthFail)),
                    glStencilOpOf(get(RenderState::StencilPass)));
        break;
    case RenderState::Lighting: on(GL_LIGHTING, get(s)); break;
    case RenderState::Ambient: {
        float c[4];
        unpackColor(get(s), c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        break;
    }
    case RenderState::Wireframe: glPolygonMode(GL_FRONT_AND_BACK, get(s) ? GL_LINE : GL_FILL); break;
    case RenderState::ConstantColor: // given to the texture units at the next draw
    case RenderState::VertexBlend:   // used by the draws
    case RenderState::Count: --m_stats.stateChanges; break;
    }
}

// Programs either the colour or the alpha half of the active unit's combiner; the caller must have
// made the unit active. The settings are kept by OpenGL but take effect only while the unit's mode
// is GL_COMBINE.
void setCombine(GLenum which, uint32_t op, bool alpha)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src0 = alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB;
    const GLenum src1 = alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB;
    const GLenum operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    (void)which;
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, GLint(operand));
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, GLint(operand));
    switch (Combine(op)) {
    case Combine::Modulate:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, src0, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, src1, GL_PREVIOUS);
        break;
    // Replace reads only source 0, so source 1 may keep what an earlier operation left there; the
    // operations that do read it set it themselves.
    case Combine::SelectTexture:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, src0, GL_TEXTURE);
        break;
    case Combine::AddConstant:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_ADD);
        glTexEnvi(GL_TEXTURE_ENV, src0, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, src1, GL_CONSTANT);
        break;
    default: // SelectPrevious, Disable
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, src0, GL_PREVIOUS);
        break;
    }
}

// Anisotropic counts as linear here; the degree of anisotropy is a separate parameter that
// applyStages sets.
GLint glFilterOf(uint32_t f) { return f == uint32_t(Filter::Point) ? GL_NEAREST : GL_LINEAR; }
GLint glAddressOf(uint32_t a)
{
    return a == uint32_t(Address::Wrap) ? GL_REPEAT : a == uint32_t(Address::Mirror) ? GL_MIRRORED_REPEAT
                                                                                     : GL_CLAMP_TO_EDGE;
}

void cGLDevice::applyStages(bool whiteColour)
{
    bool earlierDisabled = false;
    for (unsigned s = 0; s < kStageCount; ++s) {
        sUnitGL& u = m_unit[s];
        const uint32_t colorOp = m_ss[s][unsigned(StageState::ColorOp)];
        uint32_t alphaOp = m_ss[s][unsigned(StageState::AlphaOp)];
        // The first stage whose colour operation is Disable ends the chain: later stages are
        // switched off too, whatever their own states say. Their recorded settings stay, ready for
        // when the chain grows again.
        const bool enabled = !earlierDisabled && colorOp != uint32_t(Combine::Disable);
        earlierDisabled = !enabled;
        if (enabled != u.enabled) {
            activeUnit(s);
            enabled ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            u.enabled = enabled;
        }
        if (!enabled)
            continue;
        // Without a texture a white one stands in, so modulating passes the colour on.
        cGLTexture* t = m_tex[s];
        const GLuint id = t ? t->id() : m_white;
        if (u.bound != id) {
            activeUnit(s);
            glBindTexture(GL_TEXTURE_2D, id);
            u.bound = id;
        }
        // Only the colour operation can end the chain. Disable in alpha alone means that this
        // stage hands the alpha on unchanged.
        if (alphaOp == uint32_t(Combine::Disable))
            alphaOp = uint32_t(Combine::SelectPrevious);
        // Modulate mode is texture times previous in colour and alpha, the
        // same pixels as that combine, with less work per pixel; replace mode
        // is the texture alone, the same again where previous is white.
        const bool modulate = colorOp == uint32_t(Combine::Modulate) && alphaOp == uint32_t(Combine::Modulate);
        // Replace is limited to stage 0 because later stages start from the result of the one
        // before, which need not be white. As whiteColour can change from one draw to the next,
        // the mode is compared apart from the operations.
        const GLint mode = !modulate ? GL_COMBINE : s == 0 && whiteColour ? GL_REPLACE : GL_MODULATE;
        if (u.envMode != mode) {
            activeUnit(s);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
            u.envMode = mode;
        }
        // In modulate mode the combiner is left unprogrammed but the operations are still
        // recorded. Going back to a combine therefore looks like a change and programs both
        // halves, so stale combiner settings are not used.
        if (u.colorOp != colorOp || u.alphaOp != alphaOp) {
            if (!modulate) {
                activeUnit(s);
                setCombine(GL_TEXTURE_ENV, colorOp, false);
                setCombine(GL_TEXTURE_ENV, alphaOp, true);
            }
            u.colorOp = colorOp;
            u.alphaOp = alphaOp;
        }
        const uint32_t constant = m_rs[unsigned(RenderState::ConstantColor)];
        if (u.envColor != constant) {
            activeUnit(s);
            float c[4];
            unpackColor(constant, c);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
            u.envColor = constant;
        }
        if (t) {
            const uint32_t want[4] = {m_ss[s][unsigned(StageState::MinFilter)],
                                      m_ss[s][unsigned(StageState::MagFilter)],
                                      m_ss[s][unsigned(StageState::AddressU)],
                                      m_ss[s][unsigned(StageState::AddressV)]};
            // OpenGL 2.1 keeps filters and wrapping in the texture, not in the unit, so the last
            // values sent are remembered in the texture as well. This compares the four together
            // and sends them together, counted as one state change.
            if (std::memcmp(want, t->m_sampler, sizeof want) != 0) {
                activeUnit(s);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilterOf(want[0]));
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilterOf(want[1]));
                // OpenGL rejects this parameter where the extension is missing; m_maxAnisotropy
                // then still has its initial 1. A value of 1 turns anisotropy off again for a
                // texture that had it before.
                if (m_maxAnisotropy > 1) {
                    const bool aniso = want[0] == uint32_t(Filter::Anisotropic) ||
                                       want[1] == uint32_t(Filter::Anisotropic);
                    glTexParameterf(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY_EXT */,
                                    aniso ? m_maxAnisotropy : 1.f);
                }
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glAddressOf(want[2]));
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glAddressOf(want[3]));
                std::memcpy(t->m_sampler, want, sizeof want);
                ++m_stats.stateChanges;
            }
        }
    }
}

void cGLDevice::applyLights()
{
    // Runs only for draws with lighting on, so changes made while it is off just leave the flag
    // set for the first lit draw.
    if (!m_lightsDirty)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_view); // lights are given in world space
    // The view alone now sits in the modelview matrix, so whatever applyMatrices had loaded is
    // gone. Marking that here is why draw has to call applyLights before applyMatrices.
    m_loadedMatrices = -1;
    for (unsigned i = 0; i < kLightCount; ++i) {
        const Light& l = m_lights[i];
        const GLenum id = GL_LIGHT0 + i;
        glLightfv(id, GL_DIFFUSE, l.diffuse);
        glLightfv(id, GL_SPECULAR, l.specular);
        glLightfv(id, GL_AMBIENT, l.ambient);
        if (l.type == Light::Directional) {
            // OpenGL wants the vector towards the light, and a fourth value of 0 puts the light
            // infinitely far away. A light shining straight down, 0, -1, 0, becomes 0, 1, 0, 0.
            const float p[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0};
            glLightfv(id, GL_POSITION, p);
            // The cut-off and the attenuation are set for each type because the same slot may have
            // held a spot or point light before; 180 means no cone.
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
        } else {
            const float p[4] = {l.position[0], l.position[1], l.position[2], 1};
            glLightfv(id, GL_POSITION, p);
            const bool anyAttenuation = l.attenuation0 != 0 || l.attenuation1 != 0 || l.attenuation2 != 0;
            // OpenGL divides by the sum of the attenuation terms. With all three zero that would
            // be a division by zero, so the constant term becomes 1 and the light does not fade
            // with distance.
            glLightf(id, GL_CONSTANT_ATTENUATION, anyAttenuation ? l.attenuation0 : 1);
            glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            if (l.type == Light::Spot) {
                glLightfv(id, GL_SPOT_DIRECTION, l.direction);
                // phi is the whole cone in radians, while OpenGL takes the angle from the axis to
                // the edge in degrees, between 0 and 90. A phi of 1.5708 gives 45.
                glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.f, 90.f));
                glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.f, 128.f));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180);
            }
        }
    }
    m_lightsDirty = false;
}

void cGLDevice::applyMatrices(bool pretransformed, bool skinned)
{
    const int want = pretransformed ? 1 : skinned ? 2 : 0;
    // A flag for changed matrices is not enough: switching between screen-space, skinned and
    // ordinary draws needs a different set although no matrix was changed.
    if (!m_matricesDirty && want == m_loadedMatrices)
        return;
    glMatrixMode(GL_PROJECTION);
    if (pretransformed) {
        glLoadIdentity();
        // Takes pixels counted from the top left straight to clip space. Swapping bottom and top
        // turns y over, and the range 0 to -1 maps depth z to 2z - 1, so 0 becomes -1 and 1
        // becomes 1, the same range as the other branch gives.
        glOrtho(0, m_width, m_height, 0, 0, -1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    } else {
        // Depth 0..1 of the caller's projection becomes OpenGL's -1..1.
        static const float toGLDepth[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        float p[16];
        // In the row-vector convention this matrix sets z to 2z - w and leaves x, y and w alone.
        // With w = 1, depth 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
        multiply(p, m_proj, toGLDepth);
        glLoadMatrixf(p);
        glMatrixMode(GL_MODELVIEW);
        if (skinned) {
            // skin has already applied the world matrices, so the vertices arrive in world space
            // and only the view is left to apply.
            glLoadMatrixf(m_view);
        } else {
            float mv[16];
            multiply(mv, m_world[0], m_view);
            glLoadMatrixf(mv);
        }
    }
    m_loadedMatrices = want;
    m_matricesDirty = false;
}

// Blends each vertex in the range by up to four world matrices and writes it to the scratch buffer
// in the same layout and at the same index, so the caller's indices and offsets still fit. Entries
// below minIndex are left unwritten. The result stays valid until the next skinned draw.
const uint8_t* cGLDevice::skin(const uint8_t* base, unsigned stride, unsigned minIndex, unsigned vertexCount)
{
    const sLayoutOffsets o = offsetsOf(m_layout);
    const size_t end = size_t(minIndex + vertexCount) * stride;
    if (m_scratch.size() < end)
        m_scratch.resize(end);
    for (unsigned v = minIndex; v < minIndex + vertexCount; ++v) {
        const uint8_t* src = base + size_t(v) * stride;
        uint8_t* dst = m_scratch.data() + size_t(v) * stride;
        // Copies the whole vertex first, so colour, texture coordinates and the rest come along;
        // only position and normal are then overwritten.
        std::memcpy(dst, src, stride);
        float p[3], w[4];
        uint8_t bone[4];
        std::memcpy(p, src, sizeof p);
        std::memcpy(w, src + o.blend, 3 * sizeof(float));
        std::memcpy(bone, src + o.blend + 12, 4);
        // The vertex stores three weights, and the fourth is what is missing to 1: 0.5, 0.25 and
        // 0.125 leave 0.125.
        w[3] = 1.f - w[0] - w[1] - w[2];
        float n[3] = {};
        if (o.normal >= 0)
            std::memcpy(n, src + o.normal, sizeof n);
        float rp[3] = {}, rn[3] = {};
        for (int k = 0; k < 4; ++k) {
            if (w[k] == 0)
                continue;
            // The index comes from vertex data and can be as high as 255; the remainder keeps it
            // inside m_world.
            const float* m = m_world[bone[k] % kWorldMatrixCount];
            for (int c = 0; c < 3; ++c) {
                // The position takes the translation in elements 12 to 14 and the normal does not,
                // since a direction has no place to move from.
                rp[c] += w[k] * (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
                rn[c] += w[k] * (n[0] * m[c] + n[1] * m[4 + c] + n[2] * m[8 + c]);
            }
        }
        std::memcpy(dst, rp, sizeof rp);
        if (o.normal >= 0)
            std::memcpy(dst + o.normal, rn, sizeof rn);
    }
    return m_scratch.data();
}

void cGLDevice::draw(Primitive type, const uint8_t* base, unsigned stride, unsigned minIndex, unsigned vertexCount,
                     const uint16_t* indices, unsigned count, unsigned arrayCount)
{
    const uint32_t layout = m_layout;
    // A stride shorter than the layout would make one vertex run into the next and the last one
    // past the end of the data. A longer stride is fine: the extra bytes are skipped.
    if (vertexSize(layout) == 0 || stride < vertexSize(layout))
        return;
    const sLayoutOffsets o = offsetsOf(layout);
    const bool pretransformed = (layout & vertex::PositionRHW) != 0;
    // Screen-space positions rule skinning out whatever the layout says. With VertexBlend off, a
    // layout with weights is drawn by the ordinary world matrix and its weights are ignored.
    const bool skinned = !pretransformed && (layout & vertex::Blend3Indexed) &&
                         m_rs[unsigned(RenderState::VertexBlend)] != 0;
    // Besides saving work, this keeps the last vertex number given to glDrawRangeElements,
    // minIndex + vertexCount - 1, from wrapping when there are no vertices.
    if (indices && (count == 0 || vertexCount == 0))
        return;
    if (indices) {
        // Indices outside the range the caller promised would read foreign memory.
        for (unsigned i = 0; i < count; ++i)
            if (indices[i] < minIndex || indices[i] >= minIndex + vertexCount)
                return;
    }
    // Vertices used: [minIndex, minIndex + used); for plain arrays minIndex is the first vertex.
    const unsigned used = indices ? vertexCount : arrayCount;
    // Has to come before any pointer into the vertices is taken, because from here on colours,
    // normals and texture coordinates are read from the blended copy.
    if (skinned)
        base = skin(base, stride, minIndex, used);

    if (m_rs[unsigned(RenderState::Lighting)])
        applyLights();
    applyMatrices(pretransformed, skinned);
    // Lighting and a vertex program of the caller's make colours of their own.
    VertexColours colours = VertexColours::Varying;
    if (!m_rs[unsigned(RenderState::Lighting)] && !glIsEnabled(GL_VERTEX_PROGRAM_ARB))
        colours = o.color < 0 ? VertexColours::White // the current colour, set below
                              : vertexColoursOf(type, base + o.color, stride, minIndex, used, indices, count);
    // White counts as flat too. Flat shading takes the colour of one corner of the triangle, which
    // is right only because the three are known to be equal.
    const bool flat = colours != VertexColours::Varying;
    if (flat != m_flatShading) {
        glShadeModel(flat ? GL_FLAT : GL_SMOOTH);
        m_flatShading = flat;
    }
    applyStages(colours == VertexColours::White);
    applyAlphaTest();
    // The last moment for a waiting clear: this draw is about to read or write that buffer. With
    // the depth test off OpenGL does not write depth either, so such a draw can leave the clear
    // waiting.
    clearPending(m_rs[unsigned(RenderState::DepthTest)] != 0, m_rs[unsigned(RenderState::Stencil)] != 0);

    // Three floats are read even when the layout has a fourth for the screen-space position; the
    // stride steps over it.
    glVertexPointer(3, GL_FLOAT, GLsizei(stride), base);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (o.normal >= 0) {
        glNormalPointer(GL_FLOAT, GLsizei(stride), base + o.normal);
        glEnableClientState(GL_NORMAL_ARRAY);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        // The current normal is undefined after a draw that used a normal array, so it is set
        // again for each draw without one.
        glNormal3f(0, 0, -1);
    }
    if (o.color >= 0) {
        if (m_bgraArrays) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), base + o.color);
        } else {
            // Swap to R, G, B, A for drivers without BGRA arrays.
            const unsigned first = minIndex;
            const unsigned total = first + used;
            // Sized and filled by absolute vertex number, so the same indices serve this array and
            // the others. Vertices 10 to 13 take bytes 40 to 55, and the bytes before them are not
            // read.
            m_colorScratch.resize(size_t(total) * 4);
            for (unsigned v = first; v < total; ++v) {
                const uint8_t* c = base + size_t(v) * stride + o.color;
                uint8_t* d = &m_colorScratch[size_t(v) * 4];
                d[0] = c[2];
                d[1] = c[1];
                d[2] = c[0];
                d[3] = c[3];
            }
            glColorPointer(4, GL_UNSIGNED_BYTE, 4, m_colorScratch.data());
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_COLOR_MATERIAL);
        // Keeps the promise made when this draw was classed as white. It has to be repeated each
        // time, since a draw with a colour array leaves the current colour undefined.
        glColor4f(1, 1, 1, 1);
    }
    for (unsigned s = 0; s < kStageCount; ++s) {
        // The vertex has one pair of texture coordinates and each unit gets the same pair, so all
        // stages sample at the same place. The client's active unit is apart from the one
        // activeUnit tracks and goes back to 0 after the loop.
        m_clientActiveTexture(GL_TEXTURE0 + s);
        if (o.tex >= 0) {
            glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), base + o.tex);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    m_clientActiveTexture(GL_TEXTURE0);

    // The range was checked above; telling the driver spares it a scan of the indices.
    if (indices)
        glDrawRangeElements(glPrimitive(type), minIndex, minIndex + vertexCount - 1, GLsizei(count),
                            GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(glPrimitive(type), GLint(minIndex), GLsizei(arrayCount));
    ++m_stats.drawCalls;
    // Gets the vertices as they were drawn, blended if the draw was skinned, so that the coverage
    // matches the picture.
    countDraw(type, base, stride, minIndex, used, indices, count, pretransformed, skinned);
    checkGL("draw");
}

// True unless every pixel the test would discard (alpha not above 0) leaves
// the target exactly as it was anyway: blended with a source factor of source
// alpha onto one minus source alpha or one, writing neither depth nor
// stencil.
bool cGLDevice::alphaTestChangesPixels() const
{
    const uint32_t* rs = m_rs;
    auto get = [rs](RenderState r) { return rs[unsigned(r)]; };
    if (get(RenderState::AlphaFunc) == uint32_t(CompareFunc::Always))
        return false;
    const uint32_t dest = get(RenderState::DestBlend);
    // With alpha 0 the source adds nothing, and the target is multiplied by 1 - 0 or by 1, so it
    // stays as it was. Other factors can change the target even at alpha 0, and then the test has
    // to run.
    const bool blendKeepsTarget = get(RenderState::AlphaBlend) && get(RenderState::SrcBlend) == uint32_t(BlendFactor::SrcAlpha)
        && (dest == uint32_t(BlendFactor::InvSrcAlpha) || dest == uint32_t(BlendFactor::One));
    const bool discardsOnlyZeroAlpha =
        get(RenderState::AlphaFunc) == uint32_t(CompareFunc::Greater) && (get(RenderState::AlphaRef) & 0xFF) == 0;
    // A pixel that leaves the colour alone would still write its depth and hide what is drawn
    // behind it later, so with depth writes the test must really discard it.
    const bool writesDepth = get(RenderState::DepthTest) && get(RenderState::DepthWrite);
    return !(blendKeepsTarget && discardsOnlyZeroAlpha && !writesDepth && !get(RenderState::Stencil));
}

void cGLDevice::applyAlphaTest()
{
    // Depends on blend, depth and stencil states as well as on its own, and those may be set in
    // any order, so the decision is made once per draw when they are final.
    const bool on = m_rs[unsigned(RenderState::AlphaTest)] && alphaTestChangesPixels();
    if (on != m_alphaTestOn) {
        on ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
        m_alphaTestOn = on;
        ++m_stats.stateChanges;
    }
}

void cGLDevice::clearPending(bool depth, bool stencil)
{
    // Narrows the request to buffers that have a clear waiting, so calling this for each draw
    // costs next to nothing and a waiting clear is done once.
    depth = depth && m_depthClearPending;
    stencil = stencil && m_stencilClearPending;
    if (!depth && !stencil)
        return;
    GLbitfield bits = 0;
    if (depth) {
        glClearDepth(m_pendingDepth);
        // Write masks apply to glClear as well; with depth writes switched off by the caller, the
        // clear would do nothing.
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
        m_depthClearPending = false;
    }
    if (stencil) {
        glClearStencil(GLint(m_pendingStencil & 0xFF));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
        m_stencilClearPending = false;
    }
    // glClear ignores the viewport and would clear the whole window; the scissor holds it to the
    // back buffer's area.
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_originX, windowRow(0, m_height), m_width, m_height);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    // Puts back the masks opened above, since the draw that follows relies on them.
    applyRenderState(RenderState::DepthWrite);
    applyRenderState(RenderState::StencilWriteMask);
    m_stats.stateChanges -= 2;
    checkGL("deferred clear");
}

void cGLDevice::clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil, const PixelRect* rect)
{
    if (!rect) {
        // Whole-buffer depth and stencil clears wait for a draw that needs them.
        if (flags & clear::Depth) {
            // A later clear simply replaces the value, so several clears with no depth-tested draw
            // between them end in one.
            m_depthClearPending = true;
            m_pendingDepth = depth;
        }
        if (flags & clear::Stencil) {
            m_stencilClearPending = true;
            m_pendingStencil = stencil;
        }
        flags &= ~(clear::Depth | clear::Stencil);
    } else {
        // A part of a buffer is cleared over the whole-buffer clear it follows.
        clearPending((flags & clear::Depth) != 0, (flags & clear::Stencil) != 0);
    }
    // From here on the flags name only what must be cleared now. A whole-buffer request for depth
    // and stencil alone has nothing left and returns below without touching OpenGL.
    GLbitfield bits = 0;
    if (flags & clear::Target) {
        float c[4];
        unpackColor(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & clear::Depth) {
        glClearDepth(depth);
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & clear::Stencil) {
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (!bits)
        return;
    glEnable(GL_SCISSOR_TEST);
    if (rect) {
        // Cuts the rectangle to the back buffer so that the border of the window is not cleared.
        // In a buffer 640 wide, x = -10 with a width of 30 becomes 0 to 20.
        const int x0 = std::max(0, rect->x), y0 = std::max(0, rect->y);
        const int x1 = std::min(m_width, rect->x + rect->width), y1 = std::min(m_height, rect->y + rect->height);
        // Nothing of the rectangle is left, but the masks have already been opened, so this early
        // way out has to restore them just like the normal one.
        if (x1 <= x0 || y1 <= y0) {
            glDisable(GL_SCISSOR_TEST);
            applyRenderState(RenderState::ColorWriteMask);
            applyRenderState(RenderState::DepthWrite);
            applyRenderState(RenderState::StencilWriteMask);
            m_stats.stateChanges -= 3;
            return;
        }
        glScissor(m_originX + x0, windowRow(y0, y1 - y0), x1 - x0, y1 - y0);
    } else {
        glScissor(m_originX, windowRow(0, m_height), m_width, m_height);
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    // Put the write masks back as the states say.
    applyRenderState(RenderState::ColorWriteMask);
    applyRenderState(RenderState::DepthWrite);
    applyRenderState(RenderState::StencilWriteMask);
    m_stats.stateChanges -= 3;
    checkGL("clear");
}

std::vector<uint32_t> cGLDevice::readPixels(const PixelRect& r)
{
    std::vector<uint32_t> out;
    // A rectangle that is empty or sticks out of the back buffer gives an empty vector and not a
    // clipped picture, so callers can tell failure by the size.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > m_width || r.y + r.height > m_height)
        return out;
    std::vector<uint32_t> rows(size_t(r.width) * r.height);
    glReadBuffer(GL_BACK);
    glReadPixels(m_originX + r.x, windowRow(r.y, r.height), r.width, r.height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    checkGL("read pixels");
    out.resize(rows.size());
    // OpenGL delivers the lowest row first, so the rows are copied in reverse: of three rows, the
    // first one out is row 2 of those read.
    for (int y = 0; y < r.height; ++y)
        std::memcpy(&out[size_t(y) * r.width], &rows[size_t(r.height - 1 - y) * r.width], size_t(r.width) * 4);
    return out;
}

} // namespace

std::unique_ptr<iRenderDevice> createGLDevice(void* sdlWindow, const PresentParams& params, std::string* error)
{
    SDL_Window* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        if (error)
            *error = "No window for the OpenGL device.";
        return nullptr;
    }
    // Made with the attributes set earlier, which is why prepareGLAttributes and the window come
    // first. On failure SDL's own reason is passed on when the caller gave a place for it.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error)
            *error = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
        return nullptr;
    }
    // init loads entry points and makes OpenGL calls, and both need this context to be current on
    // the calling thread.
    SDL_GL_MakeCurrent(window, context);
    auto device = std::make_unique<cGLDevice>(window, context);
    // When init fails it has already filled in the error, and leaving here destroys the device,
    // whose destructor deletes the context it was given. The window stays the caller's.
    if (!device->init(params, error))
        return nullptr;
    return device;
}

} // namespace platform
