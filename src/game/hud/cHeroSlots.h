#pragma once

#include "game/state/cHeroTowerProperties.h"
#include "game/state/iSerializable.h"

#include "Vector2.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cBuyHeroDlg;
class cTowerBase;
class cTowerHeroSlot;
class gfxSprite;
class guiManager;

// The hero slots of the towers bar, after the tower slots. During a mission
// a filled slot builds its hero tower for the hero price; after a won
// mission (collection mode) every slot shows, built towers are dropped into
// them, and a button sells one more slot for stars.
//
// The game state's hero towers 1..n are the working copy the mission
// changes; the list here is the committed copy, taken when a mission starts
// (readFromGameState) and given back when it is restarted or left
// (writeToGameState); the game state saves this list into the profile.
//
// Layout: the child "hero" of the towers bar's root: "confirmation_dialog"
// (the purchase dialog), "slot" (the empty slot's picture), "icons_delta",
// "rank_delta", "rank_icon_delta", "start_pos", "anchor", "slots_total",
// "slots_in_use", and "slot_additional" (a button with "price" in stars).
// The per-kind buttons of a slot are the root's "slots" children.
class cHeroSlots : public iSerializable {
public:
    static constexpr int kAdditionalId = 100;

    explicit cHeroSlots(Engine::iXML* root);
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;
    virtual ~cHeroSlots();
    cHeroSlots(const cHeroSlots&) = delete;
    cHeroSlots& operator=(const cHeroSlots&) = delete;

    void draw();
    // The tower kind whose drag a slot starts in this frame, or -1.
    int update(float dt);
    void setOrigin(const Vector2& origin);

    void rebuild();
    void readFromGameState();
    void writeToGameState(bool rebuild);
    // Lights the first slot under the point for the dragged tower, none
    // elsewhere; true when a slot is under the point.
    bool highlightSlotAt(const cTowerBase* dragged, const Vector2& point);
    // A built tower let go at the point in collection mode: the slot under
    // it keeps its record, and the slot's previous tower goes back on the
    // map (through swapTower). False when no slot took it.
    bool dropTower(cTowerBase* tower, const Vector2& point);
    // Asked to put the slot's previous tower where the dropped one stood.
    std::function<void(cTowerBase* dropped, const cHeroTowerProperties& previous)> swapTower;

    Vector2 getClickedPosition() const { return m_clickedPosition; }
    Vector2 getFirstSlotPosition() const;
    const std::vector<cHeroTowerProperties>& getTowerList() const { return m_towers; }
    bool isDialogClosed() const;
    int countFilled() const;
    void buyAdditionalSlot();
    void closeDialog();
    // The drop flag starts again (a collection begins).
    void clearDropped() { m_dropped = false; }

    int getSlotsTotal() const { return m_slotsTotal; }
    int getSlotsInUse() const { return m_slotsInUse; }
    int getSlotPrice() const { return m_slotPrice; }
    Vector2 getIconsDelta() const { return m_iconsDelta; }
    cBuyHeroDlg* getDialog() const { return m_dialog.get(); }
    guiManager& getWidgets() const { return *m_slots; }
    cTowerHeroSlot* getSlot(int id) const;

    // False when there is no slot.
    bool getFirstSlotPosition(Vector2& out) const;
    float getSlotWidth() const;
    // A tower has been dropped into a slot since the collection began.
    bool wasTowerDropped() const { return m_dropped; }

private:
    cTowerHeroSlot* slotAt(const Vector2& point) const;

    Engine::iXML* m_slotsNode = nullptr;
    Engine::iXML* m_heroNode = nullptr;
    Engine::iXML* m_root = nullptr;
    int m_anchor = 0;
    int m_slotsTotal = 1;
    int m_slotsInUse = 1;
    int m_slotPrice = 0;
    bool m_dropped = false;
    Vector2 m_iconsDelta;
    Vector2 m_rankDelta;
    Vector2 m_rankIconDelta;
    Vector2 m_startPos;
    Vector2 m_clickedPosition;
    Vector2 m_origin;
    std::unique_ptr<guiManager> m_slots;
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<cBuyHeroDlg> m_dialog;
    std::vector<cHeroTowerProperties> m_towers;
};
