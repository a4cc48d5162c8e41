/*
 * Builds the payment choice from its layout at construction and leaves the per-frame work to
 * cDialog.
 */
#include "cSelectPaymentMethod.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "iXML.h"
#include "log.h"

cSelectPaymentMethod::cSelectPaymentMethod()
{
    build();
}

cSelectPaymentMethod::~cSelectPaymentMethod() = default;

void cSelectPaymentMethod::build()
{
    Engine::iXML* root = acquireLayout(kLayout);
    // A root without children counts as a failed load: both buttons stay null, so callers of the
    // getters have to allow for that.
    if (root && root->getChildCount() > 0) {
        loadLayout(root);
        m_smsButton = new guiButton(ID_SMS, root, "btn_pay_by_SMS");
        m_cardButton = new guiButton(ID_CARD, root, "btn_pay_by_CARD");
        // Added with the dialog's origin, so that they sit on the dialog at once.
        addControl(m_smsButton);
        addControl(m_cardButton);
    } else {
        Engine::log("(EE) Can't open %s", kLayout);
    }
    // Runs on both paths, after the buttons have read their nodes.
    releaseLayout(&root);
}

bool cSelectPaymentMethod::update(float dt)
{
    return cDialog::update(dt);
}
