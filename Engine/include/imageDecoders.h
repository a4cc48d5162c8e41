#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decoders from image bytes in memory to 32-bit pixels that copy straight into
// an A8R8G8B8 texture: rows from the top, packed, each pixel the bytes blue,
// green, red, alpha. Neither reads outside [data, data + size). On failure
// they log a line beginning "(EE) ", return false and leave the outputs alone.
// Images wider or taller than kMaxImageSide are refused.
namespace Engine {

inline constexpr uint32_t kMaxImageSide = 8192;

// PNG, and the first frame of MNG and JNG, through libmng.
bool decodeMng(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels);
// PNG through libpng: the same pixels and the same failures as decodeMng
// gives for a PNG file, at a fraction of the time.
bool decodePng(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels);
// Colour, grayscale and CMYK JPEG through libjpeg; alpha is 255.
bool decodeJpeg(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels);

// The engine's raw pixel form: "RAW", a format byte (1 R5G6B5, 2 A4R4G4B4,
// 3 A1R5G5B5, anything else A8R8G8B8), 16-bit little-endian width and height,
// then the packed rows from the top.
struct sRawImage {
    uint8_t format = 0; // as stored
    uint32_t width = 0, height = 0;
    uint32_t bytesPerPixel = 4;
    const uint8_t* pixels = nullptr; // inside the caller's data
};
// False when the header is missing, a side is 0 or the pixels are shorter
// than width x height x bytes per pixel.
bool parseRawImage(const uint8_t* data, size_t size, sRawImage& out);

} // namespace Engine
