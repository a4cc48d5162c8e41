/*
 * Gives the lessons guarded access to the mission and shared helpers for settings, hints and ghost
 * towers. The mission lookups go through game(), which is asked afresh on each call, so a lesson
 * can outlive a mission and simply get null. The attribute readers write over a default only when
 * the parsed result is usable.
 */
#include "cTutorial.h"

#include "game/mission/cGame.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cPanZoom.h"

#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/widgets/cToolTip.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

cTutorial::cTutorial(int type, Engine::iXML* document) : m_type(type), m_document(document) {}

cTutorial::~cTutorial() = default;

cGame* cTutorial::game()
{
    // A screen that exists but is not built yet counts as no mission, so callers need a single
    // null test.
    cGame* screen = cGame::getGame();
    return screen && screen->isBuilt() ? screen : nullptr;
}

cTowersManager* cTutorial::towers()
{
    cGame* screen = game();
    return screen ? screen->getTowersManager() : nullptr;
}

bool cTutorial::anyTowerBuilt()
{
    const cTowersManager* manager = towers();
    return manager && !manager->getBuiltTowers().empty();
}

bool cTutorial::isMissionShown()
{
    return cApp::s_mode == APP_MODE_MISSION;
}

Engine::iXML* cTutorial::section(const char* name) const
{
    Engine::iXML* child = nullptr;
    if (!m_document || !m_document->getChild(name, child))
        return nullptr;
    return child;
}

void cTutorial::readFloat(Engine::iXML* node, const char* name, float& value)
{
    if (!node || !node->getAttributes().count(name))
        return;
    // Parsing goes into a copy, so a NaN or infinite result leaves the caller's default untouched.
    float read = value;
    Engine::stringToFloat(read, node->getAttribute(name));
    if (std::isfinite(read))
        value = read;
}

void cTutorial::readPoint(Engine::iXML* node, const char* name, Vector2& value)
{
    if (!node || !node->getAttributes().count(name))
        return;
    Vector2 read = value;
    Engine::stringToVector2(read, node->getAttribute(name));
    // One bad coordinate rejects the whole point, so a default is never mixed with half a new
    // value.
    if (std::isfinite(read.x) && std::isfinite(read.y))
        value = read;
}

void cTutorial::showHint(int index, const Vector2& point, bool blocking)
{
    if (g_toolTip)
        g_toolTip->showTipAt(index, point, blocking);
}

void cTutorial::showTowerHint(int index, const cTowerBase& tower)
{
    const cGame* screen = game();
    const cPanZoom* camera = screen ? screen->getCamera() : nullptr;
    // Without a camera the world position is used unchanged as the screen position.
    const Vector2 at = camera ? camera->worldToScreen(tower.getPosition()) : tower.getPosition();
    showHint(index, at, false);
}

std::unique_ptr<cTowerBase> cTutorial::makeGhost(const cTowersManager& manager, int kind, const cNode* node,
                                                 const Vector2& at)
{
    auto ghost = std::make_unique<cTowerBase>(manager.getTowersDocument(), kind, node, nullptr);
    ghost->setPosition(at);
    return ghost;
}
