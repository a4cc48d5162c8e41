/*
 * Runs the survival selection screen: the map, the countdown, the friends' ranking and the login,
 * gift and play buttons. Build creates everything from the layout and makes this object s_current,
 * through which the static refresh, refreshFriends and onTournamentStarted reach the open screen;
 * release undoes that. ApplyLoggedIn switches between the logged-in and logged-out looks. Update
 * returns 1 when the mission is to start, after asking about a saved run where one matches, and 0
 * otherwise.
 */
#include "cSurvivalSelector.h"

#include "cFriend.h"
#include "cTournamentEventManager.h"

#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "social/cFacebookComponent.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxAnimation.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iStringManager.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Falls back to the key itself when there is no string manager, and an empty key is never looked
// up.
std::wstring localized(const std::wstring& key)
{
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings && !key.empty() ? strings->getString(key) : key;
}

bool isLoggedIn()
{
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    return manager && manager->isLoggedIn();
}

// Each call acquires and releases the document, so the count is not cached. A missing document
// counts as 0 maps.
int schemeCount()
{
    Engine::iXML* schemes = acquireLayout(cSurvivalSelector::kSchemes);
    const int count = schemes ? schemes->getChildCount() : 0;
    releaseLayout(&schemes);
    return count;
}

} // namespace

cSurvivalSelector::cSurvivalSelector(Engine::iXML* layout) : m_layout(layout) {}

cSurvivalSelector::~cSurvivalSelector()
{
    release();
}

int cSurvivalSelector::schemeOf(int n, int count)
{
    if (count <= 0) {
        Engine::log("(EE) Survival: \"%s\" lists no map; the tournament cannot be played.", kSchemes);
        return -1;
    }
    // Wraps any n into 0 to count - 1. With 5 maps, 7 gives 2; -1 gives (-1 + 5) % 5 = 4, where a
    // plain remainder would stay negative.
    return ((n % count) + count) % count;
}

int cSurvivalSelector::currentMission()
{
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    return schemeOf(manager ? manager->getMapScheme() : 0, schemeCount());
}

void cSurvivalSelector::build()
{
    // Makes a second build start clean, without leftovers of the previous screen.
    release();
    m_widgets = std::make_unique<guiManager>();
    // A clock supplied from outside replaces the timer's default one.
    m_timer = m_timerClock ? std::make_unique<cTournamentTimer>(m_timerClock) : std::make_unique<cTournamentTimer>();
    Engine::iXML* node = childOf(m_layout, "survival_selector");
    if (!node) {
        Engine::log("(EE) Survival: the selection layout has no \"survival_selector\"; the screen stays empty.");
        return;
    }
    if (Engine::iXML* background = childOf(node, "background")) {
        m_background = std::make_unique<cDialog>(background);
        m_background->show(true);
    }
    m_widgets->add(new guiText(TEXT_TITLE, node, "title"));
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    // Needs m_widgets, which receives the map picture, and sets m_mapScheme, which applyLoggedIn
    // reads at the end of build.
    setMapScheme(manager ? manager->getMapScheme() : 0);
    m_widgets->add(new guiButton(BTN_PLAY, node, "btnplaysurvival"));
    m_widgets->add(new guiText(TEXT_AUTHORIZE, node, "authorize_text"));
    if (Engine::iXML* invite = childOf(node, "btnaddfriend")) {
        m_widgets->add(new guiButton(BTN_INVITE, invite));
        if (Engine::iXML* message = childOf(invite, "message"))
            m_inviteBody = localized(message->getAttribute("body"));
    }
    if (Engine::iXML* daily = childOf(node, "daily_notification")) {
        m_widgets->add(new guiText(TEXT_DAILY, daily));
        if (Engine::iXML* first = childOf(daily, "first_time"))
            m_firstTimeText = localized(first->getAttribute("string"));
        if (Engine::iXML* next = childOf(daily, "next_time"))
            m_nextTimeText = localized(next->getAttribute("string"));
    }
    m_widgets->add(new guiButton(BTN_GIFT, node, "btnsendgift"));
    m_widgets->add(new guiButton(BTN_AUTHORIZE, node, "btnauthorize"));
    m_widgets->add(new guiText(TEXT_DAYS, node, "days_left_text"));
    m_widgets->add(new guiText(TEXT_HOURS, node, "hours_left_text"));
    m_widgets->add(new guiText(TEXT_MINUTES, node, "minuts_left_text"));
    m_widgets->add(new guiText(TEXT_SECONDS, node, "seconds_left_text"));
    if (childOf(node, "in_progress_animation")) {
        m_progress = std::make_unique<gfxAnimation>(node, "in_progress_animation");
        m_progress->setPlaying(false);
    }
    // With no time known yet the timer is not started here; onTournamentStarted does it when the
    // time arrives.
    if (manager && manager->getSecondsToFinish() > 0.0f)
        m_timer->start(manager->getSecondsToFinish());
    updateTimeTexts();
    // The list belongs to the background dialog, so without a background there is no ranking. It
    // is reached through m_list and not through m_widgets.
    if (Engine::iXML* list = childOf(node, "list"); list && m_background) {
        m_list = new guiList(LIST_FRIENDS, list);
        m_background->addControl(m_list);
    }
    // Set before refresh, which does nothing without a current screen.
    s_current = this;
    refresh();
}

void cSurvivalSelector::release()
{
    // Only the current screen clears the pointer, so releasing an older one does not cut off its
    // successor.
    if (s_current == this)
        s_current = nullptr;
    m_confirmation.reset();
    // The list goes with the background that owns it, so the plain pointer is dropped first.
    m_list = nullptr;
    m_background.reset();
    m_progress.reset();
    m_widgets.reset();
    m_mapScheme = -1;
}

void cSurvivalSelector::setMapScheme(int n)
{
    Engine::iXML* schemes = acquireLayout(kSchemes);
    m_mapScheme = schemeOf(n, schemes ? schemes->getChildCount() : 0);
    Engine::iXML* scheme = nullptr;
    // A missing document gives count 0 and scheme -1, so the first test also keeps the null
    // pointer from being used.
    if (m_mapScheme >= 0 && schemes->getChildAt(m_mapScheme, scheme) && scheme)
        m_widgets->add(new guiImage(IMAGE_MAP, scheme));
    releaseLayout(&schemes);
}

void cSurvivalSelector::refresh()
{
    if (s_current)
        s_current->applyLoggedIn();
}

// Can be called repeatedly: it sets the state of the existing widgets anew and creates no second
// set.
void cSurvivalSelector::applyLoggedIn()
{
    if (!m_widgets)
        return;
    const bool in = isLoggedIn();
    for (int id : {int(BTN_GIFT), int(BTN_INVITE), int(TEXT_DAILY)})
        m_widgets->setVisible(id, in);
    if (m_list)
        m_list->setVisible(in);
    // Play needs the ranking to play for, and a map to play on.
    const bool playable = in && m_mapScheme >= 0;
    if (auto* play = dynamic_cast<guiButton*>(m_widgets->findById(BTN_PLAY))) {
        play->setEnabled(playable);
        // The play button carries two captions, 0 for the logged-in look and 1 for the logged-out
        // one; exactly one of them is made visible.
        if (guiText* caption = play->getCaption(0))
            caption->setVisible(in);
        if (guiText* caption = play->getCaption(1))
            caption->setVisible(!in);
    }
    m_widgets->setVisible(BTN_AUTHORIZE, !in);
    // Also brings the button back after update disabled it for a login that did not succeed.
    m_widgets->setEnabled(BTN_AUTHORIZE, !in);
    m_widgets->setVisible(TEXT_AUTHORIZE, !in);
    if (!in)
        return;
    fillFriends();
    if (m_progress)
        m_progress->setPlaying(false);
    // No null test is needed: isLoggedIn returned true, which requires a manager.
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    m_widgets->setEnabled(BTN_GIFT, !manager->isGiftSentToday());
    if (auto* daily = dynamic_cast<guiText*>(m_widgets->findById(TEXT_DAILY)))
        daily->setText(manager->getPlayState() == 1 ? m_nextTimeText : m_firstTimeText);
}

void cSurvivalSelector::refreshFriends()
{
    if (s_current)
        s_current->fillFriends();
}

// Brings the list in line with the manager's table without rebuilding it: rows of people who left
// are removed, known rows get a new place and score, and new people are appended. Kept rows hold
// on to the avatar they already have.
void cSurvivalSelector::fillFriends()
{
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    Engine::iXML* node = childOf(m_layout, "survival_selector");
    Engine::iXML* row = childOf(node, "friend");
    if (!m_list || !manager || !row)
        return;
    std::vector<sTournamentRow> table;
    std::string playerId;
    manager->getFriendsTable(table, playerId);
    std::set<std::string> ids;
    for (const sTournamentRow& entry : table)
        ids.insert(entry.user.id);
    // Runs backwards because a removal shifts later rows down: after removing row 2, rows 1 and 0
    // keep their indexes.
    for (int i = int(m_list->getItemCount()) - 1; i >= 0; --i) {
        auto* item = dynamic_cast<cFriend*>(m_list->getItem(i));
        // Items that are no cFriend go too, which is what makes the static casts in the sort below
        // valid.
        if (!item || !ids.count(item->getUser().id))
            m_list->removeItemAt(i);
    }
    for (const sTournamentRow& entry : table) {
        cFriend* found = nullptr;
        for (size_t i = 0; i < m_list->getItemCount() && !found; ++i) {
            auto* item = dynamic_cast<cFriend*>(m_list->getItem(int(i)));
            if (item && item->getUser().id == entry.user.id)
                found = item;
        }
        if (found) {
            found->setPlace(entry.place);
            found->setScore(entry.score);
            continue;
        }
        auto* item = new cFriend(row, entry.user, entry.score, entry.user.id == playerId);
        item->setPlace(entry.place);
        m_list->addItem(item);
    }
    // Lower places come first and equal places go by name, so ties keep a steady order between
    // refreshes.
    m_list->sort([](const guiObject* a, const guiObject* b) {
        const auto* x = static_cast<const cFriend*>(a);
        const auto* y = static_cast<const cFriend*>(b);
        if (x->getPlace() != y->getPlace())
            return x->getPlace() < y->getPlace();
        return x->getUser().name < y->getUser().name;
    });
    for (const sTournamentRow& entry : table)
        if (entry.user.id == playerId)
            Engine::log("(II) Survival ranking: the player's score %d, place %d of %d.", entry.score, entry.place,
                        int(table.size()));
}

void cSurvivalSelector::onTournamentStarted(float seconds)
{
    // The event may come while no screen is built; the manager keeps the values that build reads
    // later.
    cSurvivalSelector* self = s_current;
    if (!self || !self->m_timer)
        return;
    self->m_timer->start(seconds);
    self->updateTimeTexts();
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    const int n = manager ? manager->getMapScheme() : 0;
    // Both sides are wrapped indexes, so the picture changes only when the map really does. With 6
    // maps, a step from 5 to 6 wraps to 0 and replaces it.
    if (self->m_widgets && schemeOf(n, schemeCount()) != self->m_mapScheme) {
        // The old picture is deleted first, since setMapScheme only adds one. ApplyLoggedIn
        // follows because the play button depends on the scheme.
        self->m_widgets->deleteById(IMAGE_MAP);
        self->setMapScheme(n);
        self->applyLoggedIn();
    }
}

void cSurvivalSelector::updateTimeTexts()
{
    if (!m_timer || !m_widgets)
        return;
    // The order of the four values must match the ids, which are taken as TEXT_DAYS plus 0 to 3.
    int values[4] = {};
    m_timer->getTimeLeft(values[0], values[1], values[2], values[3]);
    for (int i = 0; i < 4; ++i) {
        wchar_t digits[8];
        // The remainder keeps the number within the small buffer, and a value of 3 shows as "03".
        std::swprintf(digits, 8, L"%02d", values[i] % 100);
        if (auto* text = dynamic_cast<guiText*>(m_widgets->findById(TEXT_DAYS + i)))
            text->setText(digits);
    }
}

int cSurvivalSelector::update(float dt)
{
    if (!m_widgets)
        return 0;
    if (m_progress && m_progress->isPlaying())
        m_progress->update(dt);
    if (m_timer) {
        m_timer->tick();
        updateTimeTexts();
    }
    // While the question is open the buttons below get no update, so they cannot be clicked; the
    // timer above goes on.
    if (m_confirmation) {
        if (!m_confirmation->update(dt))
            return 0;
        if (m_confirmation->getResult() == cDialog::kClosedByBack) {
            // Escape asks nothing more: the question closes, nothing starts.
            m_confirmation.reset();
            return 0;
        }
        // Answer 2 drops the saved run and any other answer keeps it. Both start the mission.
        if (m_confirmation->getResult() == 2 && m_saved.remove)
            m_saved.remove();
        m_confirmation.reset();
        return 1;
    }
    const int clicked = m_widgets->update(dt);
    if (m_background)
        m_background->update(dt);
    switch (clicked) {
    case BTN_PLAY: {
        cGameState* state = cGameState::getInstance();
        if (!state || m_mapScheme < 0)
            return 0;
        // Stored before the question is asked, so the mission is already chosen when a later
        // update returns 1.
        state->m_mission = m_mapScheme;
        const int number = cWorld::getWorldNumber(state->m_world);
        if (m_saved.exists && m_saved.exists()) {
            // Only a saved run of this very world and map can be resumed, so only then is the
            // player asked. A run of another map is removed at once and the mission starts without
            // a question.
            if (m_saved.isFor && m_saved.isFor(number, m_mapScheme)) {
                m_confirmation = std::make_unique<cDialog>(kResumeLayout);
                m_confirmation->setBackResult(cDialog::kClosedByBack);
                m_confirmation->show(true);
                return 0;
            }
            if (m_saved.remove)
                m_saved.remove();
        }
        return 1;
    }
    case BTN_AUTHORIZE:
        m_widgets->setEnabled(BTN_AUTHORIZE, false);
        // Must come before login: an answer within that call reaches applyLoggedIn, which stops
        // the animation, and starting it afterwards would leave it running.
        if (m_progress)
            m_progress->setPlaying(true);
        // User data 0: the current period. The offline network answers
        // within this call and the chain ends in refresh.
        cFacebookComponent::login(nullptr, 0);
        return 0;
    case BTN_GIFT:
        if (cTournamentEventManager* manager = cTournamentEventManager::getInstance())
            manager->sendGift();
        return 0;
    default: return 0;
    }
}

void cSurvivalSelector::draw()
{
    // Drawn from back to front, so the question covers everything else.
    if (m_background)
        m_background->draw();
    if (m_widgets)
        m_widgets->draw();
    if (m_progress && m_progress->isPlaying())
        m_progress->draw();
    if (m_confirmation)
        m_confirmation->draw();
}

void cSurvivalSelector::reload()
{
    if (m_widgets)
        m_widgets->reload();
    // The background may have no widget manager of its own, hence the second test.
    if (m_background && m_background->getManager())
        m_background->getManager()->reload();
    if (m_progress)
        m_progress->reload();
}
