#pragma once

#include "system/widgets/cDialog.h"

#include <initializer_list>
#include <string>

class guiText;

// Asks whether to buy one more hero slot for stars. With enough stars it
// shows the description (price and stars held) with buy ("btnleft") and
// close ("btnright"); short of stars only the insufficient text (the price)
// and "btnrightcenter", which closes.
//
// Layout: a dialog node with "description" and "insufficient" (texts whose
// strings are printf formats: the description takes two integers, the price
// and the stars; the insufficient text one, the price), "btnclose",
// "btncenter" and "btnrightcenter" besides "btnleft" and "btnright".
class cBuyHeroDlg : public cDialog {
public:
    enum eWidget : int { ID_BUY = 1, ID_CLOSE = 2, ID_DESCRIPTION = 100, ID_INSUFFICIENT = 101 };

    explicit cBuyHeroDlg(Engine::iXML* node);
    ~cBuyHeroDlg() override;

    void show(bool visible) override;
    void setPrice(int price) { m_price = price; }
    int getPrice() const { return m_price; }

    // The format filled with the values when its conversions are exactly one
    // integer ("%d" or "%i", with flags and a width below 100) per value, and
    // "%%" otherwise; false leaves the format itself in `out`.
    static bool formatInts(const std::string& format, std::initializer_list<int> values, std::string& out);

private:
    void fill(guiText* text, const std::string& format, std::initializer_list<int> values);

    int m_price = 0;
    guiText* m_description = nullptr;  // owned by the manager
    guiText* m_insufficient = nullptr; // owned by the manager
    guiButton* m_close = nullptr;
    guiButton* m_center = nullptr;
    guiButton* m_rightCenter = nullptr;
    std::string m_descriptionFormat;
    std::string m_insufficientFormat;
};
