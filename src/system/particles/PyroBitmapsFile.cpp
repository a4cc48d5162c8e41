/*
 * Reads a particle atlas from a binary file and finds its frames by name. The file holds entries
 * sorted by name hash, then texture rectangles, then a size and four bytes per pixel; each entry
 * names a run of rectangles. load checks all of this before it succeeds, and the lookups index
 * without further range checks on the strength of that. A refused file leaves the object empty, so
 * lookups find nothing.
 */
#include "PyroBitmapsFile.h"

#include "iFile.h"
#include "log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// A one-at-a-time hash whose result must equal the hashes stored in the file, so any change here
// breaks every lookup. Characters are widened as signed: byte 0xE9 adds 0xFFFFFFE9, which
// subtracts 23. Null and the empty string both give 0.
uint32_t pyroNameHash(const char* name)
{
    uint32_t h = 0;
    for (const char* p = name; p && *p; ++p) {
        h += uint32_t(int32_t(static_cast<signed char>(*p)));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

namespace {

// At this limit the pixels take 8192 * 8192 * 4 = 268435456 bytes, which still fits the 32-bit
// length passed to read.
constexpr uint32_t kMaxSide = 8192;

bool readU32(Engine::iFile& file, uint32_t& out)
{
    uint8_t b[4];
    if (file.read(b, 4) != 4)
        return false;
    // Lowest byte first whatever the machine's own order: bytes 1, 2, 0, 0 give 513.
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float f32At(const uint8_t* p)
{
    const uint32_t bits = u32At(p);
    float f;
    // Copies the bits unchanged; reading them through a float pointer would break the aliasing
    // rules.
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

PyroBitmapsFile::PyroBitmapsFile(std::string name, PyroParticles::PyroGraphics::IDevice* device)
    : m_name(std::move(name)), m_device(device)
{
}

PyroBitmapsFile::~PyroBitmapsFile() = default;

// Drops everything read so far, since load fills the members as it goes. Returns false so that
// load can return the call directly.
bool PyroBitmapsFile::refuse(const char* reason)
{
    Engine::log("(EE) particle atlas '%s' refused: %s", m_name.c_str(), reason);
    m_entries.clear();
    m_rects.clear();
    m_width = m_height = 0;
    m_texture.reset();
    return false;
}

bool PyroBitmapsFile::load(Engine::iFile& file)
{
    const int32_t size = file.getSize();
    if (size < 0)
        return refuse("size unknown");
    // Every count is checked against the bytes still in the file before
    // anything is allocated for it.
    uint64_t left = uint64_t(size);
    // Reserves bytes from what is left, or fails without changing it. The 64-bit count keeps
    // products such as 0xFFFFFFFF * 12 from wrapping to a small number that would pass.
    auto take = [&left](uint64_t bytes) {
        if (bytes > left)
            return false;
        left -= bytes;
        return true;
    };

    uint32_t entryCount = 0;
    if (!take(4) || !readU32(file, entryCount))
        return refuse("no entry count");
    if (!take(uint64_t(entryCount) * 12))
        return refuse("entry count larger than the file");
    std::vector<uint8_t> bytes(size_t(entryCount) * 12);
    if (entryCount && file.read(bytes.data(), uint32_t(bytes.size())) != bytes.size())
        return refuse("entries cut short");
    m_entries.resize(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint8_t* p = bytes.data() + size_t(i) * 12;
        m_entries[i] = {u32At(p), u32At(p + 4), u32At(p + 8)};
        // findEntry's binary search needs rising order. Equal neighbours are refused too, so a
        // hash names at most one entry.
        if (i > 0 && m_entries[i].hash <= m_entries[i - 1].hash)
            return refuse("entries not sorted by name hash");
    }

    uint32_t rectCount = 0;
    if (!take(4) || !readU32(file, rectCount))
        return refuse("no rectangle count");
    if (!take(uint64_t(rectCount) * 16))
        return refuse("rectangle count larger than the file");
    bytes.assign(size_t(rectCount) * 16, 0);
    if (rectCount && file.read(bytes.data(), uint32_t(bytes.size())) != bytes.size())
        return refuse("rectangles cut short");
    m_rects.resize(rectCount);
    for (uint32_t i = 0; i < rectCount; ++i) {
        const uint8_t* p = bytes.data() + size_t(i) * 16;
        sRect r{f32At(p), f32At(p + 4), f32At(p + 8), f32At(p + 12)};
        // NaN and infinity are ruled out first. Edges at exactly 0 or 1 and rectangles of zero
        // size are accepted.
        const bool inside = std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
                            std::isfinite(r.bottom) && r.left >= 0 && r.top >= 0 && r.right <= 1 &&
                            r.bottom <= 1 && r.left <= r.right && r.top <= r.bottom;
        if (!inside)
            return refuse("rectangle outside the texture");
        m_rects[i] = r;
    }
    // Added in 64 bits: in 32 bits a first of 0xFFFFFFFF with a count of 2 would wrap to 1 and
    // pass. getFrame relies on this check.
    for (const sEntry& e : m_entries)
        if (uint64_t(e.first) + e.count > rectCount)
            return refuse("entry names rectangles that are not there");

    uint32_t width = 0, height = 0;
    if (!take(8) || !readU32(file, width) || !readU32(file, height))
        return refuse("no size");
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return refuse("size out of range");
    const uint64_t pixelBytes = uint64_t(width) * height * 4;
    if (!take(pixelBytes))
        return refuse("pixels cut short");
    std::vector<uint8_t> pixels(pixelBytes);
    if (file.read(pixels.data(), uint32_t(pixels.size())) != pixels.size())
        return refuse("pixels cut short");
    m_width = width;
    m_height = height;

    // Without a device, or when the texture can't be made, load still returns true: frame counts
    // and rectangles work.
    if (m_device) {
        std::unique_ptr<PyroParticles::PyroGraphics::CBitmap> bitmap;
        m_device->createBitmap(bitmap, pixels.data(), width, height, 0);
        if (!bitmap || m_device->createTexture(m_texture, *bitmap, 0) < 0 || !m_texture) {
            m_texture.reset();
            Engine::log("(EE) particle atlas '%s': texture not made", m_name.c_str());
        }
    }
    return true;
}

const PyroBitmapsFile::sEntry* PyroBitmapsFile::findEntry(const char* name) const
{
    if (m_entries.empty() || !name)
        return nullptr;
    const uint32_t hash = pyroNameHash(name);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), hash,
                               [](const sEntry& e, uint32_t h) { return e.hash < h; });
    // lower_bound gives the first hash not below the wanted one, which may belong to another name,
    // so equality is tested as well.
    return it != m_entries.end() && it->hash == hash ? &*it : nullptr;
}

int PyroBitmapsFile::getFrameCount(const char* name) const
{
    const sEntry* e = findEntry(name);
    // Capped so that a huge count can't turn negative as an int.
    return e ? int(std::min<uint32_t>(e->count, 0x7FFFFFFF)) : 0;
}

PyroParticles::PyroGraphics::ITexture* PyroBitmapsFile::getFrame(const char* name, int frame, int& width,
                                                                 int& height, float& left, float& top,
                                                                 float& right, float& bottom) const
{
    // When no frame is found, the output arguments keep the caller's values.
    const sEntry* e = findEntry(name);
    // A frame beyond the entry's list finds nothing.
    if (!e || frame < 0 || uint32_t(frame) >= e->count)
        return nullptr;
    const sRect& r = m_rects[size_t(e->first) + uint32_t(frame)];
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    // Fractions of the texture become pixels, rounded down: 0.25 to 0.5 of a 512-pixel width is
    // 128.
    width = int((r.right - r.left) * float(m_width));
    height = int((r.bottom - r.top) * float(m_height));
    return m_texture.get();
}
