#pragma once

// A small bitmap font for layout tests: printable ASCII on a 256x64 texture,
// every glyph 16 texels tall and 10 wide except '.' (4), 'W' (16) and '`'
// (0), and the glyph file that describes it, as the font maker writes one.

#include "shellFixture.h"
#include "graphics/graphicsFakes.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"

#include <algorithm>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fonttest {

constexpr unsigned kTextureWidth = 256, kTextureHeight = 64;
constexpr float kLineHeight = 16, kAdvance = 10, kDot = 4, kWide = 16;

inline float advanceOf(unsigned code)
{
    switch (code) {
    case '.': return kDot;
    case 'W': return kWide;
    case '`': return 0;
    default: return kAdvance;
    }
}

struct sGlyphFile {
    std::vector<uint8_t> bytes;
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void u16(uint16_t v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void f32(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
};

// Ranges in file order; records follow in ascending order of the last codes.
inline std::vector<uint8_t> makeGlyphFile(std::vector<std::pair<uint16_t, uint16_t>> ranges = {{0x21, 0x7E}})
{
    sGlyphFile f;
    f.u32(0x666F6E74u);
    f.u32(uint32_t(ranges.size()));
    uint16_t rect = 0;
    for (const auto& [first, last] : ranges) {
        f.u16(first);
        f.u16(last);
        f.u16(rect);
        rect = uint16_t(rect + last - first + 1);
    }
    auto sorted = ranges;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::vector<unsigned> codes;
    for (const auto& [first, last] : sorted)
        for (unsigned c = first; c <= last; ++c)
            codes.push_back(c);
    f.u32(uint32_t(codes.size()));
    for (unsigned c : codes) {
        const float x = float((c % 16) * 16), row = float((c / 16) % 4);
        f.f32(x / kTextureWidth);                                    // left
        f.f32(1.0f - row * kLineHeight / kTextureHeight);            // top, v from the bottom
        f.f32((x + advanceOf(c)) / kTextureWidth);                   // right
        f.f32(1.0f - (row + 1) * kLineHeight / kTextureHeight);      // bottom
        f.f32(advanceOf(c) / kTextureWidth);                         // advance
    }
    return f.bytes;
}

// The shell's services with the renderer and the test font's files.
struct cFontServices : shelltest::cShellServices {
    cFontServices()
    {
        gfxRenderer::getInstance()->init(256, 800, 600);
        std::vector<uint8_t> white(size_t(kTextureWidth) * kTextureHeight * 4, 255);
        files.files["fonts/t.png"] = gfxtest::encodePng(kTextureWidth, kTextureHeight, white);
        files.files["fonts/t.fnt"] = makeGlyphFile();
    }
    ~cFontServices() { gfxRenderer::destroyInstance(); }

    // A font node with the test font and the given extra attributes.
    static std::string node(const std::string& attributes, const char* tag = "text")
    {
        return std::string("<") + tag + " font='fonts/t.fnt' texture='fonts/t.png' localized='0' " + attributes +
               "/>";
    }
    std::unique_ptr<gfxFont> font(const std::string& attributes)
    {
        auto xml = shelltest::parseXML(node(attributes));
        return std::make_unique<gfxFont>(xml.get());
    }
};

} // namespace fonttest
