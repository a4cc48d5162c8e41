/*
 * Builds the victory dialog from its layout and plays out its count over successive frames.
 * setResult stores a result, starts the score counters and rewinds m_step to 0; after that, update
 * works on the current one of four statistic steps and moves on once its counter has finished,
 * while a press or back request runs through the rest at once. Restart and next mission close the
 * dialog at any step, but the menu and list callbacks wait for m_step to reach kLastStep. Widgets
 * are looked up by id and may be absent, so the count also completes with a sparse layout.
 */
#include "cNextMission.h"

#include "missionReports.h"
#include "shareMessage.h"
#include "system/sound/cGameSoundManager.h"

#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAnimatedText.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iStringManager.h"
#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kLayout = "game/next_mission.xml";
constexpr const char* kCountEffect = "next_mission_count_effect";
constexpr const char* kFinalEffect = "next_mission_final_effect";
// The order is tied to the ids: entry i becomes widget kKilledId + i, so even entries are labels
// and odd ones their counters. Entry 3, "builded_count", gets 115, which is kBuiltId + 1.
constexpr const char* kStatisticNames[] = {"killed", "killed_count", "builded", "builded_count",
                                           "spended", "spended_count", "saved", "saved_count"};

std::wstring localize(const std::wstring& text)
{
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings ? strings->getString(text) : text;
}

void playSound(const char* name)
{
    if (g_gameSoundManager)
        g_gameSoundManager->play(name);
}

} // namespace

cNextMission::cNextMission()
{
    // Every path out has to hand the document back through releaseLayout. On the early return
    // m_step keeps its initial kLastStep, so advance has nothing to do in a dialog without
    // widgets.
    Engine::iXML* document = acquireLayout(kLayout);
    if (!document || (document->getChildCount() == 0 && document->getAttributeCount() == 0)) {
        Engine::log("(EE) Dialog layout \"%s\" not found or empty.", kLayout);
        releaseLayout(&document);
        return;
    }
    loadLayout(document);
    Engine::iXML* child = nullptr;
    addControl(new guiButton(kMainMenuId, document, "btnmainmenu"));
    addControl(new guiButton(kMissionListId, document, "btnmissionselector"));
    // Back leads to the map; the next mission is the player's choice.
    setBackResult(kMissionListId);
    if (document->getChild("btnfacebook", child) && child) {
        addControl(new guiButton(kFacebookId, document, "btnfacebook"));
        readShareMessage(child, "message", m_share[0]);
    }
    if (document->getChild("btntwitter", child) && child) {
        addControl(new guiButton(kTwitterId, document, "btntwitter"));
        readShareMessage(child, "message", m_share[1]);
    }
    addControl(new guiImage(kBronzeId, document, "award_bronse"));
    addControl(new guiImage(kSilverId, document, "award_silver"));
    addControl(new guiImage(kGoldId, document, "award_gold"));
    addControl(new cAnimatedText(kMissionNumberId, document, "mission_number"));
    addControl(new cAnimatedText(kMissionScoreId, document, "score_mission"));
    addControl(new cAnimatedText(kWorldScoreId, document, "score_world"));
    addControl(new cAnimatedText(kStarsId, document, "stars_mission"));
    Engine::iXML* statistic = nullptr;
    if (document->getChild("statistic", statistic) && statistic) {
        for (int i = 0; i < 8; ++i) {
            const int id = kKilledId + i;
            if (i % 2 == 0)
                addControl(new guiText(id, statistic, kStatisticNames[i]));
            else
                addControl(new cAnimatedText(id, statistic, kStatisticNames[i]));
        }
    } else {
        Engine::log("(WW) %s: no \"statistic\"; the victory shows no count.", kLayout);
    }
    releaseLayout(&document);
    // Hides the statistic rows just built and sets m_step to 0, so that each row appears only when
    // the count reaches it.
    resetStatistics();
}

cNextMission::~cNextMission() = default;

void cNextMission::readShareMessage(Engine::iXML* button, const char* child, sShareMessage& message)
{
    Engine::iXML* node = nullptr;
    if (!button->getChild(child, node) || !node)
        return;
    message.url = node->getAttribute("url");
    message.body = localize(node->getAttribute("body"));
}

// Gives null for a missing widget and also for one of another type, such as the plain label at
// kKilledId, so callers test the result.
cAnimatedText* cNextMission::getCounter(int id) const { return dynamic_cast<cAnimatedText*>(getControl(id)); }

// Has to run before new values are set: the counters snap to 0 here, and a later setValue with
// false then counts up from there. m_lastRevealed becomes 0, which is no label's id, so the first
// revealCounter call takes its starting branch.
void cNextMission::resetStatistics()
{
    m_step = 0;
    m_lastRevealed = 0;
    for (int id = kKilledId; id <= kSavedId + 1; ++id)
        if (guiObject* widget = getControl(id))
            widget->setVisible(false);
    for (int id : {kKilledId + 1, kBuiltId + 1, kSpentId + 1, kSavedId + 1, kMissionScoreId, kWorldScoreId, kStarsId})
        if (cAnimatedText* counter = getCounter(id))
            counter->setValue(0, true);
    m_effects.clear();
}

void cNextMission::setResult(int rating, const sMissionResult& result)
{
    resetStatistics();
    m_result = result;
    // The share texts below need the localized title, so they take it from m_result and not from
    // the parameter.
    m_result.worldTitle = localize(result.worldTitle);
    if (cAnimatedText* number = getCounter(kMissionNumberId))
        number->setValue(result.missionNumber, true);
    if (cAnimatedText* score = getCounter(kMissionScoreId))
        score->setValue(result.missionScore, false);
    if (cAnimatedText* score = getCounter(kWorldScoreId))
        score->setValue(result.worldScore, false);
    if (cAnimatedText* stars = getCounter(kStarsId))
        stars->setValue(result.starsGained, false);
    const int awards[] = {kBronzeId, kSilverId, kGoldId};
    // Rating 3 matches at i = 1 and shows silver alone; a rating outside 2 to 4 leaves all three
    // hidden.
    for (int i = 0; i < 3; ++i)
        if (guiObject* award = getControl(awards[i]))
            award->setVisible(rating == 2 + i);
    for (sShareMessage& message : m_share)
        if (!message.body.empty())
            formatShareMessage(message.body, result.missionNumber, m_result.worldTitle, result.missionScore,
                               result.worldScore, message.text);
}

// Called again and again for the current step: the first call for a label shows it and starts its
// counter, sound and particles, and later calls only ask whether the counter has finished. A
// missing counter counts as finished, so its step passes instead of holding up the whole count.
bool cNextMission::revealCounter(int labelId, int value)
{
    cAnimatedText* counter = getCounter(labelId + 1);
    if (labelId != m_lastRevealed) {
        m_lastRevealed = labelId;
        if (guiObject* label = getControl(labelId))
            label->setVisible(true);
        if (counter) {
            counter->setVisible(true);
            counter->setValue(value, false);
            playSound(kCountEffect);
            if (g_explodingManager) {
                Vector2 at;
                counter->getPosition(at);
                // m_effects owns the emitter and keeps it until the next resetStatistics.
                if (cEmitter* effect = g_explodingManager->spawnExternal(kCountEffect, &at, false))
                    m_effects.emplace_back(effect);
            }
        }
    }
    cAnimatedText* shown = getCounter(m_lastRevealed + 1);
    return !shown || shown->isFinished();
}

// With immediate set, the counter snaps to its value and the step ends whatever revealCounter
// answered. For a press at m_step 1, the loop in update ends steps 1, 2 and 3 in one frame, and
// the fourth call stops it by returning false at kLastStep.
bool cNextMission::advance(bool immediate)
{
    static constexpr int kLabels[] = {kKilledId, kBuiltId, kSpentId, kSavedId};
    if (m_step >= kLastStep)
        return false;
    // Must keep the order of kLabels, since m_step indexes both: step 2 pairs kSpentId with
    // moneySpent.
    const int values[] = {m_result.unitsDestroyed, m_result.towersBuilt, m_result.moneySpent, m_result.moneyLeft};
    const bool finished = revealCounter(kLabels[m_step], values[m_step]);
    if (immediate) {
        if (cAnimatedText* counter = getCounter(kLabels[m_step] + 1))
            counter->setValue(values[m_step], true);
    } else if (!finished) {
        return false;
    }
    if (m_step == kLastStep - 1)
        playSound(kFinalEffect);
    ++m_step;
    return true;
}

bool cNextMission::update(float dt)
{
    if (!m_visible)
        return false;
    // Back leads on at once, as a press ends the counting.
    if (cApp::isPointerDown(0, nullptr) || cApp::isBackRequested()) {
        while (advance(true)) {
        }
    } else {
        advance(false);
    }

    // The count advances before the result is read, so a back request has already brought m_step
    // to kLastStep and is acted on in the same frame.
    cDialog::update(dt);
    const int id = m_lastResult;
    if (id == 1 || id == 2) {
        show(false);
    } else if (id != 0 && m_step >= kLastStep) {
        if (id == kMainMenuId) {
            reportMissionTap("tap_mainmenu_in_nextmission_win");
            if (m_mainMenu)
                m_mainMenu(m_mainMenuData);
        } else if (id == kMissionListId) {
            reportMissionTap("tap_missions_in_nextmission_win");
            if (m_missionList)
                m_missionList(m_missionListData);
        }
        // The share buttons leave the dialog open, though their click still makes update return
        // true.
        if (id != kFacebookId && id != kTwitterId)
            show(false);
    }
    return id != 0;
}

void cNextMission::draw()
{
    cDialog::draw();
    if (!m_visible)
        return;
    for (const auto& effect : m_effects)
        effect->draw(-1);
}
