/*
 * Keeps a list of short texts that drift and fade independently. Each add builds the framed text
 * at full opacity, update ages and removes items, and draw sets the shared font's alpha before
 * each one.
 */
#include "cFloatingText.h"

#include "system/render/gfxFont.h"

#include "converters.h"
#include "iXML.h"

#include <string>

cFloatingText::cFloatingText() = default;

cFloatingText::cFloatingText(Engine::iXML* node)
{
    if (!node)
        return;
    if (!node->getAttribute("speed").empty())
        Engine::stringToFloat(m_speed, node->getAttribute("speed"));
    if (!node->getAttribute("speed_alpha").empty())
        Engine::stringToFloat(m_speedAlpha, node->getAttribute("speed_alpha"));
    m_stringBefore = node->getAttribute("string_before");
    m_stringAfter = node->getAttribute("string_after");
    m_font = std::make_unique<gfxFont>(node, "font");
}

cFloatingText::~cFloatingText() = default;

void cFloatingText::add(int value, const Vector2& position)
{
    m_items.push_back({1.0f, m_stringBefore + std::to_wstring(value) + m_stringAfter, position});
}

void cFloatingText::add(const char* text, const Vector2& position)
{
    std::wstring wide;
    // Each byte becomes one character, and the unsigned cast keeps bytes above 127 from turning
    // negative. Null text leaves just the two framing strings.
    for (const char* c = text; c && *c; ++c)
        wide.push_back(wchar_t(static_cast<unsigned char>(*c)));
    m_items.push_back({1.0f, m_stringBefore + wide + m_stringAfter, position});
}

void cFloatingText::update(float dt)
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        // Alpha starts at 1, so a fade speed of 0.5 removes the item after about 2 seconds.
        it->alpha -= m_speedAlpha * dt;
        if (it->alpha <= 0.0f) {
            // erase returns the next item, so the loop must not advance again.
            it = m_items.erase(it);
            continue;
        }
        it->position.y -= m_speed * dt;
        ++it;
    }
}

void cFloatingText::draw()
{
    if (!m_font)
        return;
    for (const sFloatingTextItem& item : m_items) {
        m_font->setAlpha(item.alpha);
        m_font->drawText(&item.position, item.text);
    }
}
