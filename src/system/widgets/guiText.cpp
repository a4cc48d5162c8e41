/*
 * Puts a font behind the widget interface. Loading creates the font from the layout node, and
 * setText hands it the joined and localised string. Drawing adds the widget's origin to the font's
 * own position and goes through drawAt. The other methods pass to the font and do nothing, or
 * answer an empty value, when there is none.
 */
#include "guiText.h"

#include "system/render/gfxFont.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

guiText::guiText(int id, Engine::iXML* node) : guiObject(id)
{
    if (node)
        load(node);
}

guiText::guiText(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        load(found);
    else
        Engine::log("(EE) guiText, not found: %s", child ? child : "");
}

guiText::~guiText() = default;

void guiText::load(Engine::iXML* node)
{
    m_font = std::make_unique<gfxFont>(node);
    const auto& attributes = node->getAttributes();
    // The presence checks keep the defaults for keys the layout leaves out.
    if (attributes.count("anchor")) {
        uint32_t anchor = uint32_t(m_anchor);
        Engine::stringToUInt(anchor, node->getAttribute("anchor"));
        m_anchor = int(anchor);
    }
    if (attributes.count("string_before"))
        m_before = node->getAttribute("string_before");
    if (attributes.count("string_after"))
        m_after = node->getAttribute("string_after");
}

void guiText::draw()
{
    if (!m_font)
        return;
    const Vector2 point = m_origin + *m_font->getPosition();
    drawAt(&point);
}

void guiText::drawAt(const Vector2* point)
{
    if (!m_font)
        return;
    const int anchor = m_font->getAnchor();
    // The label's anchor is lent to the font for this one call and the font's own is put back, so
    // code using getFont finds it unchanged.
    m_font->setAnchor(m_anchor);
    m_font->drawAt(point);
    m_font->setAnchor(anchor);
}

void guiText::setText(const std::wstring& text)
{
    if (!m_font)
        return;
    std::wstring before, middle, after;
    // Each part is localised before joining, because a joined string would no longer match a key
    // held in one part.
    m_font->localize(before, m_before);
    m_font->localize(middle, text);
    m_font->localize(after, m_after);
    m_font->setText(before + middle + after);
}

std::wstring guiText::getText() const
{
    // After setText this includes the texts before and after, so passing it back to setText would
    // add them twice.
    return m_font ? m_font->getText() : std::wstring();
}

Vector2 guiText::getPosition() const
{
    return m_font ? *m_font->getPosition() : Vector2();
}

void guiText::setColor(uint32_t argb)
{
    guiObject::setColor(argb);
    if (m_font)
        m_font->setColor(argb);
}

void guiText::setPosition(const Vector2* position)
{
    if (m_font && position)
        m_font->setPosition(*position);
}

void guiText::reload()
{
    if (m_font)
        m_font->reload();
}

void guiText::setSize(Vector2 size)
{
    if (m_font)
        m_font->setSize(size);
}

Vector2 guiText::getSize() const
{
    return m_font ? m_font->getSize() : Vector2();
}

float guiText::getTextWidth() const
{
    return m_font ? m_font->measureLine(m_font->getText(), false) : 0.0f;
}
