#pragma once

#include "Vector2.h"

#include <list>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class gfxFont;

// Short texts drawn with one font that rise ("speed" pixels a second) and
// fade out ("speed_alpha" a second), each on its own: the money a destroyed
// enemy gives, where it died. "string_before" and "string_after" frame every
// number as they stand.
class cFloatingText {
public:
    cFloatingText();
    explicit cFloatingText(Engine::iXML* node);
    virtual ~cFloatingText();
    cFloatingText(const cFloatingText&) = delete;
    cFloatingText& operator=(const cFloatingText&) = delete;

    void add(int value, const Vector2& position);
    void add(const char* text, const Vector2& position);
    void update(float dt);
    void draw();

    struct sFloatingTextItem {
        float alpha = 1.0f;
        std::wstring text;
        Vector2 position;
    };
    const std::list<sFloatingTextItem>& getItems() const { return m_items; }

private:
    float m_speed = 1.0f;
    float m_speedAlpha = 1.0f;
    std::unique_ptr<gfxFont> m_font;
    std::wstring m_stringBefore;
    std::wstring m_stringAfter;
    std::list<sFloatingTextItem> m_items;
};
