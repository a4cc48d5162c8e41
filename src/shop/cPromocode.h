#pragma once

#include "system/widgets/cDialog.h"

#include <memory>
#include <string>
#include <vector>

class cMessageBox;
class guiEditBox;
class guiText;

// The promo-code entry: OK (1) sends a typed code of at least seven
// characters to the check service, which answers through onCheckResult;
// the right button (2) closes. An accepted code is stored in the profile
// ("promocode") and saved at once; from then on the dialog shows it read-only
// with the close button alone, centred where the two buttons were.
//
// Layout "shop/promocode.xml": a dialog layout with "errors" (each child's
// "string" an error text, result n showing text n), the edit box
// "promocode", the texts "txt_promocode" (shown with a stored code) and
// "caption" (shown while a code may be typed).
class cPromocode : public cDialog {
public:
    static constexpr const char* kLayout = "shop/promocode.xml";
    static constexpr size_t kShortestCode = 7;

    cPromocode();
    ~cPromocode() override;

    void draw() override;
    // False in the frame OK was clicked (the owner then checks the code),
    // else true.
    bool update(float dt) override;
    void show(bool visible) override;
    void build(Engine::iXML* root);

    // The check service's answer: 0 accepted, n > 0 error text n (the first
    // for a number beyond the list).
    static void onCheckResult(cPromocode* dialog, int result);

    std::string getTypedCode() const;
    guiEditBox* getCodeBox() const { return m_codeBox; }
    guiText* getStoredLabel() const { return m_storedLabel; }
    guiText* getCaption() const { return m_caption; }
    cMessageBox* getMessageBox() const { return m_messageBox.get(); }
    const std::vector<std::wstring>& getErrors() const { return m_errors; }
    bool showsStored() const { return m_showsStored; }

private:
    guiEditBox* m_codeBox = nullptr; // owned by the widget manager
    guiText* m_storedLabel = nullptr;
    guiText* m_caption = nullptr;
    std::vector<std::wstring> m_errors;
    std::unique_ptr<cMessageBox> m_messageBox;
    float m_buttonShift = 0.0f;
    bool m_showsStored = false;
};
