/*
 * Adapts the survival-over dialog to the mission screen's offer interface. Open reports the score
 * and shows the dialog, update translates its outcome into one action, and the remaining calls
 * pass straight through.
 */
#include "cSurvivalOffer.h"

#include "cSurvivalOver.h"
#include "cTournamentEventManager.h"
#include "cTrackingPerson.h"

#include "system/documents/layoutDocuments.h"

#include "log.h"

cSurvivalOffer::cSurvivalOffer() : m_dialog(std::make_unique<cSurvivalOver>())
{
    m_dialog->setResumeCallback(&cSurvivalOffer::onResume, this);
}

// Defined here, where cSurvivalOver is a complete type, because the header only declares it and
// unique_ptr must delete it.
cSurvivalOffer::~cSurvivalOffer() = default;

void cSurvivalOffer::onResume(void* self)
{
    static_cast<cSurvivalOffer*>(self)->m_resumed = true;
}

void cSurvivalOffer::open(int score, int stars)
{
    // The manager gets the score before fillFriends reads the ranking from it.
    if (cTournamentEventManager* manager = cTournamentEventManager::getInstance()) {
        manager->submitScore(score);
        manager->markPlayedToday();
    }
    m_dialog->fillFriends();
    m_dialog->setResult(score, stars);
    m_dialog->show(true);
    Engine::log("(II) Survival over: score %d, stars %d.", score, stars);
}

void cSurvivalOffer::close()
{
    m_dialog->show(false);
}

bool cSurvivalOffer::isOpen() const
{
    return m_dialog->isVisible();
}

int cSurvivalOffer::update(float dt)
{
    // The flag covers one update only: the dialog sets it through onResume during the call below.
    m_resumed = false;
    if (!m_dialog->update(dt))
        return ACTION_NONE;
    // Checked before the result, since the resume button's id is 100 and the switch would turn it
    // into ACTION_NONE.
    if (m_resumed)
        return ACTION_ACCEPT;
    switch (m_dialog->getResult()) {
    case 1: return ACTION_LEAVE;
    case 2: return ACTION_DECLINE;
    default: return ACTION_NONE;
    }
}

void cSurvivalOffer::draw()
{
    m_dialog->draw();
}

int cSurvivalOffer::getPrice() const
{
    return m_dialog->getPrice();
}

int cSurvivalOffer::getLives() const
{
    return m_dialog->getLives();
}

int cSurvivalOffer::getSecurityStrikes() const
{
    return m_dialog->getSecurityStrikes();
}

std::unique_ptr<iTrackingPanel> cSurvivalOffer::makeTracker()
{
    Engine::iXML* layout = acquireLayout("game/statistic.xml");
    auto tracker = std::make_unique<cTrackingPerson>(layout, "tracking_person");
    releaseLayout(&layout);
    return tracker;
}

sSurvivalParts cSurvivalOffer::makeParts()
{
    // The first entry is a factory, so each call yields a separate offer with its own dialog.
    return {[] { return std::unique_ptr<iSurvivalOffer>(std::make_unique<cSurvivalOffer>()); },
            &cSurvivalOffer::makeTracker};
}
