#pragma once

#include "system/widgets/cDialog.h"

#include "cSingleton.h"

#include <array>
#include <string>

class guiText;

// The purchase dialog: it opens when a purchase is in progress (store
// status 2), says so, then says how the purchase ended, and closes on a
// click on any of its controls (or the back request). One exists at a time.
//
// Layout "common/transactions_dlg.xml": a dialog layout with the child
// "description" (a text, widget 100). Texts: "buybeg", "buyenddone",
// "buyendrepear", "buyendfail" and "buyendcancel" of "common/messages.xml".
class cTransactions : public cDialog, public Engine::cSingleton<cTransactions> {
public:
    static constexpr const char* kLayout = "common/transactions_dlg.xml";
    static constexpr const char* kTexts = "common/messages.xml";
    static constexpr int kDescriptionId = 100;

    cTransactions();
    ~cTransactions() override;

    bool update(float dt) override;
    // Opens the dialog for status 2; answers false whatever the status.
    bool onTransactionState(const std::string& key, int status, int value);
    // Loads the layout and the texts the first time, then opens the dialog
    // with the text of a purchase in progress.
    void loadTexts(const std::string& key, int status);
    // The open dialog tells how the purchase ended (cPurchaseDispatcher::eError).
    void showResult(int error);

    guiText* getDescription() const { return m_description; }
    const std::wstring& getBeginText(int index) const { return m_beginTexts[size_t(index & 3)]; }
    const std::wstring& getEndText(int index) const { return m_endTexts[size_t(index & 3)]; }
    // How many times the layout was read.
    int getLoadCount() const { return m_loads; }

private:
    guiText* m_description = nullptr; // owned by the widget manager
    std::array<std::wstring, 4> m_beginTexts;
    std::array<std::wstring, 4> m_endTexts;
    int m_loads = 0;
};
