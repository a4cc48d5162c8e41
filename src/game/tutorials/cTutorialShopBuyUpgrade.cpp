/*
 * Starts out finished, so isFinished() holds before the first update.
 */
#include "cTutorialShopBuyUpgrade.h"

cTutorialShopBuyUpgrade::cTutorialShopBuyUpgrade(Engine::iXML* document) : cTutorial(SHOP_BUY_UPGRADE, document)
{
    m_step = STEP_FINISHED;
}
