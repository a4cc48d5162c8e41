#pragma once

#include "cDialog.h"

#include <string>

// The dialog of "common/messagebox.xml" with numbered texts (the layout's
// "texts" children, widgets 1000, 1001, ...) that callers fill. Its update
// answers true when the player closed it.
class cMessageBox : public cDialog {
public:
    cMessageBox();
    explicit cMessageBox(Engine::iXML* node);

    // Nothing when the box has no such text.
    void setText(int index, const std::wstring& text);
    std::wstring getText(int index) const;

private:
    void loadTexts(Engine::iXML* node);
};
