#pragma once

#include <memory>

namespace Engine {
class iXML;
}
class gfxFont;
class gfxSprite;

// One world on the world selector: its picture ("icon" of the world's node
// in "game/worlds.xml"), its title ("title" of that node) and, for campaign
// worlds, its stars ("info_stars" of the selector's layout node, a printf
// format with the stars won and the stars the world holds). Icons further
// from the screen centre shrink when the selector gives a zero-scale
// distance.
class cWorldIcon {
public:
    enum eState : int { STATE_OPEN = 0, STATE_LOCKED = 1, STATE_COMING_SOON = 2 };

    cWorldIcon(Engine::iXML* worldNode, float zeroScaleDistance, Engine::iXML* selectorNode, int worldIndex,
               int maxStars);
    virtual ~cWorldIcon();
    cWorldIcon(const cWorldIcon&) = delete;
    cWorldIcon& operator=(const cWorldIcon&) = delete;

    void setPosition(float x, float y);
    void draw();
    bool hitTest(float x, float y) const;
    void reload();

    int m_state = STATE_LOCKED;
    bool m_survivalWorld = false;
    bool m_comicsWorld = false;
    int m_worldIndex = 0;
    int m_worldNumber = 0;
    float m_x = 0, m_y = 0;
    float m_scale = 1.0f;
    float m_zeroScaleDistance = 0;
    float m_titleScale = 1.0f;
    float m_starsScale = 1.0f;
    std::unique_ptr<gfxSprite> m_icon;
    std::unique_ptr<gfxFont> m_title;
    std::unique_ptr<gfxFont> m_stars;
};
