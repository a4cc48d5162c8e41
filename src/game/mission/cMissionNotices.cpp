/*
 * Runs the rating question, the new-supply announcement and the survival number line, and decides
 * which of them acts in a frame. The number line advances in every update; after it one open
 * dialog is served, the rating question first, and new supplies are looked for only when neither
 * dialog is up. The mask of known supplies links the calls: a mission start takes it afresh, and
 * each announcement adds one bit, so the same kind is not announced again.
 */
#include "cMissionNotices.h"

#include "game/hud/cInfoString.h"
#include "game/hud/cNewPacks.h"
#include "game/hud/cRateMe.h"
#include "game/state/cSuppliesControl.h"

#include "log.h"

cMissionNotices::cMissionNotices()
    : m_rateMe(std::make_unique<cRateMe>()),
      m_newPacks(std::make_unique<cNewPacks>()),
      m_infoString(std::make_unique<cInfoString>())
{
    m_knownSupplies = availableSupplies(false);
}

cMissionNotices::~cMissionNotices() = default;

// Without a supplies control the loop does not run and the mask is 0.
unsigned cMissionNotices::availableSupplies(bool unlockDue)
{
    cSuppliesControl* supplies = cSuppliesControl::getInstance();
    unsigned known = 0;
    for (int kind = 0; supplies && kind < SUPPLY_KIND_COUNT; ++kind)
        if (supplies->isAvailable(kind, !unlockDue))
            known |= 1u << kind;
    return known;
}

void cMissionNotices::onMissionStarted() { m_knownSupplies = availableSupplies(false); }

void cMissionNotices::onMissionWon(int rating)
{
    if (m_rateMe->onMissionResult(rating))
        Engine::log("(II) Rate-me question shown.");
}

void cMissionNotices::onWaveStarted(int waveNumber, bool survival)
{
    // The survival wave counter shows no total: the number runs across.
    if (survival)
        m_infoString->setNumber(waveNumber);
}

bool cMissionNotices::isDialogUp() const { return m_rateMe->isVisible() || m_newPacks->isVisible(); }

bool cMissionNotices::update(float dt, bool mayAnnounce)
{
    m_infoString->update(dt);
    if (m_rateMe->isVisible()) {
        m_rateMe->update(dt);
        return true;
    }
    if (m_newPacks->isVisible()) {
        m_newPacks->update(dt);
        return true;
    }
    if (!mayAnnounce)
        return false;
    // A kind whose finished-missions threshold is reached unlocks here;
    // kinds that arrive together are announced one after the other.
    const unsigned fresh = availableSupplies(true) & ~m_knownSupplies;
    // With known 001 and available 111, fresh is 110: kind 1 is shown now, and kind 2 in a later
    // update, once that dialog has closed.
    for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
        if (fresh & (1u << kind)) {
            m_knownSupplies |= 1u << kind;
            m_newPacks->showFor(kind);
            Engine::log("(II) New supply kind %d announced.", kind);
            return true;
        }
    }
    return false;
}

void cMissionNotices::draw()
{
    m_infoString->draw();
    m_newPacks->draw();
    m_rateMe->draw();
}
