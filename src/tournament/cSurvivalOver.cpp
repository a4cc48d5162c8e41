/*
 * Shows the end of a survival run and reports which way the player leaves it. The constructor
 * builds the controls from the layout; setResult and fillFriends then supply the score and the
 * ranking before the dialog is shown. Update reads the dialog's result and either calls the resume
 * callback, posts a share text and stays open, or hides the dialog.
 */
#include "cSurvivalOver.h"

#include "cFriend.h"
#include "cTournamentEventManager.h"
#include "tournamentDialogParts.h"

#include "social/socialLinks.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

cSurvivalOver::cSurvivalOver()
{
    m_layout = acquireLayout(kLayout);
    // Returning here leaves the widget pointers null, which is why setResult and fillFriends test
    // them.
    if (!m_layout || m_layout->getChildCount() == 0) {
        Engine::log("(EE) Survival over: \"%s\" is missing or empty.", kLayout);
        return;
    }
    loadLayout(m_layout);
    if (Engine::iXML* list = childOf(m_layout, "list")) {
        m_list = new guiList(LIST_FRIENDS, list);
        addControl(m_list);
    }
    // Read before the lives, strikes and resume controls are made, since their texts are set once
    // from these numbers. Without the node all three stay 0.
    if (Engine::iXML* settings = childOf(m_layout, "resume_survival_settings")) {
        Engine::stringToInt(m_price, settings->getAttribute("price"));
        Engine::stringToInt(m_lives, settings->getAttribute("lifes"));
        Engine::stringToInt(m_securityStrikes, settings->getAttribute("security_strike"));
    }
    for (auto [child, id, text] : {std::tuple{"btnfacebook", int(BTN_FACEBOOK), &m_facebookText},
                                   std::tuple{"btntwitter", int(BTN_TWITTER), &m_twitterText}}) {
        Engine::iXML* button = childOf(m_layout, child);
        if (!button)
            continue;
        addControl(new guiButton(id, button));
        *text = readShareBody(button);
    }
    m_scoreText = new guiText(TEXT_SCORE, m_layout, "score");
    addControl(m_scoreText);
    m_starsText = new guiText(TEXT_STARS, m_layout, "stars");
    addControl(m_starsText);
    auto* lives = new guiText(TEXT_LIVES, m_layout, "life");
    lives->setText(std::to_wstring(m_lives));
    addControl(lives);
    auto* strikes = new guiText(TEXT_STRIKES, m_layout, "security_strike");
    strikes->setText(std::to_wstring(m_securityStrikes));
    addControl(strikes);
    auto* resume = new guiButton(BTN_RESUME, m_layout, "btnresume");
    resume->setCaptionText(std::to_wstring(m_price), 0);
    addControl(resume);
    // Escape leaves for the survival screen (the left button): it never
    // restarts or buys.
    setBackResult(m_left ? 1 : 0);
}

cSurvivalOver::~cSurvivalOver()
{
    releaseLayout(&m_layout);
}

void cSurvivalOver::setResult(int score, int stars)
{
    m_score = score;
    m_stars = stars;
    if (m_scoreText)
        m_scoreText->setText(std::to_wstring(score));
    if (m_starsText)
        m_starsText->setText(std::to_wstring(stars));
}

void cSurvivalOver::fillFriends()
{
    if (!m_list)
        return;
    // Cleared before the manager is looked up, so a missing manager or row template leaves an
    // empty list and no stale rows.
    m_list->clear();
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    Engine::iXML* row = childOf(m_layout, "friend");
    if (!manager || !row)
        return;
    std::vector<sTournamentRow> table;
    std::string playerId;
    manager->getFriendsTable(table, playerId);
    for (const sTournamentRow& entry : table) {
        // Rows are appended in table order, and the one whose id equals playerId is built as the
        // player's own row.
        auto* item = new cFriend(row, entry.user, entry.score, entry.user.id == playerId);
        item->setPlace(entry.place);
        m_list->addItem(item);
    }
}

std::wstring cSurvivalOver::shareText(int button) const
{
    // Any id other than BTN_FACEBOOK takes the Twitter text.
    std::wstring text = button == BTN_FACEBOOK ? m_facebookText : m_twitterText;
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    // The calls must keep this order, because the map and the score share the mark %d. With scheme
    // 2 and score 1500, "Map %d: %d" becomes "Map 3: 1500"; the last call serves a template that
    // names the score twice.
    replaceFirstMark(text, L"%d", std::to_wstring((manager ? manager->getMapScheme() : 0) + 1));
    if (text.find(L"%s") != std::wstring::npos)
        replaceFirstMark(text, L"%s", manager ? manager->getWorldTitle() : std::wstring());
    replaceFirstMark(text, L"%d", std::to_wstring(m_score));
    replaceFirstMark(text, L"%d", std::to_wstring(m_score));
    return text;
}

bool cSurvivalOver::update(float dt)
{
    cDialog::update(dt);
    const int clicked = getResult();
    // True tells the caller that the dialog is finished. Resume returns it without hiding the
    // dialog, while sharing returns false so that the player can still choose.
    switch (clicked) {
    case 0: return false;
    case BTN_RESUME:
        if (m_onResume)
            m_onResume(m_resumeData);
        return true;
    case BTN_FACEBOOK: postToFacebook(toUtf8Text(shareText(clicked)).c_str(), nullptr); return false;
    case BTN_TWITTER: postToTwitter(toUtf8Text(shareText(clicked)).c_str(), nullptr); return false;
    default: show(false); return true;
    }
}
