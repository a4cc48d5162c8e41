#pragma once

#include "system/widgets/cDialog.h"

// The help page: a plain dialog laid out by "help/help.xml". No current
// screen opens it.
class cHelp : public cDialog {
public:
    static constexpr const char* kFile = "help/help.xml";
    cHelp();
};
