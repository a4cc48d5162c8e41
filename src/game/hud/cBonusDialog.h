#pragma once

#include "system/widgets/cDialog.h"

// A one-button offer of a bonus, from "game/confirmation_bonus.xml": a
// dialog layout with the action button "btnbonusaction" (id 102) and a way
// out ("btnright", which the back request stands for). The action button
// calls the left callback, as "btnleft" does; any click hides the dialog.
//
// Shown, it only turns visible: its owner (the screen that offers the
// bonus) updates and draws it and holds its own input while it shows.
class cBonusDialog : public cDialog {
public:
    static constexpr int kActionId = 102;

    cBonusDialog();
    ~cBonusDialog() override;

    // True in the frame a button (or the back request) was clicked.
    bool update(float dt) override;
    void show(bool visible) override;
};
