/*
 * Builds the widgets from the layout once, with the friend's name filled into each text, and then
 * turns button results into actions. The constructor does the lookups; update only reads the
 * strings stored there. Without the "tournament_lead" node the constructor stops early and the
 * texts stay empty.
 */
#include "cTournamentLead.h"

#include "tournamentDialogParts.h"

#include "social/socialLinks.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiText.h"

#include "textUtils.h"

cTournamentLead::cTournamentLead(Engine::iXML* root, const sTournamentNotification& notification)
{
    Engine::iXML* node = childOf(root, "tournament_lead");
    if (!node)
        return;
    loadLayout(node);
    // An empty row list gives a default row, since front() on an empty vector is undefined; the
    // name then comes from that row.
    const sTournamentRow passed = notification.rows.empty() ? sTournamentRow() : notification.rows.front();
    const std::wstring name = Engine::fromUtf8(passed.user.name);
    for (auto [child, id, text] : {std::tuple{"btnfacebook", kFacebookId, &m_facebookText},
                                   std::tuple{"btntwitter", kTwitterId, &m_twitterText}}) {
        Engine::iXML* button = childOf(node, child);
        if (!button)
            continue;
        addControl(new guiButton(id, button));
        *text = readShareBody(button);
        replaceFirstMark(*text, L"%s", name);
    }
    addPersonPanel(*this, node, "first_person", notification.player, notification.score, notification.place);
    addPersonPanel(*this, node, "second_person", passed.user, passed.score, passed.place);
    if (childOf(node, "message")) {
        auto* message = new guiText(0, node, "message");
        // The layout's string is the pattern; the label shows it filled.
        m_message = message->getText();
        replaceFirstMark(m_message, L"%s", name);
        message->setText(m_message);
        addControl(message);
    }
}

bool cTournamentLead::update(float dt)
{
    cDialog::update(dt);
    switch (getResult()) {
    case 0:
    case 1002: return false;
    // The null callback means no share result comes back here, and false keeps the dialog open for
    // the other network.
    case kFacebookId: postToFacebook(toUtf8Text(m_facebookText).c_str(), nullptr); return false;
    case kTwitterId: postToTwitter(toUtf8Text(m_twitterText).c_str(), nullptr); return false;
    default: show(false); return true;
    }
}
