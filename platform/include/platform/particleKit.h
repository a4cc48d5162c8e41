#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// Our particle kit. Effects are text files (docs/particles.md) of named
// emitters, each a stack of layers of particles simulated on the CPU. The kit
// neither draws nor reads files itself: the game hands it a graphics device,
// a file reader and a loader of bitmap atlases through the interfaces below,
// and it calls only those.
//
// Results of the device and buffer operations: 0 for success, a negative
// number for a failure; the kit gives up the operation that needed it.
namespace PyroParticles {

// The kit's own error: a version mismatch, a bad effect file, a buffer it
// could not make. what() is the text callers log.
class CPyroException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace PyroGraphics {

// Vertex format flags the kit asks buffers for.
enum : uint32_t {
    VF_POSITION = 0x1,
    VF_TRANSFORMED = 0x4, // positions are back-buffer pixels (x, y, z, rhw)
    VF_DIFFUSE = 0x8,
    VF_TEX1 = 0x10000,
    VF_TEX2 = 0x20000,
    VF_TEX3 = 0x40000,
    VF_TEX4 = 0x80000,
};

// Blend factors the kit asks for.
enum BlendFactor : int {
    BLEND_ZERO,
    BLEND_ONE,
    BLEND_DESTCOLOR,
    BLEND_INVDESTCOLOR,
    BLEND_SRCALPHA,
    BLEND_INVSRCALPHA,
    BLEND_DESTALPHA,
    BLEND_INVDESTALPHA,
    BLEND_SRCALPHASAT,
};

// Pixels handed to the device to make a texture: rows from the top, packed,
// 4 bytes per pixel in red, green, blue, alpha order. The record does not own
// the pixels.
struct CBitmap {
    const uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t flags = 0;
};

// Device objects have two hooks a device may use around a reset; the kit
// calls neither and takes 0 from both.
class ITexture {
public:
    virtual int releaseDeviceObjects() { return 0; }
    virtual int restoreDeviceObjects() { return 0; }
    virtual ~ITexture() = default;
};

class IVertexBuffer2 {
public:
    virtual int releaseDeviceObjects() { return 0; }
    virtual int restoreDeviceObjects() { return 0; }
    // Copies `size` bytes to byte `offset` of the buffer.
    virtual int update(const void* data, uint32_t offset, uint32_t size) = 0;
    virtual ~IVertexBuffer2() = default;
};

class IIndexBuffer {
public:
    virtual int releaseDeviceObjects() { return 0; }
    virtual int restoreDeviceObjects() { return 0; }
    // The whole buffer of 16-bit indices; getLockedPointer answers it until unlock.
    virtual int lock() = 0;
    virtual int unlock() = 0;
    virtual void* getLockedPointer() = 0;
    virtual ~IIndexBuffer() = default;
};

// What the kit draws with. The kit fills one vertex buffer per flush and
// draws its quads (vertices in the order top-left, top-right, bottom-right,
// bottom-left) through renderQuads2; the device supplies the indices.
class IDevice {
public:
    // Index 0 is the only blend unit the kit uses.
    virtual int setAlphaBlend(int index, bool enable) = 0;
    // BlendFactor values; anything else is ignored by a device.
    virtual int setBlendFunc(int source, int destination) = 0;
    // The unbuffered path of older kits; this kit never calls it.
    virtual int createVertexBuffer(std::unique_ptr<IVertexBuffer2>& out, uint32_t vertexCount, uint32_t format)
    {
        (void)vertexCount, (void)format;
        out.reset();
        return -1;
    }
    // `format` is the VF_ flags; `usage` is reserved (0).
    virtual int createVertexBuffer2(std::unique_ptr<IVertexBuffer2>& out, uint32_t vertexCount,
                                    uint32_t vertexSize, uint32_t format, uint32_t usage) = 0;
    virtual int createIndexBuffer(std::unique_ptr<IIndexBuffer>& out, uint32_t format, uint32_t indexCount,
                                  uint32_t usage) = 0;
    virtual int createTexture(std::unique_ptr<ITexture>& out, const CBitmap& bitmap, uint32_t flags) = 0;
    virtual int createBitmap(std::unique_ptr<CBitmap>& out, const uint8_t* pixels, uint32_t width,
                             uint32_t height, uint32_t flags) = 0;
    // Told before the kit fills a batch of `quadCount` quads.
    virtual int beginBatch(uint32_t quadCount) { (void)quadCount; return 0; }
    // Null unbinds the stage.
    virtual int setTexture(int stage, ITexture* texture) = 0;
    // The unbuffered path of older kits; this kit never calls it.
    virtual int renderQuads(const void* vertices, uint32_t quadCount)
    {
        (void)vertices, (void)quadCount;
        return -1;
    }
    // Quads [firstQuad, firstQuad + quadCount) of the buffer.
    virtual int renderQuads2(IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount) = 0;
    // Told after a batch was drawn.
    virtual int endBatch() { return 0; }
    virtual ~IDevice() = default;
};

} // namespace PyroGraphics

// Reads an effect file front to back.
class IPyroFileIO {
public:
    // Bytes moved; 0 when no file is open.
    virtual uint32_t read(void* buffer, uint32_t count) = 0;
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;
    // origin 1 from the current position, 2 from the end, else from the
    // start; -1 when no file is open.
    virtual int32_t seek(int32_t offset, int origin) = 0;
    virtual int32_t tell() = 0;
    virtual ~IPyroFileIO() = default;
    virtual bool open(const char* name) = 0;
    virtual bool isOpen() const = 0;
};

// A texture with named lists of frames (rectangles in texture coordinates).
class IPyroBitmapsFile {
public:
    virtual const char* getName() const = 0;
    // 0 for a name the atlas does not hold.
    virtual int getFrameCount(const char* name) const = 0;
    // The atlas texture, with the frame's rectangle and its size in pixels
    // written out; null and nothing written for an unknown name or frame.
    virtual PyroGraphics::ITexture* getFrame(const char* name, int frame, int& width, int& height, float& left,
                                             float& top, float& right, float& bottom) const = 0;
    virtual ~IPyroBitmapsFile() = default;
};

// Hands out atlases by name; every open is matched by one close. The kit
// expects an atlas back even when the file is missing (an empty one).
class IPyroBitmapsFileLoader {
public:
    virtual IPyroBitmapsFile* open(const char* name, uint32_t flags) = 0;
    virtual void close(IPyroBitmapsFile* atlas) = 0;
    virtual ~IPyroBitmapsFileLoader() = default;
};

// One running effect.
class IPyroParticleEmitter {
public:
    virtual ~IPyroParticleEmitter() = default;
    // Back to its start: no particles, emission from time 0.
    virtual void reset() = 0;
    virtual void render(int layer) = 0;
    virtual void renderAll() = 0;
    // Called before every advance with the same time and step.
    virtual void prepare(float time, float step) = 0;
    // Advances to the absolute `time` by `step`, the emitter now at (x, y, z)
    // (new particles are spread along the way from the previous position).
    virtual void move(float time, float step, float x, float y, float z, bool emitting) = 0;
    // Advances where the emitter stands.
    virtual void advance(float time, float step, bool emitting) = 0;
    // 3 rows of (3 rotation elements, 1 translation element), row by row.
    virtual void setTransform(const float matrix[12]) = 0;
    // Added to the emitter's position before the transform.
    virtual void setOffset(float x, float y, float z) = 0;
    // Radians added to every layer's emission direction.
    virtual void setRotation(float angle) = 0;
    virtual bool hasAliveParticles() const = 0;
    virtual int getParticleCount() const = 0;
    virtual int getLayerCount() const = 0;
};

// A loaded effect file: its emitter prototypes and the atlas they draw from.
class IPyroFile {
public:
    virtual ~IPyroFile() = default;
    // Opens the atlas and resolves the sprites; again after a destroy.
    virtual void createDeviceObjects() = 0;
    virtual void destroyDeviceObjects() = 0;
    virtual int getEmitterCount() const = 0;
    // Null outside [0, count).
    virtual const char* getEmitterName(int index) const = 0;
    // Null for a name the file does not hold. The emitter must be deleted
    // before the file.
    virtual std::unique_ptr<IPyroParticleEmitter> createEmitter(const char* name) = 0;
};

class IPyroParticleLibrary {
public:
    virtual ~IPyroParticleLibrary() = default;
    // Makes the kit's vertex buffer; throws CPyroException when it cannot.
    // Device and loader must outlive the library (or a releaseBuffers call).
    virtual void init(PyroGraphics::IDevice* device, IPyroBitmapsFileLoader* loader) = 0;
    // Throws CPyroException for a file that is not a valid effect file.
    virtual std::unique_ptr<IPyroFile> loadEffect(IPyroFileIO& file) = 0;
    virtual void releaseBuffers() = 0;
    // Draws the queued quads now.
    virtual void flush() = 0;
    // Whether a queued quad overlaps the rectangle (the coordinates of the
    // quads' positions): what is drawn there next must wait for a flush.
    virtual bool isPendingOver(float left, float top, float right, float bottom) const
    {
        (void)left, (void)top, (void)right, (void)bottom;
        return true;
    }
    // Quads of the two blends queued apart and drawn batched where they do
    // not overlap (on by default); off, the queue is drawn at every change
    // of blend, in the order the quads came.
    virtual void setMergeBlends(bool merge) { (void)merge; }
    virtual uint32_t getMaxQuads() const = 0;
    // Emitters made after this draw their random numbers from this seed on
    // (the n-th emitter from a generator derived from seed and n).
    virtual void setSeed(uint32_t seed) = 0;
    // Warnings (a sprite missing from its atlas); nothing by default.
    virtual void setWarningSink(std::function<void(const std::string&)> sink) = 0;
};

inline constexpr uint32_t PYRO_SDK_VERSION = 0x1010F;
// Flags: 2 asks for untransformed positions and 24-byte vertices (position,
// ARGB colour, one texture coordinate set), the only layout this kit makes.
inline constexpr uint32_t PYRO_FLAG_UNTRANSFORMED = 2;
// Throws CPyroException when the version is not PYRO_SDK_VERSION.
std::unique_ptr<IPyroParticleLibrary> CreateParticleLibrary(uint32_t version, uint32_t flags);

} // namespace PyroParticles
