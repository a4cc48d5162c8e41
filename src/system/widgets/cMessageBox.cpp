/*
 * Builds a dialog from a layout and adds its numbered texts as widgets, which setText() and
 * getText() find again by id. The default constructor fetches and releases the layout itself,
 * while the other works on the caller's node. Both end in loadTexts(), which needs the dialog's
 * m_widgets to exist.
 */
#include "cMessageBox.h"

#include "guiManager.h"
#include "guiText.h"
#include "system/documents/layoutDocuments.h"

#include "iXML.h"
#include "log.h"

namespace {

constexpr int kFirstText = 1000;

} // namespace

cMessageBox::cMessageBox()
{
    Engine::iXML* document = acquireLayout("common/messagebox.xml");
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        loadLayout(document);
        loadTexts(document);
    } else {
        Engine::log("(EE) Dialog layout 'common/messagebox.xml' not found or empty.");
    }
    releaseLayout(&document);
}

cMessageBox::cMessageBox(Engine::iXML* node) : cDialog(node)
{
    loadTexts(node);
}

void cMessageBox::loadTexts(Engine::iXML* node)
{
    Engine::iXML* texts = nullptr;
    if (!node || !m_widgets || !node->getChild("texts", texts) || !texts)
        return;
    for (int i = 0; i < texts->getChildCount(); ++i) {
        Engine::iXML* text = nullptr;
        // The id follows the child's index, so an unreadable child leaves a gap: without child 1,
        // child 2 is still 1002.
        if (texts->getChildAt(i, text) && text)
            m_widgets->add(new guiText(kFirstText + i, text));
    }
    center();
    m_widgets->setOrigin(&m_position);
}

void cMessageBox::setText(int index, const std::wstring& text)
{
    // The cast gives null for an unknown id and for a widget of another type, so both are ignored.
    if (auto* widget = dynamic_cast<guiText*>(getControl(kFirstText + index)))
        widget->setText(text);
}

std::wstring cMessageBox::getText(int index) const
{
    const auto* widget = dynamic_cast<const guiText*>(getControl(kFirstText + index));
    return widget ? widget->getText() : std::wstring();
}
