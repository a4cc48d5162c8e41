/*
 * Adapts a cDialog to the modal slot by passing calls on to it and turning its reported widget
 * into an answer.
 */
#include "cAppDialog.h"

#include "cDialog.h"

cAppDialog::cAppDialog(const char* layoutFile, int fallback)
    : m_dialog(std::make_unique<cDialog>(layoutFile)), m_fallback(fallback)
{
}

cAppDialog::~cAppDialog() = default;

void cAppDialog::show(bool visible)
{
    m_dialog->show(visible);
}

bool cAppDialog::update(float dt)
{
    m_result = 0;
    if (!m_dialog->isLoaded()) {
        m_result = m_fallback;
        return true;
    }
    if (!m_dialog->update(dt))
        return false;
    const int id = m_dialog->getResult();
    // A click on a static or added widget (3 and up) is no answer, so the question stays open.
    if (id != 1 && id != 2)
        return false;
    m_result = id;
    return true;
}

void cAppDialog::draw()
{
    m_dialog->draw();
}
