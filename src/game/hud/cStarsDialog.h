#pragma once

#include "system/widgets/cDialog.h"

#include <string>

class guiText;

// Asks the player to pay an upgrade in stars, or says that the stars fall
// short. The layout's "text" names the balance with "%cur" and the price
// with "%val". With a "btnbuystars" child the layout is the two-way one:
// the confirm button (1) shows only when the stars cover the price, and
// short of stars the right button is replaced by "btnrightcenter", the one
// centred way out. The buy-stars button (101) is made but never shown:
// there is no store to send the player to.
//
// Layout file: "text", "btnleft", "btnright", "btnbuystars",
// "btnrightcenter" and the dialog keys.
class cStarsDialog : public cDialog {
public:
    static constexpr int kTextId = 100;
    static constexpr int kBuyStarsId = 101;

    cStarsDialog(const char* fileName, int needed, int current);

    bool update(float dt) override;

    int getNeeded() const { return m_needed; }
    int getCurrent() const { return m_current; }
    guiText* getText() const { return m_text; }

    // The text with the first "%cur" and then the first "%val" filled in.
    static std::wstring fillText(std::wstring text, int current, int needed);

private:
    void build(Engine::iXML* node);

    guiText* m_text = nullptr; // owned by the widget manager
    int m_needed = 0;
    int m_current = 0;
};
