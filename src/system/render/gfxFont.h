#pragma once

#include "gfxObject.h"
#include "gfxTextureRef.h"

#include "Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
class cTexture;
} // namespace Engine
class gfxGlyphTable;
struct sGfxGlyph;

// Where layout put one character: its code and the pen position it is drawn
// from (the bottom-left of its line cell, before rotation).
struct sGfxGlyphPlace {
    wchar_t code = 0;
    float x = 0, y = 0;
};

// One styled text on screen in a bitmap font: the glyph texture, a glyph
// table shared with every font naming the same glyph file, the text with
// its position, colour, scale, rotation and alignment inside a text box,
// word wrap at spaces (never inside a word), an ellipsis when the box is
// full and shrinking to fit.
//
// Layout keys (attributes of the font's node): "texture", "font" (the glyph
// file), "string", "position", "color", "anchor", "multiplier",
// "spacewidth", "angle" (degrees), "intersymbol", "interlinear",
// "localized", "align" (0 centre, 1 left, 2 right), "align_vertical" (0
// centre, 1 top, 2 bottom), "use_filter", "auto_reduce", "auto_scale",
// "multiline", "size" (the text box).
//
// Lines hang from the pen: a text without a box is drawn with its first
// line's bottom edge at the position; a text with a box starts one line
// below the box's top, so its first line lies inside the box.
class gfxFont : public gfxObject {
public:
    explicit gfxFont(Engine::iXML* node);
    // From the named child when it exists; otherwise an empty font.
    gfxFont(Engine::iXML* node, const char* child);
    ~gfxFont() override;
    gfxFont(const gfxFont&) = delete;
    gfxFont& operator=(const gfxFont&) = delete;

    void setPosition(Vector2 position) override { m_position = position; }
    Vector2* getPosition() override { return &m_position; }
    // The colour's alpha byte, 0..255.
    float getAlpha() const override { return float(m_color >> 24); }
    void setAlpha(float alpha) override;
    void setColor(uint32_t argb) override { m_color = argb; }
    uint32_t getColor() const override { return m_color; }
    void setFilter(bool filter) override { m_filter = filter; }
    bool getFilter() const override { return m_filter; }
    void reload() override;
    virtual void setMultiline(bool multiline) { m_multiline = multiline; }
    virtual void setSize(Vector2 size) { m_size = size; }
    virtual Vector2 getSize() const { return m_size; }

    void load(Engine::iXML* node);
    // False (logged) when the file is missing or not a sound glyph file: the
    // font then has an empty table and only spaces advance.
    bool loadGlyphs(const std::string& fileName);

    // Localised (when the font is), "/n" turned into line breaks, and the
    // box fitted when auto scale is on.
    void setText(const std::wstring& text);
    const std::wstring& getText() const { return m_text; }
    void localize(std::wstring& out, const std::wstring& text) const;

    void draw();
    void drawAt(const Vector2* point);
    void drawText(const Vector2* point, const std::wstring& text);
    void drawString(const Vector2* point, const wchar_t* text);
    // Where drawString would put each drawn character, without drawing.
    void layoutString(const Vector2* point, const std::wstring& text, std::vector<sGfxGlyphPlace>& out) const;
    void drawGlyph(const sGfxGlyph& glyph, float x, float y);

    // The width of the first line (or, with stopAtSpace, the first word).
    float measureLine(const std::wstring& text, bool stopAtSpace) const;
    float measureHeight(const std::wstring& text) const;
    // The advance of one character (0 when the font cannot draw it).
    float advanceOf(wchar_t c) const;
    bool hasGlyph(wchar_t c) const;
    // Shrinks the multiplier by 0.01 until the text fits the box (only in
    // the directions the box has a size).
    void fitToSize();

    float getMultiplier() const { return m_multiplier; }
    void setMultiplier(float multiplier) { m_multiplier = multiplier; }
    float getLineHeight() const { return m_lineHeight; }
    float getLineStep() const;
    int getAlign() const { return m_align; }
    void setAlign(int align) { m_align = align; }
    void setVerticalAlign(int align) { m_verticalAlign = align; }
    bool isMultiline() const { return m_multiline; }
    bool isLocalized() const { return m_localized; }
    void setLocalized(bool localized) { m_localized = localized; }
    void setAutoReduce(bool on) { m_autoReduce = on; }
    void setAutoScale(bool on) { m_autoScale = on; }
    void setAngle(float radians) { m_angle = radians; }
    Engine::cTexture* getTexture() const { return m_texture.get(); }
    const std::string& getGlyphFileName() const { return m_glyphFileName; }

    // Glyph files read and shared at the moment (for tests and the log).
    static size_t getCachedGlyphFileCount();

private:
    template <class Emit>
    void walk(const Vector2* point, const wchar_t* text, size_t length, Emit emit) const;
    float measureRun(const wchar_t* text, size_t length, bool stopAtSpace) const;
    float measureRunHeight(const wchar_t* text, size_t length) const;
    float lineStart(float lineWidth, bool rotated) const;
    void releaseGlyphs();

    gfxTextureRef m_texture;
    float m_multiplier = 1.0f;
    float m_spaceWidth = 10.0f;
    float m_lineHeight = 0;
    float m_angle = 0;
    float m_interSymbol = 0;
    float m_interLine = 0;
    bool m_localized = true;
    uint32_t m_color = 0xFFFFFFFFu;
    Vector2 m_position;
    int m_align = 0;
    int m_verticalAlign = 0;
    std::wstring m_text;
    bool m_filter = true;
    bool m_autoReduce = false;
    bool m_autoScale = false;
    std::string m_glyphFileName;
    bool m_multiline = false;
    Vector2 m_size;
    std::shared_ptr<const gfxGlyphTable> m_glyphs;
    // Whether this font holds one use of the shared table of its file name.
    bool m_glyphsShared = false;
};
