#pragma once

#include "game/state/cArray.h"
#include "game/towers/iTowerPanel.h"

#include "Vector2.h"

#include <cstdint>
#include <memory>

class cPanZoom;
class cPriceButton;
class cTowerBase;
class cTowersManager;
class cUpgradeButton;
class cWorld;
class gfxSprite;
class guiManager;

// The panel beside a tapped tower: its range circle on the map, one or two
// upgrade buttons (with the icon of the type they lead to and the price), a
// repair and a sell button, or for a destroyed tower the resurrect button.
// The towers manager owns it, selects towers into it and turns the ids it
// reports into actions. Layout: "game/towerinfo.xml".
class cTowerInfo : public iTowerPanel {
public:
    // Layout mask bits.
    enum eMask { MASK_SINGLE = 1, MASK_FIRST = 2, MASK_FIRST_ONLY = 4, MASK_BOTH = 8, MASK_SECOND_ONLY = 16 };
    static constexpr float kClickDelay = 0.3f;

    // `manager` answers whether a place is free for the range colour; may be
    // null (every place then counts as free).
    cTowerInfo(const cWorld* world, const cPanZoom* camera, const cTowersManager* manager);
    ~cTowerInfo() override;
    cTowerInfo(const cTowerInfo&) = delete;
    cTowerInfo& operator=(const cTowerInfo&) = delete;

    // Null deselects. Selecting eats this frame's pointer and ignores clicks
    // for a moment, so that the tap that chose the tower presses nothing.
    void select(cTowerBase* tower) override;
    // The id of the button clicked in this frame, or 0.
    int update(float dt, bool* handled) override;
    // Shows, prices and places the buttons for the tower (the first part of
    // draw, without drawing).
    void arrange();
    void draw() override;
    void drawRange() override;
    void setUpgradeGlow(bool on);
    void setRepairGlow(bool on);

    cTowerInfo* getInfo() override { return this; }
    cTowerBase* getTower() const override { return m_tower; }
    int getMask() const { return m_mask; }
    float getClickDelay() const { return m_clickDelay; }
    // The money variant of an id (ids 1 to 5, 7, 8, 9); null otherwise.
    cPriceButton* getButton(int id) const;
    // Where the buttons were placed by the last arrange.
    const Vector2& getOrigin() const { return m_origin; }
    // Where arrange places the buttons for a tower standing at this map
    // point: its point on screen, kept "border_delta" in from the edges.
    Vector2 originFor(const Vector2& mapPoint) const;
    // The colour the range circle had in the last drawRange.
    uint32_t getRangeColor() const { return m_lastRangeColor; }

private:
    void setButtonPrice(int id, int branch);
    void hideUpgradeButtons();

    cTowerBase* m_tower = nullptr;
    const cWorld* m_world;
    const cPanZoom* m_camera;
    const cTowersManager* m_manager;
    // Ids 1..5 (index 0 unused). The layout's stars variants are never
    // shown, so they are not made.
    cUpgradeButton* m_upgrade[6] = {};
    cPriceButton* m_repair = nullptr;
    cPriceButton* m_sell = nullptr;
    cPriceButton* m_resurrect = nullptr;
    float m_diameter = 0.0f;
    float m_clickDelay = 0.0f;
    uint32_t m_colorGood = 0xFFFFFFFFu;
    uint32_t m_colorWrong = 0xFFFFFFFFu;
    uint32_t m_lastRangeColor = 0;
    std::unique_ptr<gfxSprite> m_range;
    cArray<float, 4> m_border;
    std::unique_ptr<guiManager> m_gui;
    int m_mask = 0;
    Vector2 m_origin;
};
