/*
 * Forwards each screen call to one cShop and turns its closing answer into result 1.
 */
#include "cShopScreen.h"

#include "cShop.h"

#include "system/app/cApp.h"

cShopScreen::cShopScreen() : m_shop(std::make_unique<cShop>()) {}

cShopScreen::~cShopScreen() = default;

void cShopScreen::prepare()
{
    // Set before the preload, because building the shop reads the continue flag.
    m_shop->setReturnMode(cApp::s_shopReturnMode);
    m_shop->setShowContinue(cApp::s_shopShowContinue);
    m_shop->prepareResources();
}

bool cShopScreen::loadStep()
{
    return m_shop->loadStep();
}

void cShopScreen::unload()
{
    m_shop->unloadResources();
}

int cShopScreen::update(float dt)
{
    return m_shop->update(dt) ? 1 : 0;
}

void cShopScreen::draw()
{
    m_shop->draw();
}
