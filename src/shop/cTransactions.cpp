/*
 * Opens a dialog when a purchase reaches status 2, loading its layout and texts on first need, and
 * later replaces the text with the outcome. loadTexts must have run before showResult has any
 * effect, because the description widget is created there.
 */
#include "cTransactions.h"

#include "cPurchaseDispatcher.h"

#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"
#include "log.h"

cTransactions::cTransactions() = default;

cTransactions::~cTransactions() = default;

bool cTransactions::update(float dt)
{
    const bool clicked = cDialog::update(dt);
    if (clicked)
        show(false);
    return clicked;
}

bool cTransactions::onTransactionState(const std::string& key, int status, int)
{
    if (status == 2)
        loadTexts(key, status);
    return false;
}

void cTransactions::loadTexts(const std::string&, int)
{
    if (!m_loaded) {
        Engine::iXML* root = acquireLayout(kLayout);
        if (root && root->getChildCount() > 0) {
            ++m_loads;
            loadLayout(root);
            m_description = new guiText(kDescriptionId, root, "description");
            m_widgets->add(m_description);
            m_widgets->setOrigin(&m_position);
            const char* const ends[4] = {"buyenddone", "buyendrepear", "buyendfail", "buyendcancel"};
            for (size_t i = 0; i < 4; ++i) {
                m_beginTexts[i] = cApp::getText("buybeg", kTexts);
                m_endTexts[i] = cApp::getText(ends[i], kTexts);
            }
        } else {
            // This branch creates no description, so the dialog still opens below but has no text
            // to set, and showResult returns early.
            Engine::log("(EE) Can't open %s", kLayout);
        }
        releaseLayout(&root);
    }
    // All four begin texts come from the same key, so index 0 serves for any status.
    if (m_description)
        m_description->setText(m_beginTexts[0]);
    show(true);
}

void cTransactions::showResult(int error)
{
    if (!m_visible || !m_description)
        return;
    // The end texts are kept in the order done, restored, failed, cancelled.
    int index = 2;
    // Any error without its own case keeps index 2, the failure text.
    switch (error) {
    case cPurchaseDispatcher::ERROR_NONE: index = 0; break;
    case cPurchaseDispatcher::ERROR_RESTORED: index = 1; break;
    case cPurchaseDispatcher::ERROR_CANCELLED: index = 3; break;
    default: break;
    }
    m_description->setText(m_endTexts[size_t(index)]);
}
