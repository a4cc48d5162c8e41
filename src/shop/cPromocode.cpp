/*
 * Lets the player type a promo code, shows the answer to it, and switches to a read-only view once
 * a code is stored. The OK click is only reported to the owner through update; the answer comes
 * back later through onCheckResult, which either stores the code or opens an error box. While that
 * box exists it takes over drawing and input. The profile decides which view appears, and it is
 * read each time the dialog is shown.
 */
#include "cPromocode.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/cMessageBox.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiEditBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iStringManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

namespace {

// Shifts a button sideways by dx relative to where it stands now, so repeated calls add up. A null
// button is ignored.
void moveButton(guiButton* button, float dx)
{
    if (!button)
        return;
    const Vector2 at = button->getPosition() + Vector2(dx, 0.0f);
    button->setPosition(&at);
}

} // namespace

cPromocode::cPromocode()
{
    Engine::iXML* root = acquireLayout(kLayout);
    if (root && root->getChildCount() > 0)
        build(root);
    else
        Engine::log("(EE) Can't open %s", kLayout);
    // Released on both paths. The error texts are kept as copies, so they outlast the layout.
    releaseLayout(&root);
}

cPromocode::~cPromocode() = default;

void cPromocode::build(Engine::iXML* root)
{
    loadLayout(root);
    // Cleared so that a second build replaces the texts instead of adding to them.
    m_errors.clear();
    Engine::iXML* errors = nullptr;
    if (root->getChild("errors", errors) && errors) {
        Engine::iStringManager* strings = Engine::iStringManager::getInstance();
        for (int i = 0; i < errors->getChildCount(); ++i) {
            Engine::iXML* item = nullptr;
            if (!errors->getChildAt(i, item) || !item)
                continue;
            const std::wstring& text = item->getAttribute("string");
            m_errors.push_back(strings ? strings->getString(text) : text);
        }
    }
    m_codeBox = new guiEditBox(0, root, "promocode");
    m_storedLabel = new guiText(3, root, "txt_promocode");
    m_caption = new guiText(3, root, "caption");
    addControl(m_codeBox);
    addControl(m_storedLabel);
    addControl(m_caption);
    // Half the distance between the buttons: with the left one at x 100 and the right one at 300
    // this is 100, and moving the right one back by it puts it at 200, midway. If either button is
    // missing nothing moves.
    m_buttonShift = m_left && m_right ? (m_right->getPosition().x - m_left->getPosition().x) / 2.0f : 0.0f;
    m_showsStored = false;
}

std::string cPromocode::getTypedCode() const
{
    return m_codeBox ? Engine::toUtf8(m_codeBox->getText()) : std::string();
}

void cPromocode::show(bool visible)
{
    // The code box is null when the layout could not be loaded; the view is then left alone and
    // only the base dialog is shown or hidden.
    if (visible && m_codeBox) {
        const cGameState* state = cGameState::getInstance();
        const std::string code = state ? state->getString(getProfileKey(KEY_PROMOCODE), "") : std::string();
        m_codeBox->setText(Engine::fromUtf8(code));
        if (!code.empty()) {
            m_storedLabel->setVisible(true);
            m_codeBox->setReadOnly(true);
            // The button moves only when the view changes. Without this test each showing with a
            // stored code would push it further left; the other branch moves it back by the same
            // amount.
            if (!m_showsStored) {
                moveButton(m_right, -m_buttonShift);
                if (m_left)
                    m_left->setVisible(false);
                m_caption->setVisible(false);
            }
            m_showsStored = true;
        } else {
            m_codeBox->setReadOnly(false);
            m_storedLabel->setVisible(false);
            if (m_showsStored) {
                if (m_left)
                    m_left->setVisible(true);
                moveButton(m_right, m_buttonShift);
            }
            m_caption->setVisible(true);
            m_showsStored = false;
        }
    }
    cDialog::show(visible);
}

void cPromocode::draw()
{
    if (m_messageBox) {
        m_messageBox->draw();
        return;
    }
    cDialog::draw();
}

bool cPromocode::update(float dt)
{
    // The old result is cleared so that the OK click which led to this box is not taken for a new
    // one after it closes.
    if (m_messageBox) {
        m_lastResult = 0;
        if (m_messageBox->update(dt))
            m_messageBox.reset();
        return true;
    }
    // Six characters leave OK disabled and seven enable it. With a stored code it stays disabled
    // whatever the length.
    if (m_left && m_codeBox)
        m_left->setEnabled(!m_showsStored && m_codeBox->getText().size() >= kShortestCode);
    const bool clicked = cDialog::update(dt);
    return !(clicked && m_lastResult == 1);
}

// Static, with the dialog passed in, so it can serve as a plain callback; a null dialog is
// ignored. Hiding the dialog does not change its view: the stored code appears at the next
// show(true), which reads it from the profile.
void cPromocode::onCheckResult(cPromocode* dialog, int result)
{
    if (!dialog)
        return;
    if (result == 0) {
        const std::string code = dialog->getTypedCode();
        if (cGameState* state = cGameState::getInstance()) {
            state->setString(getProfileKey(KEY_PROMOCODE), code.c_str());
            // Kept even when the game ends before anything else saves.
            state->save();
        }
        Engine::log("(II) Promo code accepted.");
        dialog->show(false);
        return;
    }
    // Results count from 1 and the list from 0. With three texts, result 2 shows the second, while
    // 5 or any negative number shows the first. An empty list also gives index 0, which is why the
    // text is chosen with a separate test below.
    size_t index = size_t(result - 1);
    if (result < 1 || index >= dialog->m_errors.size())
        index = 0;
    Engine::log("idx=%d me->m_errors=%d", int(index), int(dialog->m_errors.size()));
    dialog->m_messageBox = std::make_unique<cMessageBox>();
    dialog->m_messageBox->setText(1, dialog->m_errors.empty() ? std::wstring() : dialog->m_errors[index]);
    dialog->m_messageBox->show(true);
}
