#pragma once

#include "cTutorial.h"

// Tutorial 4: the tower shop page shows its own buy hint when it starts
// this tutorial; the tutorial is made finished, so that the manager marks it
// done at its next update.
class cTutorialShopBuyUpgrade : public cTutorial {
public:
    explicit cTutorialShopBuyUpgrade(Engine::iXML* document);
};
