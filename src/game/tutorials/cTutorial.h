#pragma once

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class cGame;
class cNode;
class cTowerBase;
class cTowersManager;

// One of the nine first-steps lessons. It watches the mission screen and the
// game state every frame, points at something (a glowing button with its
// hint, or a hand dragging a ghost tower) and finishes by itself once the
// player has done the thing. The tutorial manager owns the active ones,
// updates and draws them and remembers the finished ones in the profile.
class cTutorial {
public:
    enum eType : int {
        TOWER_DEPLOYMENT = 0,
        UNPAUSE_GAME = 1,
        TOWERS_MANAGEMENT = 2,
        SHOP_BUTTON = 3,
        SHOP_BUY_UPGRADE = 4,
        TOWER_UPGRADE = 5,
        TOWER_REPAIR = 6,
        NEW_PACKS = 7,
        SPEEDUP_GAME = 8,
    };
    static constexpr int kTypeCount = 9;
    // Hints of the tool-tip list the tutorials show.
    static constexpr int kPauseHint = 0;
    static constexpr int kUpgradeHint = 3;
    static constexpr int kRepairHint = 4;
    static constexpr int kHeroSlotHint = 5;
    static constexpr int kSpeedUpHint = 7;
    enum eStep : int { STEP_WAITING = 0, STEP_RUNNING = 1, STEP_FINISHED = 2 };

    // `document` is the manager's "help/tutorial.xml" (not owned; may be null,
    // every value then keeps its default).
    cTutorial(int type, Engine::iXML* document);
    virtual ~cTutorial();
    cTutorial(const cTutorial&) = delete;
    cTutorial& operator=(const cTutorial&) = delete;

    virtual void draw() { }
    virtual void update(float /*dt*/) { }
    virtual bool isFinished() const { return m_step == STEP_FINISHED; }

    int getType() const { return m_type; }
    int getStep() const { return m_step; }

    // An attribute read over the value it holds; absent or unreadable keeps
    // it (a value that is not finite included).
    static void readFloat(Engine::iXML* node, const char* name, float& value);
    static void readPoint(Engine::iXML* node, const char* name, Vector2& value);

protected:
    // The mission screen while it is built, else null.
    static cGame* game();
    // The mission's towers manager, null without a built mission screen.
    static cTowersManager* towers();
    static bool anyTowerBuilt();
    // The application shows the mission (its mode, not a screen over it).
    static bool isMissionShown();
    // A hint of the tool-tip list at a screen point (nothing without tips).
    static void showHint(int index, const Vector2& point, bool blocking);
    // Not blocking, at the tower as the mission's camera shows it.
    static void showTowerHint(int index, const cTowerBase& tower);
    // A tower of the mission's kind and type that shows the player what to
    // do. It is never placed and answers to no host, so that it may outlive
    // the mission it was made for.
    static std::unique_ptr<cTowerBase> makeGhost(const cTowersManager& manager, int kind, const cNode* node,
                                                 const Vector2& at);
    // The named child of the document, or null.
    Engine::iXML* section(const char* name) const;

    int m_type;
    Engine::iXML* m_document;
    int m_step = STEP_WAITING;
};
