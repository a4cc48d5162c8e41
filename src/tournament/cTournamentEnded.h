#pragma once

#include "sTournamentNotification.h"

#include "system/widgets/cDialog.h"

namespace Engine {
class iXML;
}
class guiList;

// The period is over outside the prize places: the final ranking with its
// awards, the player's own row last. Node "tournament_ended": list "list"
// (1000) and the row template "friend". Any click closes it.
class cTournamentEnded : public cDialog {
public:
    static constexpr int kListId = 1000;

    cTournamentEnded(Engine::iXML* root, const sTournamentNotification& notification);

    bool update(float dt) override;
    void show(bool visible) override { m_visible = visible; }

    guiList* getList() const { return m_list; }

private:
    guiList* m_list = nullptr; // owned by the widgets
};
