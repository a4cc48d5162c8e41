#pragma once

#include "system/widgets/cDialog.h"

#include <memory>

class guiButton;
class guiCheckBox;
class guiEditBox;

// Asks for a new player's name and difficulty ("mainmenu/profile_create.xml")
// and creates the player. The main menu opens it without a close button
// while no player exists.
class cCreateProfile : public cDialog {
public:
    enum : int { ID_EDITBOX = 0, BTN_EASY = 1, BTN_HARD = 2, BTN_OK = 3, BTN_CLOSE = 4 };

    explicit cCreateProfile(bool withCloseButton);
    ~cCreateProfile() override;

    void draw() override;
    // True when the dialog is done: a player was created, or it was closed.
    bool update(float dt) override;
    // 1 easy, 2 hard.
    void setComplexity(int difficulty);
    int getComplexity() const { return m_complexity; }

    guiEditBox* getEditBox() const { return m_editBox; }
    // The layout's statics take ids from 3 up too: the buttons are held.
    guiButton* getOkButton() const { return m_ok; }
    guiButton* getCloseButton() const { return m_close; }
    guiCheckBox* getEasyBox() const { return m_easy; }
    guiCheckBox* getHardBox() const { return m_hard; }
    // The name-exists message, null when the layout has none.
    cDialog* getExistsMessage() const { return m_existsMessage.get(); }
    bool isExistsMessageShown() const { return m_existsMessage && m_existsMessage->isVisible(); }

private:
    guiEditBox* m_editBox = nullptr; // owned by the widgets
    guiCheckBox* m_easy = nullptr;
    guiCheckBox* m_hard = nullptr;
    guiButton* m_ok = nullptr;
    guiButton* m_close = nullptr;
    std::unique_ptr<cDialog> m_existsMessage;
    int m_complexity = 1;
};
