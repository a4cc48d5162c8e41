#pragma once

#include "game/state/iSerializable.h"

#include "Vector2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cHeroSlots;
class cTowerSlot;
class cToolTipBack;
class guiButton;
class guiManager;

// The strip of buy buttons at the bottom of the mission screen: one tower
// slot per tower kind. Pressing a slot opens the tower's tip; moving the held
// pointer away from the press starts the drag of a new tower, and the bar
// slides out of view until the pointer is released. After a won mission the
// collection mode hides the slots and shows the done button.
//
// Layout "game/towers_bar.xml": root "hide_delta"; "background" (a picture
// under the slots, moving with them); "btndone"; "tips" (per kind, "text");
// "tip" ("delta", "width", "hide_length", and the hint bubble's own nodes);
// "slots" (a tower slot per kind, in child order); "hero" (the hero slots,
// which come after the tower slots and share their per-kind buttons).
class cTowersBar : public iSerializable {
public:
    enum eSlide { SLIDE_SHOWN = 0, SLIDE_HIDING = 1, SLIDE_HIDDEN = 2, SLIDE_SHOWING = 3 };
    static constexpr const char* kFile = "game/towers_bar.xml";
    static constexpr int kKinds = 4;
    static constexpr float kSlideSpeed = 300.0f;
    enum eWidget { ID_DONE = 1, ID_TIP = 2 };

    cTowersBar();
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;
    virtual ~cTowersBar();
    cTowersBar(const cTowersBar&) = delete;
    cTowersBar& operator=(const cTowersBar&) = delete;

    // A tower kind (0 to 3) whose drag starts in this frame, or -1; `hero`
    // (may be null) tells whether it is a hero tower.
    int update(float dt, bool* hero);
    void draw();
    // Shown, no tip open (and no purchase dialog).
    bool isIdle() const;
    void setCollectionMode(bool on);
    // What the done button does: the battle's save goes and the collection ends.
    void finishCollection();
    void readHeroTowers();
    void writeHeroTowers(bool rebuild);
    cHeroSlots* getHeroSlots() const { return m_heroSlots.get(); }
    // Where the tip of the slot of `kind` points (the tutorials point there).
    void getSlotTipAnchor(int kind, Vector2& out) const;
    void setHidden(bool hidden);
    // Prices follow the tree (after the shop changed what was bought).
    void refreshPrices();

    // The done button ends the collection; the mission screen deletes the
    // player's saved mission here (nothing when unset).
    std::function<void()> deleteSavedGame;

    int getSlideState() const { return m_slide; }
    float getSlideOffset() const { return m_offset; }
    float getHideDelta() const { return m_hideDelta; }
    bool isTipOpen() const { return m_tipOpen; }
    int getTipKind() const { return m_tipKind; }
    bool isCollectionMode() const { return m_collection; }
    cTowerSlot* getSlot(int kind) const;
    guiButton* getDoneButton() const { return m_done; }
    cToolTipBack* getTip() const { return m_tip; }
    // The text the open or last tip was given.
    const std::wstring& getTipText() const { return m_tipText; }

private:
    void showTip(const Vector2& point, int kind);
    void closeTip();
    void advanceSlide(float dt);

    Engine::iXML* m_document = nullptr;
    int m_slide = SLIDE_SHOWN;
    bool m_idle = true;
    bool m_collection = false;
    bool m_hideRequest = false;
    float m_offset = 0.0f;
    float m_hideDelta = 0.0f;
    std::unique_ptr<guiManager> m_gui;
    std::unique_ptr<guiManager> m_slots;
    std::unique_ptr<cHeroSlots> m_heroSlots;
    guiButton* m_done = nullptr;
    cToolTipBack* m_tip = nullptr;
    std::wstring m_tipText;
    cTowerSlot* m_slotOf[kKinds] = {};
    int m_tipKind = 0;
    bool m_tipHero = false;
    bool m_tipOpen = false;
    float m_tipWidth = 200.0f;
    float m_hideLength = 5.0f;
    Vector2 m_tipDelta;
    Vector2 m_pressPoint;
    std::vector<std::wstring> m_tipTexts;
};
