/*
 * Builds the awards dialog from its layout and narrows the base dialog's results to the two that
 * close it. It does not hide itself when update returns true: the owner calls show(false).
 */
#include "cAwards.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "iXML.h"

cAwards::cAwards()
{
    Engine::iXML* layout = acquireLayout("mainmenu/awards.xml");
    if (layout && (layout->getChildCount() > 0 || layout->getAttributeCount() > 0)) {
        loadLayout(layout);
        addControl(new guiButton(BTN_LOGIN, layout, "btn_gc_login"));
        guiButton* name = new guiButton(BTN_NAME, layout, "btn_gc_name");
        // The name is a button that is shown but takes no clicks.
        name->setEnabled(false);
        addControl(name);
        addControl(new guiButton(BTN_ACHIEVEMENTS, layout, "btn_gc_acheive"));
        addControl(new guiButton(BTN_LEADERBOARD, layout, "btn_gc_leaderboard"));
    }
    releaseLayout(&layout);
}

// The base destructor would count this dialog as closing.
cAwards::~cAwards() { m_visible = false; }

bool cAwards::update(float dt)
{
    if (!cDialog::update(dt))
        return false;
    // Clicks on the service buttons carry ids from 100 up, so they end here as false and the
    // dialog stays open.
    return m_lastResult == 1 || m_lastResult == 2;
}

void cAwards::show(bool visible)
{
    m_visible = visible;
    if (visible) {
        m_signedIn = false;
        refreshButtons();
    }
}

void cAwards::refreshButtons()
{
    if (!m_widgets)
        return;
    // Relies on the button ids being consecutive.
    for (int id = BTN_LOGIN; id <= BTN_LEADERBOARD; ++id)
        m_widgets->setVisible(id, true);
}
