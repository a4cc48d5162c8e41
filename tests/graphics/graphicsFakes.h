/*
 * Supplies in-memory settings, a display without a real window, and encoders that build image
 * files as byte vectors. The settings are a single text map: typed setters write text into it and
 * typed getters parse it again on each call, so a test can plant malformed numbers as easily as
 * good ones. The display answers size queries from its constructor values and keeps the last
 * placement in public fields, which a test may read or overwrite. PNG and JPEG fixtures are made
 * by libpng and libjpeg themselves, while raw ones are put together by hand.
 */
#pragma once

// Stand-ins for the services the graphics owner and the textures reach, and
// image encoders that make the fixtures.

#include "support/memoryFileManager.h"
#include "iSettings.h"
#include "platform/graphicsDisplay.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace gfxtest {

// A getter that finds no key returns false and leaves out as it was, so a default set by the
// caller survives. Colours, wide strings and vectors are not stored: their setters drop the value
// and their getters report a missing key.
class cFakeSettings : public Engine::iSettings {
public:
    std::map<std::string, std::string> values; // "section/key" -> text

    void set(const std::string& s, const std::string& k, const std::string& v) { values[s + "/" + k] = v; }
    // Gives a pointer into the map, not a copy. Map entries do not move, so it survives later set
    // calls and shows the new text if the same key is set again.
    const std::string* find(const std::string& s, const std::string& k) const
    {
        auto it = values.find(s + "/" + k);
        return it == values.end() ? nullptr : &it->second;
    }

    bool getColor(const std::string&, const std::string&, Engine::DXColor&) override { return false; }
    bool getWString(const std::string&, const std::string&, std::wstring&) override { return false; }
    bool getString(const std::string& s, const std::string& k, std::string& out) override
    {
        const std::string* v = find(s, k);
        if (v)
            out = *v;
        return v != nullptr;
    }
    bool getVector3(const std::string&, const std::string&, Engine::Vector3&) override { return false; }
    bool getFloat(const std::string& s, const std::string& k, float& out) override
    {
        const std::string* v = find(s, k);
        // std::stof throws on text that does not begin with a number, and the exception passes to
        // the caller; stoul and stoi below do the same. Trailing text is ignored, so "600px" would
        // read as 600.
        if (v)
            out = std::stof(*v);
        return v != nullptr;
    }
    bool getULong(const std::string& s, const std::string& k, uint32_t& out) override { return getUInt(s, k, out); }
    bool getLong(const std::string& s, const std::string& k, int32_t& out) override
    {
        // getInt wants an int reference, so the value passes through a local that starts as out;
        // with a missing key the old value is written back.
        int v = out;
        bool r = getInt(s, k, v);
        out = v;
        return r;
    }
    bool getUInt(const std::string& s, const std::string& k, uint32_t& out) override
    {
        const std::string* v = find(s, k);
        // stoul accepts a minus sign and wraps, so "-1" ends up as 4294967295 after the cast.
        if (v)
            out = uint32_t(std::stoul(*v));
        return v != nullptr;
    }
    bool getInt(const std::string& s, const std::string& k, int& out) override
    {
        const std::string* v = find(s, k);
        if (v)
            out = std::stoi(*v);
        return v != nullptr;
    }
    bool getBool(const std::string& s, const std::string& k, bool& out) override
    {
        // Any text other than "1" reads as false, "true" included, but still counts as found.
        const std::string* v = find(s, k);
        if (v)
            out = *v == "1";
        return v != nullptr;
    }
    void setColor(const std::string&, const std::string&, const Engine::DXColor&) override {}
    void setWString(const std::string&, const std::string&, const std::wstring&) override {}
    void setString(const std::string& s, const std::string& k, const std::string& v) override { set(s, k, v); }
    void setVector3(const std::string&, const std::string&, const Engine::Vector3&) override {}
    // std::to_string keeps six decimals: 1.8f is stored as "1.800000", and a value below about
    // 0.0000005 comes back as 0.
    void setFloat(const std::string& s, const std::string& k, const float& v) override { set(s, k, std::to_string(v)); }
    void setULong(const std::string& s, const std::string& k, const uint32_t& v) override { set(s, k, std::to_string(v)); }
    void setLong(const std::string& s, const std::string& k, const int32_t& v) override { set(s, k, std::to_string(v)); }
    void setUInt(const std::string& s, const std::string& k, const uint32_t& v) override { set(s, k, std::to_string(v)); }
    void setInt(const std::string& s, const std::string& k, const int& v) override { set(s, k, std::to_string(v)); }
    void setBool(const std::string& s, const std::string& k, const bool& v) override { set(s, k, v ? "1" : "0"); }
};

using cFakeFileManager = testsupport::cMemoryFileManager;

// A desktop of a given size with an optional window frame; records placement.
class cFakeDisplay : public platform::iDisplay {
public:
    cFakeDisplay(int w, int h, int frame = 0) : m_w(w), m_h(h), m_frame(frame) {}
    platform::ScreenRect getDesktop() override { return {0, 0, m_w, m_h}; }
    // Equal to the desktop: no taskbar is taken off.
    platform::ScreenRect getWorkArea() override { return {0, 0, m_w, m_h}; }
    void getFrame(int& l, int& t, int& r, int& b) override
    {
        l = r = b = m_frame;
        // With a frame of 4 the top takes 12, so an 800x600 client needs 808x616 on the desktop.
        t = m_frame * 3; // a title bar
    }
    void setFullscreen(bool f) override { fullscreen = f; }
    void placeClient(const platform::ScreenRect& c) override { client = c; }
    // Full screen hides the stored placement without losing it: after setFullscreen(false) the
    // last client rectangle is answered again.
    platform::ScreenRect getClientRect() override { return fullscreen ? getDesktop() : client; }
    platform::ScreenRect getWindowRect() override { return fullscreen ? getDesktop() : client; }
    void show() override { ++shown; }
    void* getNativeWindow() override { return window; }

    bool fullscreen = false;
    // Tests also write the width and height directly, to play a user dragging the window border.
    platform::ScreenRect client;
    int shown = 0;
    void* window = nullptr;

private:
    int m_w, m_h, m_frame;
};

// rows of RGBA bytes -> PNG file bytes.
inline std::vector<uint8_t> encodePng(unsigned w, unsigned h, const std::vector<uint8_t>& rgba)
{
    png_image image;
    // libpng's simplified API needs the structure zeroed before the version and the other fields
    // are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng just works out the size; the second call writes into a vector of
    // that length. A row stride of 0 means packed rows of w * 4 bytes.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Samples of `components` bytes (1 gray, 3 RGB, 4 CMYK) -> JPEG file bytes.
inline std::vector<uint8_t> encodeJpeg(unsigned w, unsigned h, int components, const std::vector<uint8_t>& samples,
                                       int quality = 95)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The default error handler ends the process on a fatal error, so the arguments have to
    // describe a valid image.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the output and grows it as needed. The caller owns it
    // afterwards, hence the copy and the std::free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space to choose the file's colour space and also sets a default quality, so
    // it must come after the input fields and before jpeg_set_quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < h) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(info.next_scanline) * w * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// "RAW" with a format byte and size, then the pixel bytes.
inline std::vector<uint8_t> makeRaw(uint8_t format, unsigned w, unsigned h, const std::vector<uint8_t>& pixels)
{
    // The sides are stored low byte first: 300 becomes 0x2C, 0x01. The pixel length is not
    // compared with the sides, which lets a test build a file that is too short.
    std::vector<uint8_t> out = {'R', 'A', 'W', format, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace gfxtest
