#pragma once

#include "Vector2.h"

class cHeroTowerProperties;
class cTowerBase;
class cTowerInfo;
class iTowerHost;

// What the towers manager asks of the mission screen around it: the towers'
// own host, the dialogs only the screen opens, the tutorials, the
// achievements, the hero slots and the Halloween effects. Every operation has
// a harmless default, so that a test answers only what it needs.
class iTowersManagerHost {
public:
    virtual ~iTowersManagerHost() = default;

    // Handed to every tower the manager makes (enemies, projectiles, game
    // sounds); null: towers that shoot at nothing.
    virtual iTowerHost* getTowerHost() { return nullptr; }

    // ---- Dialogs of the mission screen
    // The panel's sell button: the screen asks "game/confirmation_sell.xml"
    // and calls cTowersManager::sell when the player confirms.
    virtual void askSellConfirmation() {}
    // An upgrade the player could not pay: "game/confirmation_nomoney.xml"
    // (money short) or "game/confirmation_nostars.xml" (stars short), offering
    // the upgrade for `starsPrice` stars; on yes the screen calls
    // cTowersManager::upgradeSelectedForStars.
    virtual void askUpgradeForStars(int /*starsPrice*/, bool /*starsShort*/) {}
    // One resurrection was used from the player's supplies.
    virtual void useResurrection() {}
    // No resurrection is left: the shop opens on its supplies page.
    virtual void openShop() {}

    // ---- Tutorials and achievements
    // Tutorial 5 (upgrade) or 6 (repair) for that tower, when it has not been
    // shown; true when it starts (the screen then pauses the mission, resets
    // the camera and points the tutorial at the tower and the panel).
    virtual bool startTutorial(int /*id*/, cTowerBase* /*tower*/, cTowerInfo* /*panel*/) { return false; }
    virtual void notifyAchievement(int /*kind*/) {}
    // A player action worth counting ("tap_up_by_stars_button", "result", ...).
    virtual void reportEvent(const char* /*event*/, const char* /*key*/, const char* /*value*/) {}

    // ---- Hero slots (hero-tower collection)
    // The record of the active hero slot, or null when none is active.
    virtual cHeroTowerProperties* getActiveHeroSlot() { return nullptr; }
    // The drag from the active slot ended: the slot is no longer active and
    // the slots show the game state again.
    virtual void releaseActiveHeroSlot() {}
    // Whether the pointer (screen point) is over a hero slot.
    virtual bool isOverHeroSlot(const Vector2& /*screenPoint*/) { return false; }
    // A built hero tower taken back and dropped at the screen point: true when
    // a slot took it (the slot then calls cTowersManager::placeHeroTowerAt
    // or deletes it through cTowersManager::deleteTower).
    virtual bool dropHeroTower(cTowerBase* /*tower*/, const Vector2& /*screenPoint*/) { return false; }
    // After a drop in collection mode: the slots are read from the game
    // state, which is saved, and read again.
    virtual void refreshHeroSlots() {}

    // ---- Halloween effects
    // The built tower at `index` left the list (destroyed or sold).
    virtual void onTowerRemoved(int /*index*/) {}
    // Effects drawn under the towers.
    virtual void drawTowerEffects() {}
};
