#pragma once

#include "system/app/appScreens.h"

#include <memory>

class cDialog;

// A laid-out dialog in the shell's modal slot (the exit confirmation): the
// dialog's left button answers 1, its right button (or the back key) 2.
// A layout that did not load answers `fallback` at its first update, so the
// slot never holds a dialog nobody can see or close.
class cAppDialog : public iAppDialog {
public:
    cAppDialog(const char* layoutFile, int fallback);
    ~cAppDialog() override;

    void show(bool visible) override;
    bool update(float dt) override;
    int getResult() const override { return m_result; }
    void draw() override;

    cDialog& getDialog() { return *m_dialog; }

private:
    std::unique_ptr<cDialog> m_dialog;
    int m_fallback;
    int m_result = 0;
};
