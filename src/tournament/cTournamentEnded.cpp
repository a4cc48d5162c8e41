/*
 * Turns a period-ended notification into a dialog with one list row for each ranked friend, and
 * hides itself on the update in which the base dialog reports a result.
 */
#include "cTournamentEnded.h"

#include "cFriend.h"

#include "system/render/layoutNodes.h"
#include "system/widgets/guiList.h"

cTournamentEnded::cTournamentEnded(Engine::iXML* root, const sTournamentNotification& notification)
{
    Engine::iXML* node = childOf(root, "tournament_ended");
    if (!node)
        return;
    loadLayout(node);
    Engine::iXML* row = childOf(node, "friend");
    if (Engine::iXML* list = childOf(node, "list")) {
        m_list = new guiList(kListId, list);
        addControl(m_list);
    }
    // Each cFriend is built from the row template, so without it or the list the dialog stays as
    // loaded, with no rows.
    if (!m_list || !row)
        return;
    for (const sTournamentRow& entry : notification.rows) {
        auto* item = new cFriend(row, entry.user, entry.score, false);
        item->setPlace(entry.place);
        item->setAward(entry.prize);
        m_list->addItem(item);
    }
    auto* own = new cFriend(row, notification.player, notification.score, true);
    own->setAward(0);
    m_list->addItem(own);
}

bool cTournamentEnded::update(float dt)
{
    cDialog::update(dt);
    if (getResult() == 0)
        return false;
    show(false);
    return true;
}
