#include "graphicsFakes.h"
#include "imageDecoders.h"
#include "log.h"

#include <gtest/gtest.h>

using namespace Engine;
using gfxtest::encodeJpeg;
using gfxtest::encodePng;

namespace {

struct LogCapture {
    std::vector<std::string> lines;
    LogSink previous;
    LogCapture()
    {
        previous = setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink(previous); }
};

std::vector<uint8_t> solid(unsigned w, unsigned h, std::initializer_list<uint8_t> pixel)
{
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < w * h; ++i)
        out.insert(out.end(), pixel);
    return out;
}

} // namespace

TEST(PngDecoder, TwoPixelImageGivesBgraBytes)
{
    const auto png = encodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodeMng(png.data(), png.size(), w, h, pixels));
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 1u);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}));
}

TEST(PngDecoder, KeepsAlphaAndTransparentPixelsStayZero)
{
    const auto png = encodePng(2, 2, {10, 20, 30, 128, 0, 0, 0, 0, 1, 2, 3, 255, 200, 100, 50, 0});
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodeMng(png.data(), png.size(), w, h, pixels));
    ASSERT_EQ(pixels.size(), 16u);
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
    EXPECT_EQ(pixels[0], pixels[1]);
    EXPECT_EQ(pixels[1], pixels[2]);
    EXPECT_EQ(pixels[3], 255);

    // Inverted CMYK as Adobe stores it: C=255 (no cyan), M=0 (full magenta),
    // Y=255, K=255 is magenta.
    const auto cmyk = encodeJpeg(4, 4, 4, solid(4, 4, {255, 0, 255, 255}));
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
    pngGarbage.insert(pngGarbage.end(), garbage.begin(), garbage.end());
    EXPECT_FALSE(decodeMng(pngGarbage.data(), pngGarbage.size(), w, h, pixels));

    // A JPEG cut short still ends (the decoder supplies an end of image);
    // whether it counts as decoded, it never reads past the block.
    for (size_t cut : {size_t(2), size_t(10), size_t(100), jpg.size() / 2}) {
        std::vector<uint8_t> part(jpg.begin(), jpg.begin() + cut);
        decodeJpeg(part.data(), part.size(), w, h, pixels);
    }
    std::vector<uint8_t> jpgGarbage = {0xFF, 0xD8};
    jpgGarbage.insert(jpgGarbage.end(), garbage.begin(), garbage.end());
    std::vector<uint8_t> untouched{5};
    EXPECT_FALSE(decodeJpeg(jpgGarbage.data(), jpgGarbage.size(), w, h, untouched));
    EXPECT_EQ(untouched, std::vector<uint8_t>{5});
    EXPECT_FALSE(capture.lines.empty());
    EXPECT_EQ(capture.lines.back().rfind("(EE) ", 0), 0u);
}

TEST(RawImage, HeaderAndLengthAreChecked)
{
    sRawImage raw;
    const auto ok = gfxtest::makeRaw(2, 3, 2, std::vector<uint8_t>(3 * 2 * 2, 1));
    ASSERT_TRUE(parseRawImage(ok.data(), ok.size(), raw));
    EXPECT_EQ(raw.width, 3u);
    EXPECT_EQ(raw.height, 2u);
    EXPECT_EQ(raw.bytesPerPixel, 2u);
    EXPECT_EQ(raw.pixels, ok.data() + 8);

    const auto other = gfxtest::makeRaw(7, 1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(parseRawImage(other.data(), other.size(), raw));
    EXPECT_EQ(raw.bytesPerPixel, 4u);

    const auto shortData = gfxtest::makeRaw(7, 2, 2, std::vector<uint8_t>(15));
    EXPECT_FALSE(parseRawImage(shortData.data(), shortData.size(), raw));
    const auto empty = gfxtest::makeRaw(1, 0, 5, {});
    EXPECT_FALSE(parseRawImage(empty.data(), empty.size(), raw));
    EXPECT_FALSE(parseRawImage(ok.data(), 7, raw));
}
