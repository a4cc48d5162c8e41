#include "cReminder.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/cAddStarsDialog.h"

#include "iStringManager.h"
#include "iXML.h"
#include "cProfile.h"
#include "log.h"
#include "platformHelpers.h"
#include "mathUtils.h"

#include <cstdlib>
#include <string>

bool cReminder::s_pending = false;

namespace {

int64_t wallClockSeconds()
{
    return int64_t(Engine::getTickCount() / 1000u);
}

// Days since the epoch, rounded down also before 1970.
int64_t dayOf(int64_t seconds)
{
    int64_t day = seconds / cReminder::kSecondsPerDay;
    if (seconds % cReminder::kSecondsPerDay < 0)
        --day;
    return day;
}

} // namespace

cReminder::cReminder(tClock clock) : m_clock(clock ? std::move(clock) : tClock(&wallClockSeconds))
{
    Engine::iXML* document = acquireLayout("common/reminder.xml");
    Engine::iXML* event = nullptr;
    if (document && document->getChild("event", event) && event) {
        const std::wstring& key = event->getAttribute("string");
        Engine::iStringManager* strings = Engine::iStringManager::getInstance();
        m_eventText = strings ? strings->getString(key) : key;
    }
    releaseLayout(&document);
}

void cReminder::setClock(tClock clock)
{
    m_clock = clock ? std::move(clock) : tClock(&wallClockSeconds);
}

int64_t cReminder::today() const
{
    return dayOf(m_clock());
}

void cReminder::checkDay()
{
    cGameState* state = cGameState::getInstance();
    // Without a player there is no day to keep, and asking the game state
    // for its profile would make one behind the player's back.
    if (!state || !Engine::cProfile::getInstance())
        return;
    const char* key = getProfileKey(KEY_STARS_REWARD_DAY);
    const int64_t day = today();
    const int stored = state->getInt(key, -1);
    if (stored < 0) {
        // The first day counts from here; a clock before 1970 is not a day.
        if (day >= 0) {
            state->setInt(key, int(day));
            state->save();
        }
        return;
    }
    if (day > stored && !s_pending) {
        s_pending = true;
        m_rewardDay = day;
        Engine::log("(II) A new day: the daily stars reward is due.");
    }
}

void cReminder::update(float)
{
    checkDay();
    // The announcement belongs on the map or in the shop: over the splash or
    // the main menu's first frames it would greet a player not yet playing,
    // and a mission must not be interrupted.
    if (s_pending && (cApp::s_mode == APP_MODE_SELECTION || cApp::s_mode == APP_MODE_SHOP)) {
        giveReward();
        s_pending = false;
    }
    const int now = int(uint32_t(Engine::getTickCount()));
    if (std::abs(int64_t(m_timeStamp) - int64_t(now)) > 30000)
        m_timeStamp = now;
}

void cReminder::giveReward()
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    const int64_t day = m_rewardDay >= 0 ? m_rewardDay : today();
    state->setInt(getProfileKey(KEY_STARS_REWARD_DAY), int(day));
    addStars(kRewardStars);
    if (cAddStarsDialog* dialog = cApp::getAddStarsDialog()) {
        dialog->setAmount(kRewardStars);
        dialog->show(true);
    }
    m_rewardDay = -1;
}

std::wstring cReminder::pickMessage() const
{
    const int n = Engine::randomInt(0, 4);
    return cApp::getText(("starsevent" + std::to_string(n)).c_str(), "common/messages.xml");
}
