#pragma once

// Inputs shared by the image benchmarks: a generated sprite atlas, its PNG
// file, and the reference decoder (libpng straight to B, G, R, A bytes).
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qmbench {

// Round, shaded sprites with soft edges on a transparent background, some
// noise so that the file does not compress to nothing: R, G, B, A bytes.
inline std::vector<uint8_t> atlasPixels(unsigned size, unsigned cell)
{
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
    unsigned seed = 777;
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const float cx = float(x % cell) - cell / 2.f + 0.5f, cy = float(y % cell) - cell / 2.f + 0.5f;
            const float r = std::sqrt(cx * cx + cy * cy) / (cell / 2.f);
            seed = seed * 1103515245u + 12345u;
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            if (r >= 1.f)
                continue;
            const unsigned id = (y / cell) * (size / cell) + x / cell;
            p[0] = uint8_t((id * 37 + unsigned(r * 120)) & 0xFF);
            p[1] = uint8_t((id * 91 + (seed >> 28)) & 0xFF);
            p[2] = uint8_t(255 - unsigned(r * 200));
            p[3] = r > 0.85f ? uint8_t((1.f - r) / 0.15f * 255.f) : 255;
        }
    return rgba;
}

inline std::vector<uint8_t> encodePng(unsigned w, unsigned h, const std::vector<uint8_t>& rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

struct sPngReader {
    const uint8_t* data;
    size_t size, at;
};

inline void readPng(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<sPngReader*>(png_get_io_ptr(png));
    if (count > r->size - r->at)
        png_error(png, "short");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

// The plain libpng decode any program would write for 8-bit RGBA files.
inline bool referenceDecode(const std::vector<uint8_t>& file, uint32_t& w, uint32_t& h, std::vector<uint8_t>& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    sPngReader reader{file.data(), file.size(), 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readPng);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    out.resize(size_t(w) * h * 4);
    rows.resize(h);
    for (uint32_t y = 0; y < h; ++y)
        rows[y] = out.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace qmbench
