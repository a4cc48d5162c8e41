/*
 * Runs the form that makes a new player. Each update first serves the name-exists message if it is
 * up, then sets the OK button by the typed name, then lets the base dialog handle input and acts
 * on the clicked id. A name that passes the check and matches no existing profile is created with
 * the chosen difficulty, and update returns true.
 */
#include "cCreateProfile.h"

#include "profileNames.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiEditBox.h"
#include "system/widgets/guiManager.h"

#include "iXML.h"
#include "log.h"
#include "textUtils.h"

cCreateProfile::cCreateProfile(bool withCloseButton)
{
    Engine::iXML* layout = acquireLayout("mainmenu/profile_create.xml");
    if (layout && (layout->getChildCount() > 0 || layout->getAttributeCount() > 0)) {
        loadLayout(layout);
        m_editBox = new guiEditBox(ID_EDITBOX, layout, "editbox");
        addControl(m_editBox);
        m_easy = new guiCheckBox(BTN_EASY, layout, "btneasy");
        addControl(m_easy);
        m_hard = new guiCheckBox(BTN_HARD, layout, "btnhard");
        addControl(m_hard);
        m_ok = new guiButton(BTN_OK, layout, "btnok");
        addControl(m_ok);
        if (withCloseButton) {
            m_close = new guiButton(BTN_CLOSE, layout, "btnclose");
            addControl(m_close);
            // Set only along with the close button, so a form opened without one gets no back
            // result from here.
            setBackResult(BTN_CLOSE);
        }
        Engine::iXML* exists = nullptr;
        if (layout->getChild("exists_message", exists) && exists)
            m_existsMessage = std::make_unique<cDialog>(exists);
    } else {
        Engine::log("(EE) Dialog layout 'mainmenu/profile_create.xml' not found or empty.");
    }
    releaseLayout(&layout);
    // Runs after the check boxes are made, so that they start out showing "easy".
    setComplexity(1);
}

cCreateProfile::~cCreateProfile() = default;

void cCreateProfile::draw()
{
    cDialog::draw();
    if (isExistsMessageShown())
        m_existsMessage->draw();
}

void cCreateProfile::setComplexity(int difficulty)
{
    // The value is kept even when the layout failed to load and the boxes are null.
    m_complexity = difficulty;
    if (m_easy)
        m_easy->setState(difficulty == 1);
    if (m_hard)
        m_hard->setState(difficulty == 2);
}

bool cCreateProfile::update(float dt)
{
    // While the message is up the form below gets no update, and the edit box stays locked until
    // the message is dismissed.
    if (isExistsMessageShown()) {
        if (!m_existsMessage->update(dt))
            return false;
        m_existsMessage->show(false);
        // The name stays for the player to change.
        if (m_editBox)
            m_editBox->setLocked(false);
        return false;
    }
    // A copy taken before the base update: the checks below use this text, and typing handled in
    // this frame counts from the next one.
    const std::wstring name = m_editBox ? m_editBox->getText() : std::wstring();
    if (m_ok)
        m_ok->setEnabled(isAcceptableProfileName(name));

    if (!cDialog::update(dt))
        return false;
    const int clicked = m_lastResult;
    if (clicked == BTN_CLOSE)
        return true;
    // BTN_EASY and BTN_HARD have the same values as the difficulties, 1 and 2, so the clicked id
    // can be passed on as the difficulty.
    if (clicked != BTN_OK) {
        // A check box flips itself on a click: the difficulty puts both right.
        if (clicked == BTN_EASY || clicked == BTN_HARD)
            setComplexity(clicked);
        return false;
    }
    // Enter could confirm what the button refuses.
    if (!isAcceptableProfileName(name))
        return false;

    const std::string utf8 = Engine::toUtf8(name);
    for (const std::string& existing : getProfileNames()) {
        // The comparison is left to sameProfileName, and the log names both spellings.
        if (sameProfileName(existing, utf8)) {
            Engine::log(" --- Player name \"%s\" is taken by \"%s\".", utf8.c_str(), existing.c_str());
            if (m_existsMessage) {
                m_existsMessage->show(true);
                if (m_editBox)
                    m_editBox->setLocked(true);
            }
            return false;
        }
    }
    // The form counts difficulty from 1 and the profile from 0: easy 1 is passed as 0, hard 2 as
    // 1.
    createProfile(utf8, m_complexity == 2 ? 1 : 0);
    return true;
}
