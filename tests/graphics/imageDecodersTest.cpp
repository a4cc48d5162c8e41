/*
 * Checks the PNG, JPEG and raw image readers against fixtures encoded on the spot. Some tests
 * compare the two PNG routes byte by byte or look for known colours in blue, green, red, alpha
 * order. Others feed cut or garbled data and expect a refusal that leaves the caller's outputs as
 * they were and an error in the log. writePng makes the kinds of PNG, such as palette or
 * interlaced ones, that the shared RGBA encoder does not.
 */
#include "graphicsFakes.h"
#include "imageDecoders.h"
#include "log.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

using namespace Engine;
using gfxtest::encodeJpeg;
using gfxtest::encodePng;

namespace {

// The sink holds a pointer to this object, so it must not be copied or moved. The previous sink
// returns on destruction, so nested captures have to end in reverse order.
struct LogCapture {
    std::vector<std::string> lines;
    LogSink previous;
    LogCapture()
    {
        previous = setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink(previous); }
};

// Repeats one pixel w * h times. The length of the list sets the number of channels, so the same
// helper feeds the RGB, RGBA and CMYK encoders.
std::vector<uint8_t> solid(unsigned w, unsigned h, std::initializer_list<uint8_t> pixel)
{
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < w * h; ++i)
        out.insert(out.end(), pixel);
    return out;
}

void appendBytes(png_structp png, png_bytep data, size_t count)
{
    // libpng delivers the file in many pieces. The pointer registered with png_set_write_fn is the
    // output vector, and each piece is added at its end.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// A PNG of any colour type and depth from packed rows as libpng stores them.
struct sPngKind {
    const char* label;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    bool transparency = false; // tRNS: palette alphas, or one gray/RGB colour
    bool gamma = false;
};

std::vector<uint8_t> writePng(const sPngKind& kind, unsigned w, unsigned h)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The file is then given up, and the
    // empty result tells the caller.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, w, h, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) {
        // The channels run differently, so a swapped channel or a wrong index shows: entry 2 is
        // 32, 237, 10.
        palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
        // Runs from 0 in steps of 17 to 255, giving transparent, partial and opaque entries.
        alphas[i] = png_byte(i * 17);
    }
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 16);
    if (kind.transparency) {
        png_color_16 colour {};
        // In a gray image the samples equal to 3 become transparent, in an RGB image the black
        // pixels. For a palette libpng writes the alphas array instead.
        colour.gray = 3;
        colour.red = colour.green = colour.blue = 0;
        png_set_tRNS(png, info, alphas, kind.colorType == PNG_COLOR_TYPE_PALETTE ? 16 : 0, &colour);
    }
    if (kind.gamma)
        png_set_gAMA(png, info, 1.0 / 2.2);
    // Writes the chunks that precede the pixels, so what is set on info has to be set by now.
    png_write_info(png, info);
    const int channels = kind.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : kind.colorType == PNG_COLOR_TYPE_RGB ? 3
        : kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                ? 2
                                                                     : 1;
    // Rows are packed and rounded up to whole bytes: 13 gray pixels of 1 bit take 2 bytes, 13 RGBA
    // pixels of 16 bits take 104.
    const size_t rowBytes = (size_t(w) * channels * kind.bitDepth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(rowBytes));
    std::vector<png_bytep> pointers(h);
    // A fixed start gives the same pixels on each run, so a failure can be repeated.
    unsigned seed = 99;
    for (unsigned y = 0; y < h; ++y) {
        for (auto& b : rows[y]) {
            // Unsigned arithmetic wraps by definition. The byte comes from bits 20 to 27 because
            // the lowest bits of such a generator repeat after a few steps.
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 20);
        }
        // The palette has 16 entries, so 8-bit indices are cut to 0..15. A 4-bit index cannot go
        // higher anyway.
        if (kind.colorType == PNG_COLOR_TYPE_PALETTE && kind.bitDepth == 8)
            for (auto& b : rows[y])
                b &= 15;
        pointers[y] = rows[y].data();
    }
    // Runs the seven Adam7 passes itself when the image is interlaced, so the rows stay in plain
    // order.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

// The libpng decoder replaces libmng for PNG files: every kind of PNG must
// come out byte for byte as libmng gives it.
TEST(PngDecoder, LibpngGivesTheSamePixelsAsLibmng)
{
    const sPngKind kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb8 trns", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16},
        {"gray1", PNG_COLOR_TYPE_GRAY, 1},
        {"gray4", PNG_COLOR_TYPE_GRAY, 4},
        {"gray8 trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"gray16", PNG_COLOR_TYPE_GRAY, 16},
        {"gray-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette8 trns", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgba8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"palette8 interlaced trns", PNG_COLOR_TYPE_PALETTE, 8, true, true},
        {"rgba8 gamma", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
    };
    for (const sPngKind& kind : kinds) {
        // Neither 13 nor 7 is a multiple of 8, so the Adam7 blocks at the edges are incomplete and
        // the last byte of a 1-bit or 4-bit row is partly unused.
        const auto file = writePng(kind, 13, 7);
        ASSERT_FALSE(file.empty()) << kind.label;
        // libmng gets the right edge of Adam7 images with partial alpha
        // wrong: an interlaced file must give what its plain twin gives.
        sPngKind plain = kind;
        plain.interlaced = false;
        const auto plainFile = writePng(plain, 13, 7);
        uint32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        std::vector<uint8_t> viaMng, viaPng;
        ASSERT_TRUE(decodeMng(plainFile.data(), plainFile.size(), w1, h1, viaMng)) << kind.label;
        ASSERT_TRUE(decodePng(file.data(), file.size(), w2, h2, viaPng)) << kind.label;
        EXPECT_EQ(w2, w1) << kind.label;
        EXPECT_EQ(h2, h1) << kind.label;
        EXPECT_EQ(viaPng, viaMng) << kind.label;
    }
}

TEST(PngDecoder, BadFilesFailWithoutTouchingTheOutputs)
{
    LogCapture capture;
    const auto png = encodePng(8, 8, solid(8, 8, {1, 2, 3, 255}));
    std::vector<std::vector<uint8_t>> bad;
    // The cuts fall inside the 8-byte signature, right after it, within the header chunk, in the
    // middle, and one byte before the closing 12-byte IEND chunk.
    for (size_t cut : {size_t(1), size_t(8), size_t(20), png.size() / 2, png.size() - 13})
        bad.emplace_back(png.begin(), png.begin() + cut); // exact size: ASan sees any overread
    // A correct signature, so the refusal has to come from the chunks behind it.
    std::vector<uint8_t> garbage = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 300; ++i)
        garbage.push_back(uint8_t(i * 37 + 11));
    bad.push_back(garbage);
    // Wider than kMaxImageSide: refused from the header, before any buffer.
    auto wide = writePng({"wide", PNG_COLOR_TYPE_GRAY, 1}, kMaxImageSide + 1, 1);
    bad.push_back(wide);
    std::vector<uint8_t> corrupt = png;
    // Flips four bits of one byte past the middle. The length stays right, so just the contents
    // can give the damage away.
    corrupt[corrupt.size() / 2 + 10] ^= 0x55;
    bad.push_back(corrupt);

    for (const auto& file : bad) {
        // Sentinel values: they survive if nothing is written before the decode has succeeded.
        uint32_t w = 7, h = 7;
        std::vector<uint8_t> pixels {42};
        // Emptied for each file, so the error found below belongs to this one.
        capture.lines.clear();
        EXPECT_FALSE(decodePng(file.data(), file.size(), w, h, pixels)) << file.size();
        EXPECT_EQ(w, 7u);
        EXPECT_EQ(h, 7u);
        EXPECT_EQ(pixels, std::vector<uint8_t> {42});
        ASSERT_FALSE(capture.lines.empty());
        EXPECT_EQ(capture.lines.back().rfind("(EE) ", 0), 0u) << capture.lines.back();
    }
}

TEST(PngDecoder, TwoPixelImageGivesBgraBytes)
{
    const auto png = encodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodeMng(png.data(), png.size(), w, h, pixels));
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 1u);
    // Red goes in as 255, 0, 0, 255 and comes out as 0, 0, 255, 255: blue first and alpha last.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}));
}

TEST(PngDecoder, KeepsAlphaAndTransparentPixelsStayZero)
{
    const auto png = encodePng(2, 2, {10, 20, 30, 128, 0, 0, 0, 0, 1, 2, 3, 255, 200, 100, 50, 0});
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodeMng(png.data(), png.size(), w, h, pixels));
    ASSERT_EQ(pixels.size(), 16u);
    // Bytes 3 and 7 are the alphas of the first two pixels. Bytes 8 to 11 are the third, whose 1,
    // 2, 3 turns into 3, 2, 1.
    EXPECT_EQ(pixels[3], 128);
    EXPECT_EQ(pixels[7], 0);
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin() + 8, pixels.begin() + 12)), (std::vector<uint8_t>{3, 2, 1, 255}));
}

TEST(JpegDecoder, UniformRedDecodesRed)
{
    const auto jpg = encodeJpeg(16, 8, 3, solid(16, 8, {255, 0, 0}));
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodeJpeg(jpg.data(), jpg.size(), w, h, pixels));
    ASSERT_EQ(w, 16u);
    ASSERT_EQ(h, 8u);
    ASSERT_EQ(pixels.size(), 16u * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // JPEG is lossy, so the colours get a small margin. Alpha is not in the file; the decoder
        // supplies it and must give exactly 255.
        EXPECT_LE(pixels[i], 3) << i;         // blue
        EXPECT_LE(pixels[i + 1], 3) << i;     // green
        EXPECT_GE(pixels[i + 2], 250) << i;   // red
        EXPECT_EQ(pixels[i + 3], 255) << i;   // alpha
    }
}

TEST(JpegDecoder, GrayscaleAndCmykBecomeRgb)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    const auto gray = encodeJpeg(4, 4, 1, std::vector<uint8_t>(16, 100));
    ASSERT_TRUE(decodeJpeg(gray.data(), gray.size(), w, h, pixels));
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_NEAR(pixels[0], 100, 2);
    // The level may be off by a little, but the three channels must be equal, or the gray would
    // have a tint.
    EXPECT_EQ(pixels[0], pixels[1]);
    EXPECT_EQ(pixels[1], pixels[2]);
    EXPECT_EQ(pixels[3], 255);

    // Inverted CMYK as Adobe stores it: C=255 (no cyan), M=0 (full magenta),
    // Y=255, K=255 is magenta.
    const auto cmyk = encodeJpeg(4, 4, 4, solid(4, 4, {255, 0, 255, 255}));
    // Emptied so that the size check cannot pass on the 64 bytes left from the gray image.
    pixels.clear();
    ASSERT_TRUE(decodeJpeg(cmyk.data(), cmyk.size(), w, h, pixels));
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_GE(pixels[0], 250); // blue
    EXPECT_LE(pixels[1], 5);   // green
    EXPECT_GE(pixels[2], 250); // red
}

TEST(ImageDecoders, TruncatedAndGarbageFailCleanly)
{
    LogCapture capture;
    const auto png = encodePng(8, 8, solid(8, 8, {1, 2, 3, 255}));
    const auto jpg = encodeJpeg(32, 32, 3, solid(32, 32, {9, 8, 7}));
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);

    for (size_t cut : {size_t(1), size_t(8), size_t(20), png.size() / 2, png.size() - 13}) {
        uint32_t w = 7, h = 7;
        std::vector<uint8_t> pixels{42};
        std::vector<uint8_t> part(png.begin(), png.begin() + cut); // exact size: ASan sees any overread
        EXPECT_FALSE(decodeMng(part.data(), part.size(), w, h, pixels)) << cut;
        EXPECT_EQ(w, 7u);
        EXPECT_EQ(pixels, std::vector<uint8_t>{42});
    }
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> pngGarbage = {0x89, 'P', 'N', 'G'};
    // The junk begins with 11 where a PNG signature continues with 13, so the file is wrong from
    // its fifth byte.
    pngGarbage.insert(pngGarbage.end(), garbage.begin(), garbage.end());
    EXPECT_FALSE(decodeMng(pngGarbage.data(), pngGarbage.size(), w, h, pixels));

    // A JPEG cut short still ends (the decoder supplies an end of image);
    // whether it counts as decoded, it never reads past the block.
    for (size_t cut : {size_t(2), size_t(10), size_t(100), jpg.size() / 2}) {
        // A copy of exactly the cut length, so a read past its end leaves the allocation and a
        // memory checker can report it.
        std::vector<uint8_t> part(jpg.begin(), jpg.begin() + cut);
        decodeJpeg(part.data(), part.size(), w, h, pixels);
    }
    std::vector<uint8_t> jpgGarbage = {0xFF, 0xD8};
    jpgGarbage.insert(jpgGarbage.end(), garbage.begin(), garbage.end());
    std::vector<uint8_t> untouched{5};
    EXPECT_FALSE(decodeJpeg(jpgGarbage.data(), jpgGarbage.size(), w, h, untouched));
    EXPECT_EQ(untouched, std::vector<uint8_t>{5});
    EXPECT_FALSE(capture.lines.empty());
    // The garbage JPEG is decoded last, so the log is expected to end with an error line.
    EXPECT_EQ(capture.lines.back().rfind("(EE) ", 0), 0u);
}

TEST(RawImage, HeaderAndLengthAreChecked)
{
    sRawImage raw;
    // Format 2 has two bytes a pixel, so 3x2 needs 12 bytes after the header.
    const auto ok = gfxtest::makeRaw(2, 3, 2, std::vector<uint8_t>(3 * 2 * 2, 1));
    ASSERT_TRUE(parseRawImage(ok.data(), ok.size(), raw));
    EXPECT_EQ(raw.width, 3u);
    EXPECT_EQ(raw.height, 2u);
    EXPECT_EQ(raw.bytesPerPixel, 2u);
    // The result points into the caller's block, just past the 8-byte header. Nothing is copied,
    // so the block must outlive raw.
    EXPECT_EQ(raw.pixels, ok.data() + 8);

    const auto other = gfxtest::makeRaw(7, 1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(parseRawImage(other.data(), other.size(), raw));
    EXPECT_EQ(raw.bytesPerPixel, 4u);

    // Four pixels of four bytes need 16 bytes, one more than there are.
    const auto shortData = gfxtest::makeRaw(7, 2, 2, std::vector<uint8_t>(15));
    EXPECT_FALSE(parseRawImage(shortData.data(), shortData.size(), raw));
    // A side of zero is refused even though its zero pixel bytes would match the computed length.
    const auto empty = gfxtest::makeRaw(1, 0, 5, {});
    EXPECT_FALSE(parseRawImage(empty.data(), empty.size(), raw));
    // Seven bytes end inside the header, before the high byte of the height.
    EXPECT_FALSE(parseRawImage(ok.data(), 7, raw));
}
