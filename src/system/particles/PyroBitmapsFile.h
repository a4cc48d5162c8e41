#pragma once

#include "platform/particleKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iFile;
}

// Hash of an atlas entry name: Jenkins's one-at-a-time over the bytes taken
// as signed chars, so it is the same on every platform. 0 for "".
uint32_t pyroNameHash(const char* name);

// A particle bitmap atlas: one texture and named lists of frames. The file
// (docs/particles.md) is little-endian without a header: entry count, entries
// (hash, first rectangle, rectangle count) sorted by hash, rectangle count,
// rectangles (left, top, right, bottom in texture coordinates), width,
// height, then width x height RGBA pixels.
class PyroBitmapsFile final : public PyroParticles::IPyroBitmapsFile {
public:
    PyroBitmapsFile(std::string name, PyroParticles::PyroGraphics::IDevice* device);
    ~PyroBitmapsFile() override;

    // Reads the whole atlas and makes its texture. A file whose counts or
    // rectangles do not fit its size, or are not sorted, is refused with an
    // "(EE)" line and leaves the atlas empty (no frames, no texture).
    bool load(Engine::iFile& file);

    const char* getName() const override { return m_name.c_str(); }
    int getFrameCount(const char* name) const override;
    PyroParticles::PyroGraphics::ITexture* getFrame(const char* name, int frame, int& width, int& height,
                                                    float& left, float& top, float& right,
                                                    float& bottom) const override;

    // Reference count kept by the loader.
    int m_refCount = 0;

    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    PyroParticles::PyroGraphics::ITexture* getTexture() const { return m_texture.get(); }

private:
    struct sEntry {
        uint32_t hash, first, count;
    };
    struct sRect {
        float left, top, right, bottom;
    };
    const sEntry* findEntry(const char* name) const;
    bool refuse(const char* reason);

    std::string m_name;
    PyroParticles::PyroGraphics::IDevice* m_device;
    uint32_t m_width = 0, m_height = 0;
    std::vector<sEntry> m_entries;
    std::vector<sRect> m_rects;
    std::unique_ptr<PyroParticles::PyroGraphics::ITexture> m_texture;
};
