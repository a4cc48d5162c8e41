#pragma once

#include "system/widgets/cDialog.h"

// The credits of the main menu ("mainmenu/credits.xml"): any of its buttons
// closes it.
class cCredits : public cDialog {
public:
    cCredits();
    // True in the frame a button closed the dialog (it is hidden then).
    bool update(float dt) override;
};
