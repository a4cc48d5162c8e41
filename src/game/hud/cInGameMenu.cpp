/*
 * Builds the mission menu from its layout and turns each click into a call of the matching hook.
 * The control ids tie the parts together: the constructor gives them out, setInfo finds its texts
 * by them, and update switches on the clicked id that it reads from m_lastResult after the base
 * update.
 */
#include "cInGameMenu.h"
#include "system/render/layoutNodes.h"

#include "game/state/cGameState.h"
#include "missionReports.h"

#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kLayout = "game/in_game_menu.xml";

bool isSurvival()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->isSurvivalMode();
}

} // namespace

cInGameMenu::cInGameMenu()
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        loadLayout(document);
        addControl(new guiText(kWorldNameId, document, "info_world_name"));
        addControl(new guiText(kMissionId, document, "info_mission_nr"));
        addControl(new guiButton(kRestartId, document, "btnrestart"));
        addControl(new guiButton(kMissionListId, document, "btnmission"));
        addControl(new guiButton(kShopId, document, "btnshop"));
        addControl(new guiButton(kOptionsId, document, "btnoptions"));
        addControl(new guiButton(kExitId, document, "btnexit"));
        // The help button is optional: a layout without "btnhelp" gets no control for it.
        if (childOf(document, "btnhelp"))
            addControl(new guiButton(kHelpId, document, "btnhelp"));
    } else {
        Engine::log("(EE) Dialog layout \"%s\" not found or empty.", kLayout);
    }
    releaseLayout(&document);
}

void cInGameMenu::setInfo(const std::wstring& worldTitle, int mission)
{
    if (auto* title = dynamic_cast<guiText*>(getControl(kWorldNameId)))
        title->setText(worldTitle);
    // A null or differently typed control fails the cast and is skipped.
    if (auto* number = dynamic_cast<guiText*>(getControl(kMissionId))) {
        number->setText(std::to_wstring(mission + 1));
        number->setVisible(!isSurvival());
    }
}

bool cInGameMenu::update(float dt)
{
    cDialog::update(dt);
    // Copied before the hooks run, so the closing test and the return value still refer to this
    // click if a hook changes m_lastResult.
    const int id = m_lastResult;
    switch (id) {
    case kRestartId:
        // Tested here and not just in call(), so that no play event or tap is reported when
        // nothing will restart.
        if (m_restart.callback) {
            // A survival end is the mission screen's report (its restart
            // callback makes it).
            if (!isSurvival()) {
                endPlayEvent("restart");
                reportMissionTap("tap_restart_in_gamemenu");
            }
            m_restart.call();
        }
        break;
    case kMissionListId:
        if (m_missionList.callback) {
            if (!isSurvival()) {
                endPlayEvent("go_mission_list");
                reportMissionTap("tap_missions_in_gamemenu");
            }
            m_missionList.call();
        }
        break;
    case kShopId:
        reportMissionTap("tap_shop_in_gamemenu");
        m_shop.call();
        break;
    case kOptionsId:
        reportMissionTap("tap_options_in_gamemenu");
        m_options.call();
        break;
    case kExitId:
        cApp::askExit();
        break;
    case kHelpId:
        m_help.call();
        break;
    default:
        break;
    }
    // Runs after the hook. Restart, mission list and the ids that fall to default end up here.
    if (id != 0 && id != kShopId && id != kOptionsId && id != kExitId && id != kHelpId)
        show(false);
    // The result is separate from closing: a shop click returns true while the menu stays open.
    return id != 0 && id != kExitId;
}
