/*
 * Moves from waiting through running to finished, one step per update.
 */
#include "cTutorialShopButton.h"

cTutorialShopButton::cTutorialShopButton(Engine::iXML* document) : cTutorial(SHOP_BUTTON, document) {}

void cTutorialShopButton::update(float)
{
    if (m_step < STEP_FINISHED)
        ++m_step;
}
