/*
 * Loads a layout and turns it into the stars question with its numbers filled in. The constructor
 * borrows the document, build makes the widgets from it, and the document is released once they
 * exist. From then on update lets the base dialog decide when an answer has been given. The
 * balance and price are fixed at construction, so a changed balance needs a new dialog.
 */
#include "cStarsDialog.h"

#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"
#include "log.h"

namespace {

// Without the placeholder the text stays as it is. "%cur of %val" with 3 and then 5 ends as "3 of
// 5".
void replaceFirst(std::wstring& text, const std::wstring& placeholder, int value)
{
    const size_t at = text.find(placeholder);
    if (at != std::wstring::npos)
        text.replace(at, placeholder.size(), std::to_wstring(value));
}

} // namespace

cStarsDialog::cStarsDialog(const char* fileName, int needed, int current) : m_needed(needed), m_current(current)
{
    // A std::string must not be built from a null pointer, so null becomes an empty name.
    const std::string name = fileName ? fileName : "";
    Engine::iXML* document = acquireLayout(name);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0))
        build(document);
    else
        Engine::log("(EE) Stars dialog layout '%s' not found or empty.", name.c_str());
    releaseLayout(&document);
}

std::wstring cStarsDialog::fillText(std::wstring text, int current, int needed)
{
    replaceFirst(text, L"%cur", current);
    replaceFirst(text, L"%val", needed);
    return text;
}

void cStarsDialog::build(Engine::iXML* node)
{
    loadLayout(node);
    Engine::iXML* child = nullptr;
    if (node->getChild("text", child) && child) {
        m_text = new guiText(kTextId, child);
        // The layout's own string is the template and is overwritten here, so the placeholders are
        // gone afterwards.
        m_text->setText(fillText(m_text->getText(), m_current, m_needed));
        m_widgets->add(m_text);
    }
    child = nullptr;
    if (node->getChild("btnbuystars", child) && child) {
        auto* buy = new guiButton(kBuyStarsId, child);
        m_widgets->add(buy);
        // An exact match is enough: 5 stars pay a price of 5.
        const bool enough = m_current >= m_needed;
        if (m_left)
            m_left->setVisible(enough);
        // No store stands behind it.
        buy->setVisible(false);
        Engine::iXML* centre = nullptr;
        if (!enough && node->getChild("btnrightcenter", centre) && centre) {
            // The old button leaves the manager before it is deleted, so the manager keeps no
            // dangling pointer.
            if (m_right)
                delete m_widgets->remove(m_right);
            m_right = new guiButton(2, centre);
            m_widgets->add(m_right);
            m_backResult = 2;
        }
    }
    m_widgets->setOrigin(&m_position);
}

bool cStarsDialog::update(float dt)
{
    if (!cDialog::update(dt))
        return false;
    if (m_lastResult == kBuyStarsId && m_leftCallback)
        m_leftCallback(m_leftData);
    return true;
}
