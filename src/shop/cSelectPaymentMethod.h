#pragma once

#include "system/widgets/cDialog.h"

class guiButton;

// The choice between paying by short message (100) and by card (101), over
// the star shop. Its owner acts on the result: the short message buys the
// star shop's short-message package, the card goes back to the packages.
//
// Layout "game/payment_method.xml": a dialog layout with the buttons
// "btn_pay_by_SMS" and "btn_pay_by_CARD".
class cSelectPaymentMethod : public cDialog {
public:
    static constexpr const char* kLayout = "game/payment_method.xml";
    enum eId : int { ID_SMS = 100, ID_CARD = 101 };

    cSelectPaymentMethod();
    ~cSelectPaymentMethod() override;

    bool update(float dt) override;
    void build();

    guiButton* getSmsButton() const { return m_smsButton; }
    guiButton* getCardButton() const { return m_cardButton; }

private:
    guiButton* m_smsButton = nullptr;  // owned by the widget manager
    guiButton* m_cardButton = nullptr; // owned by the widget manager
};
