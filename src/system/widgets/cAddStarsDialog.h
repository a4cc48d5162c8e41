#pragma once

#include "cDialog.h"

#include <string>

class guiText;

// Announces stars the player received, over whatever screen is up. The
// application owns one, updates and draws it every frame and counts it as
// blocking while it shows. The layout ("common/addstarsdialog.xml": "text",
// "btnleft" and the dialog keys) is read at each show and dropped at each
// hide; the text is a printf format that takes the amount.
class cAddStarsDialog : public cDialog {
public:
    static constexpr const char* kLayoutFile = "common/addstarsdialog.xml";
    static constexpr int kTextId = 100;

    cAddStarsDialog() = default;

    void setAmount(int amount) { m_amount = amount; }
    int getAmount() const { return m_amount; }
    void show(bool visible) override;
    // True in the frame the close button (or the back request) hid it.
    bool update(float dt) override;
    guiText* getText() const { return m_text; }

    // The format filled with the amount when it holds exactly one integer
    // conversion ("%d" or "%i" with flags, width or precision; "%%" is a
    // percent sign); any other format is answered unchanged, with "(EE)".
    static std::string formatAmount(const std::string& format, int amount);

private:
    void loadLayout();

    guiText* m_text = nullptr; // owned by the widget manager
    std::string m_format;
    int m_amount = 0;
};
