#pragma once

#include "guiObject.h"

#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class gfxFont;

// A label over one owned font, with fixed texts before and after the part
// set at run time (keys "string_before", "string_after"; every font key of
// gfxFont; "anchor" for drawing at a point). A missing layout child leaves
// a label without a font that draws nothing.
class guiText : public guiObject {
public:
    // From the node itself.
    guiText(int id, Engine::iXML* node);
    // From the named child; a missing child is logged.
    guiText(int id, Engine::iXML* node, const char* child);
    ~guiText() override;

    void draw() override;
    void setColor(uint32_t argb) override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    virtual void drawAt(const Vector2* point);
    // Shows before + text + after, each localised when the font is.
    virtual void setText(const std::wstring& text);
    virtual std::wstring getText() const;
    // Take effect at the next setText.
    virtual void setStringBefore(const std::wstring& text) { m_before = text; }
    virtual void setStringAfter(const std::wstring& text) { m_after = text; }
    virtual Vector2 getPosition() const;

    void setSize(Vector2 size);
    Vector2 getSize() const;
    // The width of the first line of the current text.
    float getTextWidth() const;
    gfxFont* getFont() const { return m_font.get(); }

protected:
    void load(Engine::iXML* node);

    std::unique_ptr<gfxFont> m_font;
    std::wstring m_before;
    std::wstring m_after;
    int m_anchor = 0;
};
