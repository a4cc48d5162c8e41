#pragma once

#include "system/widgets/guiObject.h"

#include <array>
#include <memory>

namespace Engine {
class iXML;
}
class cHeroTowerProperties;
class cTowerHeroSlotPublic;
class gfxAnimation2;
class gfxSprite;

// One hero slot of the towers bar: the hero tower kept in it (the per-kind
// button of its kind, with its price), its rank and, once it has chosen a
// branch, the branch's icon in a frame. An empty slot shows the background,
// and a tower dragged over the slot shows that tower's button instead.
class cTowerHeroSlot : public guiObject {
public:
    static constexpr int kKinds = 4;

    // The per-kind buttons from the first four children of `slots`; the
    // frame animation from the child "icon_game_frame" of `root` (may be null).
    cTowerHeroSlot(int id, Engine::iXML* slots, Engine::iXML* root, const Vector2& rankIconDelta,
                   const Vector2& rankDelta);
    ~cTowerHeroSlot() override;

    void draw() override;
    bool isInside(const Vector2* point) override;
    bool onMouseButton(bool down) override;
    void setHover(bool hover) override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    // The device textures of the four per-kind buttons come back.
    void reload() override;

    void setPrice(int value);
    // The slot's own position anchored like its sprites, plus the origin.
    void getPosition(Vector2& out) const;
    void setBackground(gfxSprite* background) { m_background = background; }
    void setAnchor(int anchor);
    void setCollectionMode(bool on);
    // The button of that tower kind shows in the slot; -1 none.
    void setHighlight(int kind);
    // Binds the game state's record (not owned); null empties the slot.
    void setProperties(cHeroTowerProperties* properties);
    cHeroTowerProperties* getProperties() const { return m_properties; }

    int getKind() const;
    cTowerHeroSlotPublic* getCurrentButton() const { return m_current; }
    cTowerHeroSlotPublic* getHighlightButton() const { return m_highlight; }
    cTowerHeroSlotPublic* getButton(int kind) const;
    gfxAnimation2* getRankIcon() const { return m_rankIcon; }
    gfxAnimation2* getHeroIcon() const { return m_heroIcon; }

private:
    Vector2 drawPoint() const;
    // The current button's sprite laid at the slot, so that it is hit where drawn.
    void placeButton(cTowerHeroSlotPublic* button) const;

    Engine::iXML* m_root = nullptr;
    cTowerHeroSlotPublic* m_current = nullptr;
    cTowerHeroSlotPublic* m_highlight = nullptr;
    gfxSprite* m_background = nullptr;
    int m_anchor = 0;
    gfxAnimation2* m_rankIcon = nullptr;
    gfxAnimation2* m_heroIcon = nullptr;
    std::unique_ptr<gfxAnimation2> m_frame;
    Vector2 m_rankDelta;
    Vector2 m_rankIconDelta;
    Vector2 m_position;
    std::array<std::unique_ptr<cTowerHeroSlotPublic>, kKinds> m_buttons;
    cHeroTowerProperties* m_properties = nullptr;
};
