#pragma once

#include "guiCheckBox.h"

// A check box whose click leaves its state alone: its owner shows one
// sprite set or the other for two situations (setState) and treats the
// box as a plain button.
class cBuyStarsButton : public guiCheckBox {
public:
    cBuyStarsButton(int id, Engine::iXML* node);
    cBuyStarsButton(int id, Engine::iXML* node, const char* child);

    bool onMouseButton(bool down) override;
};
