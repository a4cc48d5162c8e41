/*
 * Decides after each mission result whether to ask for a rating, and handles the answer.
 * onMissionResult keeps two streaks and a count and calls show, which builds the widgets; update
 * then reads the clicked button, stores the answer in the profile and hides the dialog again. The
 * rated and never flags in the profile stop onMissionResult before it counts anything.
 */
#include "cRateMe.h"

#include "game/state/cGameState.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cReportSystem.h"
#include "iXML.h"
#include "log.h"
#include "platformHelpers.h"

namespace {

constexpr const char* kLayout = "game/rateme.xml";
constexpr const char* kMissionsKey = "remindme_missions_cond_3";
constexpr const char* kRatedKey = "remindme_never_show";
constexpr const char* kNeverKey = "remindme_never_show_by_no";

cRateMe::tUrlOpener s_opener = nullptr;

void report(const char* event)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEvent(event);
}

} // namespace

void cRateMe::setUrlOpener(tUrlOpener opener) { s_opener = opener; }

// Only the count carries over from the profile; both streaks start at 0 in a new object.
cRateMe::cRateMe()
{
    if (const cGameState* state = cGameState::getInstance())
        m_missionCount = state->getInt(kMissionsKey, 0);
}

cRateMe::~cRateMe()
{
    if (cGameState* state = cGameState::getInstance())
        state->setInt(kMissionsKey, m_missionCount);
}

void cRateMe::build()
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        loadLayout(document);
        Engine::iXML* never = nullptr;
        if (document->getChild("btnnever", never) && never)
            addControl(new guiButton(kNeverId, never));
    } else {
        Engine::log("(EE) Dialog layout '%s' not found or empty.", kLayout);
    }
    releaseLayout(&document);
    if (const cGameState* state = cGameState::getInstance())
        m_url = state->getConfigString("RateMeUrl");
}

void cRateMe::show(bool visible)
{
    // Testing m_visible keeps a repeated show(true) from building the widgets a second time.
    if (visible && !m_visible) {
        report("show_rateapp");
        build();
    }
    cDialog::show(visible);
    if (!visible) {
        m_widgets.reset();
        m_left = m_right = nullptr;
        m_loaded = false;
    }
}

void cRateMe::openRateLink() const
{
    if (m_url.empty()) {
        Engine::log("(WW) Rate link: \"RateMeUrl\" is empty; nothing is opened.");
        return;
    }
    (s_opener ? s_opener : &Engine::openUrl)(m_url);
}

bool cRateMe::update(float dt)
{
    cDialog::update(dt);
    const int result = m_lastResult;
    if (result == 0)
        return false;
    cGameState* state = cGameState::getInstance();
    switch (result) {
    case 1:
        report("tap_yes_in_rateapp");
        // Set before the link is tried, so the answer counts even when the link is empty.
        if (state)
            state->setInt(kRatedKey, 1);
        openRateLink();
        addStars(kStarsForRating);
        break;
    case 2:
        report("tap_later_in_rateapp");
        m_goldStreak = m_goodStreak = m_missionCount = 0;
        if (state) {
            state->setInt(kMissionsKey, 0);
            state->save();
        }
        break;
    case kNeverId:
        report("tap_no_in_rateapp");
        if (state) {
            state->setInt(kNeverKey, 1);
            state->save();
        }
        break;
    default: break;
    }
    show(false);
    // Written back after hiding, so that the caller can still read which button was clicked.
    m_lastResult = result;
    return true;
}

bool cRateMe::onMissionResult(int result)
{
    const cGameState* state = cGameState::getInstance();
    if (state && (state->getInt(kRatedKey, 0) != 0 || state->getInt(kNeverKey, 0) != 0))
        return false;
    bool open = false;
    if (result == 4) {
        // Tested before the increment, so 1 means that this is the second gold in a row. A third
        // gold finds 2 and does not ask again.
        open = open || m_goldStreak == 1;
        ++m_goldStreak;
    } else {
        m_goldStreak = 0;
        // Silver ends the gold streak but carries the good streak on; any result below it ends
        // both. After silver, gold, gold the gold streak is 2 and the good streak 3.
        if (result != 3)
            m_goodStreak = 0;
    }
    if (result == 3 || result == 4) {
        open = open || m_goodStreak == 4;
        ++m_goodStreak;
    }
    // Matches only the fifteenth result; beyond that the count opens nothing until "later" sets it
    // back to 0.
    open = open || m_missionCount == 14;
    ++m_missionCount;
    if (open && !m_visible)
        show(true);
    return open;
}
