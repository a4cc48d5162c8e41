#pragma once

#include "cTutorial.h"

// Tutorial 3: no screen starts it; it runs through its steps on two
// consecutive updates and shows nothing.
class cTutorialShopButton : public cTutorial {
public:
    explicit cTutorialShopButton(Engine::iXML* document);
    void update(float dt) override;
};
