/*
 * Lets the player pick, delete or add a profile from a list. refreshList fills the rows and
 * m_names together, so a row's index is also the index of its name, and selected gives that index
 * or -1. update passes control to the creation dialog or the confirmation while one is open, and
 * rebuilds the list after a creation dialog closes or a profile is removed. Otherwise it acts on
 * the result of the list's own dialog. Its true answer asks the owner to close the list.
 */
#include "cProfiles.h"

#include "cCreateProfile.h"
#include "menuText.h"
#include "profileNames.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiListItem.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

cProfiles::cProfiles()
{
    m_layout = acquireLayout("mainmenu/profiles.xml");
    if (!m_layout || (m_layout->getChildCount() == 0 && m_layout->getAttributeCount() == 0)) {
        Engine::log("(EE) Dialog layout 'mainmenu/profiles.xml' not found or empty.");
        // The list and the buttons stay null here, which is why later code tests them before use.
        return;
    }
    loadLayout(m_layout);
    // Back closes the list and keeps the current player.
    setBackResult(kClosedByBack);
    Engine::iXML* list = nullptr;
    if (m_layout->getChild("list", list) && list) {
        m_list = new guiList(0, list);
        addControl(m_list);
    }
    m_new = new guiButton(BTN_NEW, m_layout, "btnnew");
    addControl(m_new);
    m_delete = new guiButton(BTN_DELETE, m_layout, "btndelete");
    addControl(m_delete);
    m_ok = new guiButton(BTN_OK, m_layout, "btnok");
    addControl(m_ok);
}

cProfiles::~cProfiles()
{
    // The confirmation is built from a node of m_layout, so it has to go before the layout is
    // released.
    m_confirmation.reset();
    m_create.reset();
    // The widgets go before the layout they were read from.
    if (m_visible)
        show(false);
    m_widgets.reset();
    releaseLayout(&m_layout);
}

// The list is rebuilt each time it is shown, which picks up profiles changed while it was hidden.
void cProfiles::show(bool visible)
{
    cDialog::show(visible);
    if (visible)
        refreshList();
}

void cProfiles::refreshList()
{
    m_names.clear();
    if (!m_list)
        return;
    m_list->clear();
    Engine::iXML* listNode = nullptr;
    Engine::iXML* item = nullptr;
    if (m_layout && m_layout->getChild("list", listNode) && listNode)
        listNode->getChild("item", item);
    Vector2 rowSize;
    if (item)
        Engine::stringToVector2(rowSize, item->getAttribute("size"));
    const std::string current = getCurrentProfileName();
    int selection = -1;
    for (const std::string& name : getProfileNames()) {
        // Ids start at 1: the row with index 0 gets id 1.
        const int id = int(m_names.size()) + 1;
        auto* button = new guiButton(id, item);
        button->setCaptionText(Engine::fromUtf8(name), 0);
        m_list->addItem(new guiListItem(button, &rowSize));
        if (selection < 0 && !current.empty() && name == current)
            selection = int(m_names.size());
        m_names.push_back(name);
    }
    // Stays -1, meaning no row, when there is no current player or its name is not in the list.
    m_list->setSelected(selection);
    m_list->scrollToSelected();
}

// The index is checked against m_names, so a result of 0 or more can be used on it directly. With
// 3 names, 0 to 2 pass and 3 gives -1.
int cProfiles::selected() const
{
    const int index = m_list ? m_list->getSelected() : -1;
    return index >= 0 && index < int(m_names.size()) ? index : -1;
}

void cProfiles::openCreateDialog()
{
    m_create = std::make_unique<cCreateProfile>(true);
    m_create->show(true);
}

// Needs a selected row, which update checks before the call, because the name is read by
// selected(). If the layout has no "delete_confirmation" node, no dialog opens and nothing is
// deleted.
void cProfiles::openConfirmation()
{
    Engine::iXML* node = nullptr;
    if (!m_layout || !m_layout->getChild("delete_confirmation", node) || !node)
        return;
    m_confirmation = std::make_unique<cDialog>(node);
    Engine::iXML* confirm = nullptr;
    if (node->getChild("confirm", confirm) && confirm) {
        auto* text = new guiText(0, confirm);
        const std::wstring format = localizeText(confirm->getAttribute("string"));
        text->setText(formatWithName(format, Engine::fromUtf8(m_names[size_t(selected())])));
        m_confirmation->addControl(text);
    }
    m_confirmation->show(true);
}

bool cProfiles::update(float dt)
{
    // An open creation dialog takes the whole update, so the list beneath gets no input. The
    // answer stays false even as it closes, which keeps the list open.
    if (m_create) {
        if (!m_create->update(dt))
            return false;
        m_create.reset();
        refreshList();
        return false;
    }
    if (m_confirmation) {
        if (!m_confirmation->update(dt))
            return false;
        // Result 1 confirms the deletion; other results leave the profile alone. The result is
        // read before the dialog is destroyed.
        if (m_confirmation->getResult() == 1 && selected() >= 0) {
            removeProfile(m_names[size_t(selected())]);
            refreshList();
        }
        m_confirmation.reset();
        return false;
    }
    // Set before the dialog's own update, so a click in this frame meets the current state. With
    // 10 names a new one can still be made, with 11 it cannot.
    if (m_delete)
        m_delete->setEnabled(selected() >= 0);
    if (m_new)
        m_new->setEnabled(m_names.size() < kMaxProfiles);
    if (!cDialog::update(dt))
        return false;
    switch (m_lastResult) {
    case kClosedByBack: return true;
    case BTN_NEW:
        // The button is disabled at the limit; the back key or a stale
        // click must not go past it either.
        if (m_names.size() < kMaxProfiles)
            openCreateDialog();
        return false;
    case BTN_DELETE:
        if (selected() >= 0)
            openConfirmation();
        return false;
    case BTN_OK:
        if (selected() >= 0) {
            const std::string name = m_names[size_t(selected())];
            // Choosing the player who is already current closes the list without a switch.
            if (name != getCurrentProfileName())
                switchProfile(name);
            return true;
        }
        break;
    default: break;
    }
    // Reached by OK without a selection and by results not handled above. With no row selected,
    // the creation dialog opens instead of the list closing.
    if (selected() >= 0)
        return true;
    openCreateDialog();
    return false;
}

void cProfiles::draw()
{
    // Drawn first, so that an open creation dialog or confirmation lies on top.
    cDialog::draw();
    if (m_create)
        m_create->draw();
    if (m_confirmation)
        m_confirmation->draw();
}
