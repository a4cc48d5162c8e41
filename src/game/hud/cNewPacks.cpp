/*
 * Announces one supply kind at a time. showFor opens the dialog, reveals that kind's icon and
 * writes the amount, draw adds the field and text, and update closes it on a click and calls back.
 * The icons are controls of the base dialog, while the field and text are held here and so have to
 * be placed and drawn here.
 */
#include "cNewPacks.h"

#include "game/state/cSuppliesControl.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"
#include "log.h"

#include <string>

namespace {

constexpr const char* kLayout = "game/new_packs.xml";

} // namespace

cNewPacks::cNewPacks()
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        loadLayout(document);
        m_field = std::make_unique<gfxSprite>(document, "field");
        for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
            Engine::iXML* icon = nullptr;
            const std::string name = "icon" + std::to_string(kind);
            // A kind without an icon in the layout is skipped, and the other kinds keep their ids.
            if (!document->getChild(name.c_str(), icon) || !icon)
                continue;
            // The id encodes the kind, so kind 2 gets 109; showFor relies on the same sum.
            guiButton* button = new guiButton(kFirstIconId + kind, icon);
            button->setVisible(false);
            addControl(button);
        }
        Engine::iXML* texts = nullptr;
        Engine::iXML* first = nullptr;
        if (document->getChild("texts", texts) && texts && texts->getChildAt(0, first) && first)
            m_texts.push_back(std::make_unique<guiText>(kTextId, first));
        for (const auto& text : m_texts)
            text->setOrigin(&m_position);
    } else {
        Engine::log("(EE) Dialog layout '%s' not found or empty.", kLayout);
    }
    releaseLayout(&document);
}

cNewPacks::~cNewPacks() = default;

guiText* cNewPacks::getText() const { return m_texts.empty() ? nullptr : m_texts.front().get(); }

void cNewPacks::setCloseCallback(tCallback callback, void* userData)
{
    m_closeCallback = callback;
    m_closeData = userData;
}

void cNewPacks::showFor(int kind)
{
    cDialog::show(true);
    m_kind = kind;
    const cSuppliesControl* supplies = cSuppliesControl::getInstance();
    // Without a supplies control the line reads "+0".
    const unsigned value = supplies ? supplies->getParams(kind).starting_value : 0;
    if (guiText* text = getText())
        text->setText(L"+" + std::to_wstring(value));
    // Goes through all kinds, so the icon of an earlier announcement is hidden again; a kind out
    // of range leaves no icon visible.
    for (int k = 0; k < SUPPLY_KIND_COUNT; ++k)
        if (m_widgets)
            m_widgets->setVisible(kFirstIconId + k, k == kind);
}

void cNewPacks::draw()
{
    cDialog::draw();
    if (!m_loaded || !m_visible)
        return;
    // A field without width is not drawn. Its own position is relative to the dialog's.
    if (m_field && m_field->getWidth() > 0)
        m_field->drawAt(m_field->getPosition()->x + m_position.x, m_field->getPosition()->y + m_position.y);
    for (const auto& text : m_texts) {
        // The dialog centres itself anew when the screen changes size.
        text->setOrigin(&m_position);
        text->draw();
    }
}

bool cNewPacks::update(float dt)
{
    if (!cDialog::update(dt))
        return false;
    // Read: the announcement closes rather than turning to another kind.
    show(false);
    // Hidden and reset before the callback, so a callback that calls showFor for another kind
    // keeps its new state.
    m_kind = -1;
    if (m_closeCallback)
        m_closeCallback(m_closeData);
    return true;
}
