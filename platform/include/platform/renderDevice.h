#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The engine's render device: the few operations the engine and the game draw
// with, over a fixed-function pipeline.
//
// Conventions every caller relies on:
// - Matrices are 16 floats, row-major, points are row vectors multiplied on the
//   left and the translation sits in the fourth row (the layout Matrix4 keeps).
//   A projection maps visible depth to 0..1.
// - Back-buffer pixels are counted from the top-left corner. Pixel centres lie
//   half a pixel inside: a quad whose corners are whole numbers covers exactly
//   those pixels, and a texture drawn 1:1 on it maps texel to pixel. Callers
//   never shift their geometry by half a pixel.
// - Packed colours are 32-bit ARGB; in memory (little-endian) bytes B, G, R, A.
// - Objects handed out (textures, buffers) belong to the caller and are freed
//   by deleting them; they may outlive the device (they then free nothing).
namespace platform {

enum class PixelFormat : uint8_t { R5G6B5, A4R4G4B4, A1R5G5B5, A8R8G8B8 };
unsigned bytesPerPixel(PixelFormat format);

// Default-pool objects are dropped by a reset on devices that lose them;
// managed ones survive it. Both behave alike where nothing is ever lost.
enum class Pool : uint8_t { Default, Managed };

class iTexture {
public:
    virtual ~iTexture() = default;
    virtual unsigned getWidth() const = 0;
    virtual unsigned getHeight() const = 0;
    virtual PixelFormat getFormat() const = 0;
    // The whole level as rows from the top, `pitch` bytes apart. A read-only
    // lock holds the current content; a writing lock holds it too and the
    // rows are taken over at unlock. Null when already locked.
    virtual uint8_t* lock(unsigned& pitch, bool readOnly = false) = 0;
    virtual void unlock() = 0;
};

class iVertexBuffer {
public:
    virtual ~iVertexBuffer() = default;
    virtual unsigned getSize() const = 0; // bytes
    // Bytes [offset, offset + size); size 0 means to the end. Null when the
    // range does not fit or the buffer is already locked.
    virtual void* lock(unsigned offset, unsigned size) = 0;
    virtual void unlock() = 0;
};

class iIndexBuffer {
public:
    virtual ~iIndexBuffer() = default;
    virtual unsigned getCount() const = 0; // 16-bit indices
    virtual uint16_t* lock(unsigned first, unsigned count) = 0;
    virtual void unlock() = 0;
};

// Vertex layouts: the fields present, in this order in memory.
namespace vertex {
enum : uint32_t {
    Position = 0x01,     // x, y, z floats
    PositionRHW = 0x02,  // x, y (back-buffer pixels), z (0..1), rhw floats
    Blend3Indexed = 0x04, // after the position: 3 float weights (the fourth is
                          // 1 minus their sum) and 4 bone index bytes, first lowest
    Normal = 0x08,       // nx, ny, nz floats
    Color = 0x10,        // packed ARGB
    Tex1 = 0x20,         // u, v floats
};
// Position + colour + UV, 24 bytes: every 2D picture of the game.
inline constexpr uint32_t kSprite = Position | Color | Tex1;
} // namespace vertex
// Bytes of one vertex of a layout; 0 for a layout without position.
unsigned vertexSize(uint32_t layout);

enum class Primitive : uint8_t { TriangleList, TriangleStrip, TriangleFan };

enum class BlendFactor : uint32_t {
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha,
    DestAlpha, InvDestAlpha, DestColor, InvDestColor, SrcAlphaSaturate
};
enum class CompareFunc : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOp : uint32_t { Keep, Zero, Replace, IncrementClamp, DecrementClamp, Invert, Increment, Decrement };
// Faces culled, by their winding as seen on screen (y pointing down).
enum class CullMode : uint32_t { None, Clockwise, CounterClockwise };
enum class Filter : uint32_t { Point, Linear, Anisotropic };
enum class Address : uint32_t { Clamp, Wrap, Mirror };
// What a texture stage makes of the colour (or alpha) coming from the stage
// before (the vertex colour for stage 0) and its texture.
enum class Combine : uint32_t {
    Disable,        // this stage and the later ones do nothing
    Modulate,       // texture x previous; previous alone when no texture is set
    SelectTexture,  // texture
    SelectPrevious, // previous
    AddConstant,    // previous + the constant colour, saturating; needs no texture
};

// Render states, each a 32-bit value; booleans are 0 or 1, enumerations
// their enumerator's value. Values after creation are given beside them.
enum class RenderState : uint32_t {
    AlphaBlend,      // 0
    SrcBlend,        // BlendFactor::One
    DestBlend,       // BlendFactor::Zero
    AlphaTest,       // 0
    AlphaFunc,       // CompareFunc::Always
    AlphaRef,        // 0 (0..255)
    Cull,            // CullMode::CounterClockwise
    DepthTest,       // 1
    DepthWrite,      // 1
    DepthFunc,       // CompareFunc::LessEqual
    ColorWriteMask,  // 0xF: bit 0 red, 1 green, 2 blue, 3 alpha
    Stencil,         // 0
    StencilFunc,     // CompareFunc::Always
    StencilRef,      // 0
    StencilMask,     // 0xFFFFFFFF
    StencilWriteMask,// 0xFFFFFFFF
    StencilFail,     // StencilOp::Keep
    StencilDepthFail,// StencilOp::Keep
    StencilPass,     // StencilOp::Keep
    Lighting,        // 1
    Ambient,         // 0 (packed ARGB)
    ConstantColor,   // 0xFFFFFFFF (packed ARGB) for Combine::AddConstant
    Wireframe,       // 0
    VertexBlend,     // 0; 3 blends Blend3Indexed vertices with world matrices
    Count
};

enum class StageState : uint32_t {
    ColorOp,   // stage 0 Combine::Modulate, later stages Combine::Disable
    AlphaOp,   // stage 0 Combine::SelectTexture, later stages Combine::Disable
    MinFilter, // Filter::Point
    MagFilter, // Filter::Point
    AddressU,  // Address::Wrap
    AddressV,  // Address::Wrap
    Count
};
inline constexpr unsigned kStageCount = 2;

// The values a device starts with (listed above).
uint32_t defaultRenderState(RenderState state);
uint32_t defaultStageState(unsigned stage, StageState state);

enum class Transform : uint8_t { World, View, Projection };
inline constexpr unsigned kWorldMatrixCount = 64; // indexed world matrices for blending

struct Light {
    enum Type : uint32_t { Point = 1, Spot = 2, Directional = 3 };
    uint32_t type = Point;
    float diffuse[4] = {};
    float specular[4] = {};
    float ambient[4] = {};
    float position[3] = {};
    float direction[3] = {};
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0; // inner and outer cone angles of a spot, radians
};

struct Material {
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float emissive[4] = {1, 1, 1, 1};
    float power = 7;
};

namespace clear {
enum : uint32_t { Target = 1, Depth = 2, Stencil = 4 };
}
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0; // back-buffer pixels from the top-left
};

struct PresentParams {
    int width = 800;   // back buffer
    int height = 600;
    // Where the back buffer's top-left corner lies in the window. The window
    // may be larger than the back buffer: the rest of it is cleared to black
    // at every present, so a resize never shows a stale picture there.
    int x = 0, y = 0;
    bool vsync = true;
};

enum class DeviceStatus : uint8_t {
    Ok,
    Lost,      // nothing can be drawn; ask again later
    NotReset,  // the device can be reset now
};

// Counters since creation: they show that unchanged states cost nothing, and
// what a frame asks of a software renderer, which pays for every pixel a
// triangle covers whether or not it changes the picture.
struct DeviceStats {
    unsigned stateChanges = 0;   // render and stage states that reached the driver
    unsigned textureChanges = 0;
    unsigned drawCalls = 0;
    // Draws whose stage-0 texture differs from the previous draw's.
    unsigned textureBinds = 0;
    // Back-buffer pixels covered by the triangles drawn (each triangle's area
    // inside the back buffer, summed over every draw): the pixels shaded.
    // Clip rectangles through the stencil are not taken off.
    uint64_t coveredPixels = 0;
};

class iRenderDevice {
public:
    virtual ~iRenderDevice() = default;

    virtual std::unique_ptr<iTexture> createTexture(unsigned width, unsigned height, PixelFormat format, Pool pool) = 0;
    // `pixels` are rows from the top, packed, in `format`.
    virtual std::unique_ptr<iTexture> createTexture(unsigned width, unsigned height, PixelFormat format,
                                                    const void* pixels) = 0;
    virtual std::unique_ptr<iVertexBuffer> createVertexBuffer(unsigned bytes, bool dynamic, Pool pool) = 0;
    virtual std::unique_ptr<iIndexBuffer> createIndexBuffer(unsigned count, bool dynamic, Pool pool) = 0;

    // States: a value equal to the current one changes nothing.
    virtual void setRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t getRenderState(RenderState state) const = 0;
    virtual void setStageState(unsigned stage, StageState state, uint32_t value) = 0;
    virtual uint32_t getStageState(unsigned stage, StageState state) const = 0;
    virtual void setTexture(unsigned stage, iTexture* texture) = 0;
    virtual iTexture* getTexture(unsigned stage) const = 0;

    virtual void setTransform(Transform which, const float matrix[16]) = 0;
    virtual void getTransform(Transform which, float matrix[16]) const = 0;
    // World matrix `index` of vertex blending; index 0 is the world transform.
    virtual void setWorldMatrix(unsigned index, const float matrix[16]) = 0;
    virtual void setLight(unsigned index, const Light& light) = 0;
    virtual void enableLight(unsigned index, bool enable) = 0;
    virtual void setMaterial(const Material& material) = 0;

    // Geometry: layout of the following draws, the stream they read and the
    // indices with the vertex number that index 0 names.
    virtual void setVertexLayout(uint32_t layout) = 0;
    virtual void setStreamSource(iVertexBuffer* buffer, unsigned stride) = 0;
    virtual void setIndices(iIndexBuffer* buffer, unsigned baseVertex) = 0;
    virtual void drawPrimitive(Primitive type, unsigned startVertex, unsigned primitiveCount) = 0;
    virtual void drawIndexedPrimitive(Primitive type, unsigned minIndex, unsigned vertexCount,
                                      unsigned startIndex, unsigned primitiveCount) = 0;
    // From client memory; the stream and index bindings are left unset.
    virtual void drawPrimitiveUP(Primitive type, unsigned primitiveCount, const void* vertices, unsigned stride) = 0;
    virtual void drawIndexedPrimitiveUP(Primitive type, unsigned minIndex, unsigned vertexCount,
                                        unsigned primitiveCount, const uint16_t* indices,
                                        const void* vertices, unsigned stride) = 0;

    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    // Clears whole buffers, or one rectangle of them, whatever the write masks.
    virtual void clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil,
                       const PixelRect* rect = nullptr) = 0;
    // Shows the back buffer; Lost when the picture could not be shown.
    virtual DeviceStatus present() = 0;
    virtual DeviceStatus testStatus() = 0;
    // Resizes the back buffer; states are left as they were. False: try again later.
    virtual bool reset(const PresentParams& params) = 0;
    virtual int getBackBufferWidth() const = 0;
    virtual int getBackBufferHeight() const = 0;

    // Back-buffer pixels as packed ARGB, rows from the top (for tests and
    // screenshots). Empty when the rectangle leaves the back buffer.
    virtual std::vector<uint32_t> readPixels(const PixelRect& rect) = 0;

    virtual const DeviceStats& getStats() const = 0;
};

// Sets the attributes the OpenGL device needs (depth 24, stencil 8, double
// buffer, a 2.1 compatibility context). The window code calls it before it
// creates the window, which must carry the OpenGL window flag.
void prepareGLAttributes();

// The OpenGL device on an SDL window (SDL_Window*, passed opaque). Null on
// failure, with the reason in `error`.
std::unique_ptr<iRenderDevice> createGLDevice(void* sdlWindow, const PresentParams& params, std::string* error);

} // namespace platform
