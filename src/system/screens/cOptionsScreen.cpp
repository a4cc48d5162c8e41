/*
 * Forwards each call the shell makes on the screen to the options dialog it owns, and turns the
 * dialog's wish to close into result 1, otherwise 0.
 */
#include "cOptionsScreen.h"

#include "cOptions.h"

cOptionsScreen::cOptionsScreen(cOptions::tWidgetMaker twitterButton)
    : m_options(std::make_unique<cOptions>(twitterButton))
{
}

cOptionsScreen::~cOptionsScreen() = default;

void cOptionsScreen::prepare()
{
    m_options->prepareResources();
}

bool cOptionsScreen::loadStep()
{
    return m_options->loadStep();
}

void cOptionsScreen::unload()
{
    m_options->unloadResources();
}

int cOptionsScreen::update(float dt)
{
    return m_options->update(dt) ? 1 : 0;
}

void cOptionsScreen::draw()
{
    m_options->draw();
}
