#pragma once

// Writers (and a reader for the glyph file) of the engine's binary media
// files: glyph files, meshes and animations, all little-endian. Used by the
// font maker, by the command-line writer and by tests to make fixtures.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

using Bytes = std::vector<uint8_t>;
using Matrix = std::array<float, 16>; // row-major, translation in the fourth row

inline constexpr uint32_t kMediaMagic = 0x6B6F7276u; // "korv"
inline constexpr uint32_t kFontMagic = 0x666F6E74u;  // "font"

Matrix identity();

struct sFontRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t rect = 0;
};
struct sFontRect {
    float left = 0, top = 0, right = 0, bottom = 0, width = 0;
};
bool operator==(const sFontRect& a, const sFontRect& b);

Bytes writeFont(const std::vector<sFontRange>& ranges, const std::vector<sFontRect>& rects);
// False for anything that is not a whole, well-formed glyph file.
bool readFont(const Bytes& file, std::vector<sFontRange>& ranges, std::vector<sFontRect>& rects);

struct sMesh {
    uint32_t format = 0x112;        // 0x12, 0x102, 0x112 or 0x111C (skinned)
    uint32_t vertexCount = 0;
    Bytes vertices;                 // vertexCount x the format's vertex size
    uint32_t indexCount = 0;        // as written in the header; indexCount / 3 triangles are stored
    std::vector<uint16_t> indices;  // at least 3 x (indexCount / 3)
    std::vector<Matrix> bones;      // written for 0x111C only
};
uint32_t vertexSize(uint32_t format);
Bytes writeMesh(const sMesh& mesh);

struct sAnimKey {
    Matrix matrix = identity();
    float time = 0;
};
struct sAnimTrack {
    int32_t parent = -1;
    std::vector<sAnimKey> keys;
};
Bytes writeAnimation(float length, const std::vector<sAnimTrack>& tracks);

// Little-endian appenders, for hand-made or corrupted fixtures.
void putU16(Bytes& out, uint16_t v);
void putU32(Bytes& out, uint32_t v);
void putF32(Bytes& out, float v);

bool saveFile(const std::string& path, const Bytes& bytes);
bool loadFile(const std::string& path, Bytes& bytes);

} // namespace qmtools
