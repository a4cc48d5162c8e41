#pragma once

#include "cGun.h"
#include "game/state/iSerializable.h"

#include "Vector2.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cEnemyBase;
class cFloatedTower;
class cGlow;
class cHealthBar;
class cHeroTowerProperties;
class cNode;
class cPanZoom;
class cTowerBase;
class cTowerInfo;
class iTowerPanel;
class cWorld;
class gfxSprite;
class iTowerEffect;
class iTowersManagerHost;
struct sTowerTarget;

// Every tower of the running mission: the built ones (in building order), the
// destroyed ones waiting for a resurrection (in order of destruction) and the
// one being dragged onto the map. It turns the tower panel's clicks into
// upgrades, repairs, sales and resurrections, places dragged towers on free
// tower places and takes their price, and selects the tower under the
// pointer.
//
// The mission screen owns it: it calls update and the four drawing steps each
// frame, starts drags with the kind its towers bar reports, answers the
// manager's questions through iTowersManagerHost and saves it with the
// mission. Money and stars go through the game state; a purchase is taken
// only when the balance covers it.
class cTowersManager : public iSerializable {
public:
    static constexpr const char* kTowersFile = "game/towers.xml";
    // Towers of kind 2 built over the player's history that earn achievement 13.
    static constexpr int kFrostAchievementCount = 50;
    static constexpr int kFrostAchievement = 13;
    // Final towers standing at once that earn achievement 14.
    static constexpr int kFinalAchievementCount = 7;
    static constexpr int kFinalAchievement = 14;
    // The tutorials the manager starts.
    static constexpr int kUpgradeTutorial = 5;
    static constexpr int kRepairTutorial = 6;

    // `host` may be null (nothing outside answers); world and camera too,
    // which a test uses for a mission without places or zoom.
    cTowersManager(cWorld* world, cPanZoom* camera, iTowersManagerHost* host = nullptr);
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;
    virtual ~cTowersManager();
    cTowersManager(const cTowersManager&) = delete;
    cTowersManager& operator=(const cTowersManager&) = delete;

    // ---- Per frame, from the mission screen
    void update(float dt);
    // Platforms, the selected tower's range, the dead towers.
    void draw();
    // Guns, fire, heads and burns of all towers, then their bars.
    void drawLayers();
    void drawDragged();
    void drawPanel();

    // ---- Dragging. startDrag takes the kind the towers bar reported
    // (DRAG_TOWER, or DRAG_HERO for a hero tower). build follows the pointer
    // (world point) while it is down and places the tower on its release.
    void startDrag(int kind, int dragKind);
    void build(bool down, const Vector2& point, float dt);
    void cancelDrag();
    void placeHeroTowerAt(cTowerBase* tower, const cHeroTowerProperties& properties);

    // ---- Player actions
    // `firstBranch` picks child 0 at level 2, else child 1.
    void upgrade(cTowerBase* tower, bool firstBranch);
    void upgradeSelectedForStars();
    void repair(cTowerBase* tower);
    // The panel's tower.
    void sell();
    void resurrectSelected();
    // What a click of the panel's button `id` does (the ids of iTowerPanel);
    // update calls it with the panel's clicks.
    void panelAction(int id);

    // ---- Supplies and effects
    void setAutorepair(bool on);
    void setResurrection(bool on);
    void resurrectAll();
    void applyTowerEffect(int count, const float values[cGun::SHAKE_VALUES]);
    // The running Halloween effects laid over towers (null for none): the
    // amenity draws with the towers, and both hear of every tower that goes.
    void setAmenity(iTowerEffect* amenity) { m_amenity = amenity; }
    void setNasty(iTowerEffect* nasty) { m_nasty = nasty; }
    iTowerEffect* getAmenity() const { return m_amenity; }
    iTowerEffect* getNasty() const { return m_nasty; }

    // A unit is about to be deleted: no gun keeps aiming at its address.
    void onEnemyRemoved(const cEnemyBase* enemy);

    // ---- Queries
    cTowerBase* findTowerNear(const Vector2& point, float range) const;
    void getTowerPositions(std::vector<Vector2>& out) const;
    void getTowerPositions2(std::vector<Vector2>& out) const { getTowerPositions(out); }
    void getDamagedTowerPositions(std::vector<Vector2>& out) const;
    cTowerBase* getSelectedTower() const;
    // The point snapped to its tower place: no built tower other than
    // `ignore` stands exactly there.
    bool isPlaceFree(const Vector2& point, const cTowerBase* ignore) const;
    bool isFinalTower(const cTowerBase* tower) const;
    // For an enemy gun: where a built tower stands, its size and health;
    // false for a tower that is no longer built (destroyed or deleted).
    bool describeTower(const cTowerBase* tower, sTowerTarget& out) const;
    // Whether the tower is built or dead here (an enemy gun's target may be
    // gone since it aimed).
    bool owns(const cTowerBase* tower) const;

    // ---- Housekeeping
    void clear();
    void removeTowersAt(const std::vector<Vector2>& points);
    void followHeroPaths();
    std::unique_ptr<cTowerBase> createTower(int kind, const cNode* node, const Vector2* position) const;
    // Deletes a tower the manager no longer lists (the dragged one, or one a
    // hero slot took back).
    void deleteTower(std::unique_ptr<cTowerBase> tower);

    // ---- State the mission screen and the tests read
    const std::vector<std::unique_ptr<cTowerBase>>& getBuiltTowers() const { return m_built; }
    const std::vector<std::unique_ptr<cTowerBase>>& getDeadTowers() const { return m_dead; }
    void getBuiltTowers(std::vector<cTowerBase*>& out) const;
    cTowerInfo* getPanel() const;
    cHealthBar* getHealthBar() const { return m_healthBar.get(); }
    cFloatedTower* getDragged() const { return m_dragged.get(); }
    bool isDragging() const;
    bool isPointerHandled() const { return m_pointerHandled; }
    bool hasHeroChange() const { return m_heroChange; }
    bool isResurrectionArmed() const { return m_resurrectionArmed; }
    int getTowersBuilt() const { return m_towersBuilt; }
    // A resumed battle goes on counting from what its save counted.
    void setTowersBuilt(int built) { m_towersBuilt = built; }
    int getFinalTowers() const { return m_finalTowers; }
    int getFrostTowersBuilt() const { return m_frostTowersBuilt; }
    const Engine::iXML* getTowersDocument() const { return m_document; }
    // The pending upgrade's price in stars (0 without one).
    int getPendingStarsPrice() const { return m_pendingStarsPrice; }
    cTowerBase* getPendingTower() const { return m_pendingTower; }

private:
    struct sPointer {
        bool down = false;
        bool pressed = false;
        Vector2 world;
    };

    sPointer readPointer();
    void selectIfUpgradable(cTowerBase* tower);
    void place(int dragKind, const Vector2& point);
    bool placeAt(cTowerBase& tower, const Vector2& point);
    void countBuilt(const cTowerBase& tower);
    void onTowerGone(int index);
    int indexOf(const cTowerBase* tower) const;
    void removeDeadAt(const Vector2& point);
    void offerTutorials(cTowerBase* tower);
    void showPlaces(bool on);
    void playSound(const char* name) const;
    bool inHeroCollection() const;

    cWorld* m_world;
    cPanZoom* m_camera;
    iTowersManagerHost* m_host;
    Engine::iXML* m_document = nullptr;
    bool m_shuttingDown = false;
    bool m_pointerHandled = false;
    bool m_previousDown = false;
    Vector2 m_lastScreen;
    bool m_heroChange = false;
    bool m_autorepair = false;
    bool m_resurrectionArmed = false;
    int m_towersBuilt = 0;
    int m_finalTowers = 0;
    int m_frostTowersBuilt = 0;
    float m_pickRadiusSquared = 35.0f * 35.0f;
    std::vector<std::unique_ptr<cTowerBase>> m_built;
    std::vector<std::unique_ptr<cTowerBase>> m_dead;
    cTowerBase* m_resurrectionCandidate = nullptr;
    std::unique_ptr<iTowerPanel> m_panel;
    std::unique_ptr<cHealthBar> m_healthBar;
    std::unique_ptr<cFloatedTower> m_dragged;
    std::unique_ptr<gfxSprite> m_deadSprite;
    std::unique_ptr<cGlow> m_glow;
    cTowerBase* m_pendingTower = nullptr;
    bool m_pendingFirstBranch = true;
    int m_pendingStarsPrice = 0;
    bool m_payInStars = false;
    iTowerEffect* m_amenity = nullptr;
    iTowerEffect* m_nasty = nullptr;
};
