/*
 * Runs the defeat dialog: it loads the layout, adds the mission number and two extra buttons, and
 * routes their clicks. The base update handles input and leaves the clicked id, from which this
 * class reports the tap and calls the owner's callback. The left and right buttons get no handling
 * here beyond the choice to hide.
 */
#include "cGameOver.h"

#include "game/state/cGameState.h"
#include "missionReports.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kLayout = "game/game_over.xml";

} // namespace

cGameOver::cGameOver()
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        loadLayout(document);
        addControl(new guiText(kMissionId, document, "mission_number"));
        addControl(new guiButton(kMainMenuId, document, "btnmainmenu"));
        addControl(new guiButton(kMissionListId, document, "btnmissionselector"));
        // Back leads to the map, never to the shop.
        setBackResult(kMissionListId);
    } else {
        Engine::log("(EE) Dialog layout \"%s\" not found or empty.", kLayout);
    }
    releaseLayout(&document);
}

void cGameOver::show(bool visible)
{
    // Sets the flag directly instead of going through the base show, then passes the change on to
    // the widgets.
    m_visible = visible;
    if (m_widgets) {
        if (visible)
            m_widgets->show();
        else
            m_widgets->hide();
    }
    if (!visible)
        return;
    const cGameState* state = cGameState::getInstance();
    // The stored mission index counts from 0, so index 4 is written as 5. Without a game state the
    // text reads 1.
    if (auto* number = dynamic_cast<guiText*>(getControl(kMissionId)))
        number->setText(std::to_wstring((state ? state->m_mission : 0) + 1));
}

bool cGameOver::update(float dt)
{
    cDialog::update(dt);
    // The base's return value is not used; the id it recorded decides everything below, and 0
    // means no click.
    const int id = m_lastResult;
    if (id == kMainMenuId) {
        reportMissionTap("tap_mainmenu_in_nextmission_defeat");
        if (m_mainMenu)
            m_mainMenu(m_mainMenuData);
    } else if (id == kMissionListId) {
        reportMissionTap("tap_missions_in_nextmission_defeat");
        if (m_missionList)
            m_missionList(m_missionListData);
    }
    // Id 2 is the right button, the one click that leaves the dialog up. Callbacks have run by
    // now, with the dialog still visible.
    if (id != 0 && id != 2)
        show(false);
    return id != 0;
}
