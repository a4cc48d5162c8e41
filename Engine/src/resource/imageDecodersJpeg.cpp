// JPEG decoding through libjpeg from a block of memory.
//
// The source manager never hands out bytes beyond the block: at its end it
// supplies an end-of-image marker, as libjpeg's own memory source does, so a
// truncated file decodes to a partial picture instead of reading on. libjpeg's
// standard error handler ends the process; ours jumps back here and reports a
// failure. Grayscale comes out as RGB from libjpeg; CMYK (as Adobe writes it,
// inverted) is turned into RGB here.
#include "imageDecoders.h"

#include "log.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace Engine {

namespace {

struct sJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info)
{
    sJpegError* e = reinterpret_cast<sJpegError*>(info->err);
    e->manager.format_message(info, e->message);
    std::longjmp(e->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void sourceInit(j_decompress_ptr) {}
boolean sourceFill(j_decompress_ptr info)
{
    // Out of data: pretend the image ends here.
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}
void sourceSkip(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    if (size_t(count) > info->src->bytes_in_buffer) {
        // Skipping past the end leaves nothing but the end of the image.
        sourceFill(info);
        return;
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= size_t(count);
}
void sourceTerm(j_decompress_ptr) {}

// Kept apart from the function that calls setjmp, whose locals must not
// change between setjmp and longjmp.
struct sJpegWork {
    jpeg_decompress_struct info{};
    sJpegError error{};
    std::vector<uint8_t> row;
    std::vector<uint8_t> pixels;
    bool created = false;
    ~sJpegWork()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

void setMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size)
{
    if (!info->src)
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    info->src->init_source = sourceInit;
    info->src->fill_input_buffer = sourceFill;
    info->src->skip_input_data = sourceSkip;
    info->src->resync_to_restart = jpeg_resync_to_restart;
    info->src->term_source = sourceTerm;
    info->src->next_input_byte = data;
    info->src->bytes_in_buffer = size;
}

// Everything that may longjmp; returns false for an image the engine refuses.
bool decodeInto(sJpegWork& w, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct& info = w.info;
    jpeg_create_decompress(&info);
    w.created = true;
    setMemorySource(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
        info.image_height > kMaxImageSide)
        return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const unsigned width = info.output_width, height = info.output_height;
    const unsigned components = unsigned(info.output_components);
    if ((cmyk && components != 4) || (!cmyk && components != 3))
        return false;
    w.row.resize(size_t(width) * components);
    w.pixels.resize(size_t(width) * height * 4);
    while (info.output_scanline < height) {
        const unsigned y = info.output_scanline;
        JSAMPROW row = w.row.data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        uint8_t* out = &w.pixels[size_t(y) * width * 4];
        const uint8_t* in = w.row.data();
        for (unsigned x = 0; x < width; ++x, out += 4, in += components) {
            if (cmyk) {
                const unsigned k = in[3];
                out[0] = uint8_t(in[2] * k / 255);
                out[1] = uint8_t(in[1] * k / 255);
                out[2] = uint8_t(in[0] * k / 255);
            } else {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            out[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool decodeGuarded(sJpegWork* w, const uint8_t* data, size_t size)
{
    w->info.err = jpeg_std_error(&w->error.manager);
    w->error.manager.error_exit = onJpegError;
    w->error.manager.output_message = [](j_common_ptr) {};
    w->error.manager.emit_message = onJpegMessage;
    if (setjmp(w->error.jump))
        return false;
    return decodeInto(*w, data, size);
}

} // namespace

bool decodeJpeg(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels)
{
    if (!data || size < 2) {
        log("(EE) JPEG decoding failed: no data");
        return false;
    }
    auto work = std::make_unique<sJpegWork>();
    if (!decodeGuarded(work.get(), data, size)) {
        log("(EE) JPEG decoding failed: %s", work->error.message[0] ? work->error.message : "unsupported image");
        return false;
    }
    width = work->info.output_width;
    height = work->info.output_height;
    pixels = std::move(work->pixels);
    return true;
}

} // namespace Engine
