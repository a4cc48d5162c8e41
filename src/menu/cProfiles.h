#pragma once

#include "system/widgets/cDialog.h"

#include <memory>
#include <string>
#include <vector>

class cCreateProfile;
class guiButton;
class guiList;

// The players' list of the main menu ("mainmenu/profiles.xml"): choose a
// player, delete one after a confirmation, or open the creation dialog.
class cProfiles : public cDialog {
public:
    enum : int { BTN_NEW = 4, BTN_DELETE = 5, BTN_OK = 6 };
    // At most this many players are made here.
    static constexpr size_t kMaxProfiles = 11;

    cProfiles();
    ~cProfiles() override;

    void draw() override;
    // True when the dialog is to be closed (a player is chosen).
    bool update(float dt) override;
    void show(bool visible) override;

    void refreshList();
    guiList* getList() const { return m_list; }
    const std::vector<std::string>& getNames() const { return m_names; }
    cCreateProfile* getCreateDialog() const { return m_create.get(); }
    cDialog* getConfirmation() const { return m_confirmation.get(); }
    // The layout's statics take ids from 3 up too: the buttons are held.
    guiButton* getNewButton() const { return m_new; }
    guiButton* getDeleteButton() const { return m_delete; }
    guiButton* getOkButton() const { return m_ok; }

private:
    void openCreateDialog();
    void openConfirmation();
    int selected() const;

    Engine::iXML* m_layout = nullptr; // held for the dialog's life
    guiList* m_list = nullptr;        // owned by the widgets
    guiButton* m_new = nullptr;
    guiButton* m_delete = nullptr;
    guiButton* m_ok = nullptr;
    std::vector<std::string> m_names;
    std::unique_ptr<cCreateProfile> m_create;
    std::unique_ptr<cDialog> m_confirmation;
};
