/*
 * Turns glyph tables, meshes and animations into byte buffers, and glyph files back into tables.
 * The writers build a whole file in memory out of putU16, putU32 and putF32, so the byte order is
 * settled there and does not depend on the host. readFont goes the other way through sReader,
 * which remembers a short read so that several fields can be read before one check. saveFile and
 * loadFile only move finished buffers to and from disk and know nothing of the formats.
 */
#include "mediaWriter.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace qmtools {

Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

bool operator==(const sFontRect& a, const sFontRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.width == b.width;
}

void putU16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Copying the bits keeps the exact value: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void putF32(Bytes& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putU32(out, bits);
}

// A range takes 6 bytes and a rectangle 20. The count checks in readFont rest on these sizes, so
// both functions must change together.
Bytes writeFont(const std::vector<sFontRange>& ranges, const std::vector<sFontRect>& rects)
{
    Bytes out;
    putU32(out, kFontMagic);
    putU32(out, uint32_t(ranges.size()));
    for (const sFontRange& r : ranges) {
        putU16(out, r.first);
        putU16(out, r.last);
        putU16(out, r.rect);
    }
    putU32(out, uint32_t(rects.size()));
    for (const sFontRect& r : rects) {
        putF32(out, r.left);
        putF32(out, r.top);
        putF32(out, r.right);
        putF32(out, r.bottom);
        putF32(out, r.width);
    }
    return out;
}

namespace {

// Once ok is false it stays false, whatever is read afterwards.
struct sReader {
    const Bytes& bytes;
    size_t at = 0;
    bool ok = true;
    uint32_t u(int n)
    {
        // at never passes the end, so the subtraction cannot wrap. A short read returns 0 and
        // leaves at where it was.
        if (bytes.size() - at < size_t(n)) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(bytes[at + i]) << (8 * i);
        at += n;
        return v;
    }
    float f()
    {
        const uint32_t bits = u(4);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
};

} // namespace

bool readFont(const Bytes& file, std::vector<sFontRange>& ranges, std::vector<sFontRect>& rects)
{
    sReader in{file};
    if (in.u(4) != kFontMagic || !in.ok)
        return false;
    const uint32_t n = in.u(4);
    // Dividing the bytes left avoids the overflow that n * 6 could have, and keeps resize from
    // being asked for more than the file can hold: 13 bytes left allow at most 2 ranges.
    if (!in.ok || (file.size() - in.at) / 6 < n)
        return false;
    ranges.resize(n);
    for (sFontRange& r : ranges) {
        r.first = uint16_t(in.u(2));
        r.last = uint16_t(in.u(2));
        r.rect = uint16_t(in.u(2));
    }
    const uint32_t m = in.u(4);
    if (!in.ok || (file.size() - in.at) / 20 < m)
        return false;
    rects.resize(m);
    for (sFontRect& r : rects) {
        r.left = in.f();
        r.top = in.f();
        r.right = in.f();
        r.bottom = in.f();
        r.width = in.f();
    }
    // Bytes left over after the last rectangle also make the file invalid. On false the output
    // vectors may already be partly filled.
    return in.ok && in.at == file.size();
}

// Bytes per vertex; 0 stands for a format that is not listed.
uint32_t vertexSize(uint32_t format)
{
    switch (format) {
    case 0x12: return 24;
    case 0x102: return 20;
    case 0x112: return 32;
    case 0x111C: return 48;
    default: return 0;
    }
}

// The magic number is repeated after the header, after the vertices, after the indices and after
// the bones, so each section ends in a marker.
Bytes writeMesh(const sMesh& mesh)
{
    Bytes out;
    putU32(out, kMediaMagic);
    putU32(out, mesh.format);
    putU32(out, mesh.vertexCount);
    putU32(out, mesh.indexCount);
    putU32(out, kMediaMagic);
    out.insert(out.end(), mesh.vertices.begin(), mesh.vertices.end());
    putU32(out, kMediaMagic);
    // Only whole triangles are stored: an indexCount of 7 writes 6 indices, while the header still
    // says 7.
    for (size_t i = 0; i < size_t(mesh.indexCount / 3) * 3 && i < mesh.indices.size(); ++i)
        putU16(out, mesh.indices[i]);
    putU32(out, kMediaMagic);
    if (mesh.format == 0x111C) {
        putU32(out, uint32_t(mesh.bones.size()));
        for (const Matrix& m : mesh.bones)
            for (float v : m)
                putF32(out, v);
        putU32(out, kMediaMagic);
    }
    return out;
}

Bytes writeAnimation(float length, const std::vector<sAnimTrack>& tracks)
{
    Bytes out;
    putU32(out, kMediaMagic);
    putU32(out, uint32_t(tracks.size()));
    putF32(out, length);
    for (const sAnimTrack& t : tracks) {
        putU32(out, uint32_t(t.keys.size()));
        // A parent of -1 is stored as 0xFFFFFFFF.
        putU32(out, uint32_t(t.parent));
        for (const sAnimKey& k : t.keys) {
            for (float v : k.matrix)
                putF32(out, v);
            putF32(out, k.time);
        }
        putU32(out, kMediaMagic);
    }
    return out;
}

bool saveFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state that write does not clear, so the open
    // needs no test of its own.
    return bool(f);
}

bool loadFile(const std::string& path, Bytes& bytes)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    // Stream buffer iterators copy raw bytes, where formatted reading would skip white space.
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

} // namespace qmtools
