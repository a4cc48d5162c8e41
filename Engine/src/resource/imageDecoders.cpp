// PNG (and MNG/JNG) decoding through libmng, and the raw pixel form.
//
// libmng pulls its input through a read callback; ours hands out no byte
// beyond the block it was given, so truncated data end as a failed read
// instead of a read past the buffer. The canvas starts zeroed because libmng
// blends onto it and never writes fully transparent pixels.
#include "imageDecoders.h"

#include "log.h"
#include "platformHelpers.h"

#include <cstdio> // libmng includes jpeglib.h, which needs FILE
#include <cstdlib>
#include <cstring>
#include <libmng.h>

namespace Engine {

namespace {

struct sMngSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> spareLine; // for lines outside the canvas
};

sMngSource* sourceOf(mng_handle h) { return static_cast<sMngSource*>(mng_get_userdata(h)); }

mng_ptr MNG_DECL mngAlloc(mng_size_t size) { return std::calloc(1, size); }
void MNG_DECL mngFree(mng_ptr p, mng_size_t) { std::free(p); }
mng_bool MNG_DECL mngOpen(mng_handle) { return MNG_TRUE; }
mng_bool MNG_DECL mngClose(mng_handle) { return MNG_TRUE; }

mng_bool MNG_DECL mngRead(mng_handle h, mng_ptr buffer, mng_uint32 length, mng_uint32p read)
{
    sMngSource* s = sourceOf(h);
    const size_t left = s->size - s->position;
    const size_t n = length < left ? length : left;
    if (n)
        std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    *read = mng_uint32(n);
    return MNG_TRUE;
}

mng_ptr MNG_DECL mngCanvasLine(mng_handle h, mng_uint32 line)
{
    sMngSource* s = sourceOf(h);
    if (line < s->height && !s->pixels.empty())
        return s->pixels.data() + size_t(line) * s->width * 4;
    s->spareLine.assign(size_t(s->width ? s->width : 1) * 4, 0);
    return s->spareLine.data();
}

// Refused before libmng sizes its own buffers after the header.
mng_bool MNG_DECL mngHeader(mng_handle, mng_uint32 width, mng_uint32 height)
{
    return width <= kMaxImageSide && height <= kMaxImageSide ? MNG_TRUE : MNG_FALSE;
}

mng_uint32 MNG_DECL mngTicks(mng_handle) { return mng_uint32(getTickCount()); }
mng_bool MNG_DECL mngSetTimer(mng_handle, mng_uint32) { return MNG_TRUE; }
mng_bool MNG_DECL mngRefresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) { return MNG_TRUE; }

struct sMngHandle {
    mng_handle h = nullptr;
    ~sMngHandle()
    {
        if (h)
            mng_cleanup(&h);
    }
};

bool fail(const char* message)
{
    log("(EE) %s", message);
    return false;
}

} // namespace

bool decodeMng(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels)
{
    if (!data || size == 0)
        return fail("Error mng_read.");
    sMngSource source;
    source.data = data;
    source.size = size;
    sMngHandle handle;
    handle.h = mng_initialize(&source, mngAlloc, mngFree, MNG_NULL);
    if (!handle.h)
        return fail("Can't initialize LIBMNG.");
    mng_handle h = handle.h;
    if (mng_setcb_openstream(h, mngOpen) || mng_setcb_closestream(h, mngClose) || mng_setcb_readdata(h, mngRead) ||
        mng_setcb_getcanvasline(h, mngCanvasLine) || mng_setcb_processheader(h, mngHeader))
        return fail("Error mng_setcb_readdata.");
    if (mng_setcb_gettickcount(h, mngTicks))
        return fail("Error mng_setcb_gettickcount.");
    if (mng_setcb_settimer(h, mngSetTimer))
        return fail("Error mng_setcb_settimer.");
    if (mng_setcb_refresh(h, mngRefresh))
        return fail("Error mng_setcb_refresh.");
    if (mng_read(h) != MNG_NOERROR)
        return fail("Error mng_read.");
    const uint32_t w = mng_get_imagewidth(h), ht = mng_get_imageheight(h);
    if (w == 0 || ht == 0 || w > kMaxImageSide || ht > kMaxImageSide)
        return fail("Error mng_read.");
    source.width = w;
    source.height = ht;
    source.pixels.assign(size_t(w) * ht * 4, 0);
    if (mng_set_canvasstyle(h, MNG_CANVAS_BGRA8))
        return fail("Error mng_set_canvasstyle.");
    // A still image is complete when libmng asks to wait for the next frame.
    mng_retcode rc = mng_display(h);
    if (rc != MNG_NOERROR && rc != MNG_NEEDTIMERWAIT)
        return fail("Error mng_display.");
    width = w;
    height = ht;
    pixels = std::move(source.pixels);
    return true;
}

bool parseRawImage(const uint8_t* data, size_t size, sRawImage& out)
{
    if (!data || size < 8 || std::memcmp(data, "RAW", 3) != 0)
        return false;
    sRawImage r;
    r.format = data[3];
    r.width = uint32_t(data[4]) | uint32_t(data[5]) << 8;
    r.height = uint32_t(data[6]) | uint32_t(data[7]) << 8;
    r.bytesPerPixel = (r.format >= 1 && r.format <= 3) ? 2 : 4;
    if (r.width == 0 || r.height == 0)
        return false;
    if (size - 8 < uint64_t(r.width) * r.height * r.bytesPerPixel)
        return false;
    r.pixels = data + 8;
    out = r;
    return true;
}

} // namespace Engine
