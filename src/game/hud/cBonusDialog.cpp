/*
 * Loads the bonus offer's layout and turns a click into a callback and a hide. The base dialog
 * builds its own widgets first and the constructor adds the action button to them. Each frame
 * update lets the base handle input, then reads the result it left.
 */
#include "cBonusDialog.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"

#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kLayout = "game/confirmation_bonus.xml";

} // namespace

cBonusDialog::cBonusDialog()
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        loadLayout(document);
        Engine::iXML* action = nullptr;
        if (document->getChild("btnbonusaction", action) && action)
            addControl(new guiButton(kActionId, action));
        else
            Engine::log("(EE) Bonus dialog: \"%s\" has no \"btnbonusaction\".", kLayout);
    } else {
        Engine::log("(EE) Dialog layout '%s' not found or empty.", kLayout);
    }
    releaseLayout(&document);
}

cBonusDialog::~cBonusDialog()
{
    // The base destructor would hide through its own show and count a
    // dialog closed that this one never counted open.
    m_visible = false;
}

void cBonusDialog::show(bool visible) { m_visible = visible; }

bool cBonusDialog::update(float dt)
{
    if (!cDialog::update(dt))
        return false;
    // The callback runs before the hide, so the dialog still counts as visible inside it.
    if (m_lastResult == kActionId && m_leftCallback)
        m_leftCallback(m_leftData);
    // Reached for every click, whichever button it was.
    show(false);
    return true;
}
