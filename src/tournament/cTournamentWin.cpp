/*
 * Shows the result of a won period and pays a bonus for each successful share. The post functions
 * take plain function pointers that carry only a result, so the static callbacks find the dialog
 * through s_current. They pass the result to onShared, which raises both the award shown and the
 * stars saved in the game state. A result that arrives after the dialog is destroyed finds no
 * dialog and pays nothing.
 */
#include "cTournamentWin.h"

#include "tournamentDialogParts.h"

#include "game/state/cGameState.h"
#include "social/socialLinks.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iXML.h"

#include <climits>

cTournamentWin::cTournamentWin(Engine::iXML* root, const sTournamentNotification& notification)
{
    s_current = this;
    m_award = notification.prize;
    Engine::iXML* node = childOf(root, "tournament_win");
    if (!node)
        return;
    loadLayout(node);
    int percent = 0;
    Engine::stringToInt(percent, node->getAttribute("social_percent_bonus"));
    // The fraction is cut off: 25 percent of an award of 30 is 7.5, which gives a bonus of 7.
    m_shareBonus = int(double(percent) / 100.0 * double(m_award));
    m_scoreCounter = new cAnimatedText(0, node, "score");
    m_scoreCounter->setValue(notification.score, true);
    addControl(m_scoreCounter);
    m_awardCounter = new cAnimatedText(0, node, "award");
    m_awardCounter->setValue(m_award, true);
    addControl(m_awardCounter);
    for (auto [child, id, text] : {std::tuple{"btnfacebook", kFacebookId, &m_facebookText},
                                   std::tuple{"btntwitter", kTwitterId, &m_twitterText}}) {
        Engine::iXML* button = childOf(node, child);
        if (!button)
            continue;
        auto* widget = new guiButton(id, button);
        widget->setCaptionText(std::to_wstring(m_shareBonus), 0);
        addControl(widget);
        *text = readShareBody(button);
        replaceFirstMark(*text, L"%d", std::to_wstring(notification.score));
    }
    static constexpr const char* kIcons[] = {"first", "second", "third"};
    // Places count from 1 and the array from 0, so place 2 picks "second". Other places get no
    // icon, and neither does a layout that lacks the child.
    if (notification.place >= 1 && notification.place <= 3)
        if (Engine::iXML* icons = childOf(node, "place_icon"))
            if (childOf(icons, kIcons[notification.place - 1])) {
                addControl(new guiImage(0, icons, kIcons[notification.place - 1]));
                m_placeIcon = true;
            }
}

cTournamentWin::~cTournamentWin()
{
    // Clears the pointer only if it is still this dialog's, because a newer dialog built before
    // this one dies has already replaced it.
    if (s_current == this)
        s_current = nullptr;
}

int cTournamentWin::onFacebookShared(int result)
{
    if (s_current)
        s_current->onShared(kFacebookId, result);
    return result;
}

int cTournamentWin::onTwitterShared(int result)
{
    if (s_current)
        s_current->onShared(kTwitterId, result);
    return result;
}

void cTournamentWin::onShared(int button, int result)
{
    auto* widget = m_widgets ? dynamic_cast<guiButton*>(m_widgets->findById(button)) : nullptr;
    // Each button pays once: a disabled one has paid.
    if (result != 1 || !widget || !widget->isEnabled())
        return;
    // Disabling comes before paying, so a repeated result for the same button stops at the check
    // above.
    widget->setEnabled(false);
    m_award += m_shareBonus;
    if (m_awardCounter)
        m_awardCounter->setValue(m_award, false);
    if (cGameState* state = cGameState::getInstance()) {
        const int stars = state->getStars();
        // Compares before adding, because signed overflow is undefined. With stars 3 below INT_MAX
        // and a bonus of 7, the total becomes INT_MAX. Only the bonus is added here, not the award
        // itself.
        state->setStars(m_shareBonus > INT_MAX - stars ? INT_MAX : stars + m_shareBonus);
        state->save();
    }
}

bool cTournamentWin::update(float dt)
{
    cDialog::update(dt);
    switch (getResult()) {
    case 0: return false;
    case kFacebookId: postToFacebook(toUtf8Text(m_facebookText).c_str(), &cTournamentWin::onFacebookShared); return false;
    case kTwitterId: postToTwitter(toUtf8Text(m_twitterText).c_str(), &cTournamentWin::onTwitterShared); return false;
    default: show(false); return true;
    }
}
