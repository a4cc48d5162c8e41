#pragma once

#include "system/guiObject.h"

#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class guiTiledImage;
class guiText;

// The short note the towers bar shows over a pressed tower slot: a frame with
// a text, placed above the point it explains and kept on screen. Layout: the
// "tip" node's children "background" (a nine-part frame) and "text".
class cTowerTip : public guiObject {
public:
    cTowerTip(int id, Engine::iXML* node);
    ~cTowerTip() override;

    void draw() override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    // The frame's bottom middle at the point (screen), moved inside the
    // screen when it would leave it; `width` is the frame's width.
    void setAnchor(const Vector2& point, float width);
    void setText(const std::wstring& text);
    std::wstring getText() const;
    const Vector2& getTopLeft() const { return m_topLeft; }

private:
    std::unique_ptr<guiTiledImage> m_background;
    std::unique_ptr<guiText> m_text;
    Vector2 m_size;
    Vector2 m_topLeft;
};
