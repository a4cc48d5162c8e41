/*
 * Owns the two timed offers, which share one clock function, and builds the winter view and effect
 * on request. The offers restore their runs when made and are then stepped through update; a view
 * or effect that did not load is handed out as null.
 */
#include "cMissionOffers.h"

#include "cBonusAction.h"
#include "cChristmasAction.h"
#include "cNewYearRescueView.h"
#include "cSantaClausEffect.h"

#include "game/state/cGameState.h"
#include "game/state/cPriceTable.h"

#include "log.h"

cMissionOffers::cMissionOffers(cBonusActionBase::tClock clock)
    : m_bonus(std::make_unique<cBonusAction>(clock)), m_christmas(std::make_unique<cChristmasAction>(clock))
{
}

cMissionOffers::~cMissionOffers()
{
    // The Christmas offer goes first. A running offer's percent leaves the
    // factor with its player: the next player's offers add their own.
    for (cBonusActionBase* offer : {static_cast<cBonusActionBase*>(m_christmas.get()),
                                    static_cast<cBonusActionBase*>(m_bonus.get())})
        if (offer->isActive())
            if (cPriceTable* prices = cPriceTable::getInstance())
                prices->addFactor(float(offer->getPercent()) / -100.0f);
    // The factor is corrected before this, while percent and running state can still be read: 50
    // percent gives 50 / -100 = -0.5.
    m_christmas.reset();
    m_bonus.reset();
}

void cMissionOffers::update(float dt)
{
    m_bonus->update(dt);
    if (cGameState::getInstance())
        m_christmas->update(dt);
}

bool cMissionOffers::isBonusOfferDue()
{
    // The condition is asked only while no run is on.
    return !m_bonus->isActive() && m_bonus->isConditionMet();
}

void cMissionOffers::startBonusOffer()
{
    m_bonus->start();
}

void cMissionOffers::startChristmasOffer()
{
    // start would leave a running offer alone anyway; the check keeps the log to real starts.
    if (m_christmas->isActive())
        return;
    m_christmas->start();
    Engine::log("(II) Christmas offer started: %d%% more stars for %u s.", m_christmas->getPercent(),
                m_christmas->getTime());
}

std::unique_ptr<iNewYearView> cMissionOffers::createNewYearView()
{
    auto view = std::make_unique<cNewYearRescueView>();
    if (!view->isLoaded())
        return nullptr;
    return view;
}

std::unique_ptr<iSantaEffect> cMissionOffers::createSantaEffect()
{
    auto effect = std::make_unique<cSantaClausEffect>();
    if (!effect->isValid())
        return nullptr;
    return effect;
}
