// PNG decoding through libpng, to the same pixels the MNG path gives for a
// PNG file: B, G, R, A bytes, palette, gray and 16-bit samples expanded or
// reduced to 8 bits per channel, fully transparent pixels all zero (libmng
// composites onto a zeroed canvas and leaves those untouched).
//
// libpng reports errors by longjmp. No C++ object lives in a frame that a
// longjmp leaves: the functions that call setjmp only touch plain pointers,
// and the pixel buffer is owned by the caller, which decides after they
// return.
#include "imageDecoders.h"

#include "log.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace Engine {

namespace {

struct sPngSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    char error[160] = {};
};

sPngSource* sourceOf(png_structp png) { return static_cast<sPngSource*>(png_get_error_ptr(png)); }

void pngError(png_structp png, png_const_charp message)
{
    sPngSource* s = sourceOf(png);
    std::snprintf(s->error, sizeof s->error, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t count)
{
    sPngSource* s = static_cast<sPngSource*>(png_get_io_ptr(png));
    if (count > s->size - s->position)
        png_error(png, "Read Error");
    std::memcpy(out, s->data + s->position, count);
    s->position += count;
}

// Reads the header and sets the transformations to B, G, R, A bytes.
bool readHeader(png_structp png, png_infop info, uint32_t& width, uint32_t& height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row size");
    return true;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

struct sPngHandle {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~sPngHandle() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool fail(const sPngSource& source)
{
    log("(EE) PNG error: %s.", source.error[0] ? source.error : "unknown error");
    return false;
}

} // namespace

bool decodePng(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels)
{
    sPngSource source;
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        std::snprintf(source.error, sizeof source.error, "not a PNG file");
        return fail(source);
    }
    source.data = data;
    source.size = size;
    sPngHandle handle;
    handle.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngError, pngWarning);
    if (handle.png)
        handle.info = png_create_info_struct(handle.png);
    if (!handle.png || !handle.info) {
        std::snprintf(source.error, sizeof source.error, "out of memory");
        return fail(source);
    }
    png_set_read_fn(handle.png, &source, pngRead);
    uint32_t w = 0, h = 0;
    if (!readHeader(handle.png, handle.info, w, h))
        return fail(source);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (uint32_t y = 0; y < h; ++y)
        rows[y] = out.data() + size_t(y) * w * 4;
    if (!readRows(handle.png, handle.info, rows.data()))
        return fail(source);
    for (size_t i = 0; i < out.size(); i += 4)
        if (out[i + 3] == 0)
            std::memset(&out[i], 0, 4);
    width = w;
    height = h;
    pixels = std::move(out);
    return true;
}

} // namespace Engine
