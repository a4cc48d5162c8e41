/*
 * Builds a dialog's widgets from a layout node and turns their clicks, or the back request, into
 * one result per frame. Loading fills a fresh widget manager and picks what the back request
 * stands for. After that show switches the widgets and the shared count of open dialogs, and
 * update stores the result, consumes the pointer and runs the matching callback. Draw and update
 * do nothing until a layout is loaded and the dialog is shown.
 */
#include "cDialog.h"

#include "guiButton.h"
#include "guiImage.h"
#include "guiManager.h"
#include "guiText.h"
#include "guiTiledImage.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"

#include "Point.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"

int cDialog::s_openCount = 0;

cDialog::cDialog() = default;

cDialog::cDialog(Engine::iXML* node)
{
    if (node)
        loadLayout(node);
}

cDialog::cDialog(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    Engine::iXML* document = acquireLayout(name);
    // An empty document counts as a failure too: the dialog then stays unloaded, which owners can
    // ask through isLoaded.
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0))
        loadLayout(document);
    else
        Engine::log("(EE) Dialog layout '%s' not found or empty.", name.c_str());
    releaseLayout(&document);
}

cDialog::~cDialog()
{
    // A dialog deleted while shown must still leave the open count, or it would stay one too high
    // for good.
    if (m_visible)
        show(false);
}

void cDialog::loadLayout(Engine::iXML* node)
{
    if (!node)
        return;
    if (m_widgets && m_visible)
        m_widgets->hide();
    // Replacing the manager drops controls added earlier, so addControl belongs after loading. The
    // button pointers are cleared with it because they pointed into the old one.
    m_widgets = std::make_unique<guiManager>();
    m_left = m_right = nullptr;

    m_offset = Vector2();
    Engine::stringToVector2(m_offset, node->getAttribute("offset"));
    m_autocenter = false;
    Engine::stringToBool(m_autocenter, node->getAttribute("autocenter"));
    Point box;
    Engine::stringToPoint(box, node->getAttribute("bounding_box"));
    m_boxWidth = box.x;
    m_boxHeight = box.y;

    Engine::iXML* statics = nullptr;
    if (node->getChild("static", statics) && statics) {
        for (int i = 0; i < statics->getChildCount(); ++i) {
            Engine::iXML* item = nullptr;
            if (!statics->getChildAt(i, item) || !item)
                continue;
            // The id follows the child's place in the layout: the first is 3, the third 5. A child
            // that cannot be read still uses up its number, so the others keep theirs.
            const int id = 3 + i;
            if (!item->getAttribute("string").empty())
                m_widgets->add(new guiText(id, item));
            else if (!item->getAttribute("tile_size").empty())
                m_widgets->add(new guiTiledImage(id, item));
            else
                m_widgets->add(new guiImage(id, item));
        }
    }
    Engine::iXML* button = nullptr;
    if (node->getChild("btnleft", button) && button) {
        m_left = new guiButton(1, button);
        m_widgets->add(m_left);
    }
    button = nullptr;
    if (node->getChild("btnright", button) && button) {
        m_right = new guiButton(2, button);
        m_widgets->add(m_right);
    }
    // Every load sets this again, so a call to setBackResult has to come after it.
    m_backResult = m_right ? 2 : m_left ? 1 : 0;
    center();
    m_loaded = true;
}

void cDialog::center()
{
    if (!m_autocenter || !m_widgets)
        return;
    // The halving is done in whole pixels before the offset is added: a 401 wide box on a 1024
    // screen starts at 623 / 2 = 311.
    m_position.x = float((gfxRenderer::s_screenWidth - m_boxWidth) / 2) + m_offset.x;
    m_position.y = float((gfxRenderer::s_screenHeight - m_boxHeight) / 2) + m_offset.y;
    m_widgets->setOrigin(&m_position);
}

void cDialog::addControl(guiObject* widget)
{
    if (!widget)
        return;
    if (!m_widgets)
        m_widgets = std::make_unique<guiManager>();
    m_widgets->add(widget);
    // The origin is given again so that the new widget gets the dialog's position as well.
    m_widgets->setOrigin(&m_position);
}

guiObject* cDialog::getControl(int id) const
{
    return m_widgets ? m_widgets->findById(id) : nullptr;
}

void cDialog::setLeftCallback(tCallback callback, void* userData)
{
    m_leftCallback = callback;
    m_leftData = userData;
}

void cDialog::setRightCallback(tCallback callback, void* userData)
{
    m_rightCallback = callback;
    m_rightData = userData;
}

void cDialog::draw()
{
    if (gfxRenderer::s_screenChanged)
        center();
    if (m_loaded && m_visible && m_widgets)
        m_widgets->draw();
}

bool cDialog::update(float dt)
{
    if (!m_loaded || !m_visible || !m_widgets) {
        m_lastResult = 0;
        return false;
    }
    m_lastResult = m_widgets->update(dt);
    // A widget's click wins over a back request in the same frame; the request is then left
    // pending. With a back result of 0 it is not cleared either.
    if (m_lastResult == 0 && m_backResult != 0 && cApp::isBackRequested()) {
        cApp::clearBackRequest();
        m_lastResult = m_backResult;
    }
    if (m_lastResult == 0)
        return false;
    // Consumed before the callback runs, so that whatever the callback opens does not see the same
    // press.
    cApp::consumePointer(0);
    if (m_lastResult == 1 && m_leftCallback)
        m_leftCallback(m_leftData);
    else if (m_lastResult == 2 && m_rightCallback)
        m_rightCallback(m_rightData);
    return true;
}

void cDialog::show(bool visible)
{
    // Only a real change counts, so showing a visible dialog twice adds 1, not 2.
    if (visible != m_visible)
        s_openCount += visible ? 1 : -1;
    m_visible = visible;
    if (!m_widgets)
        return;
    if (visible)
        m_widgets->show();
    else
        m_widgets->hide();
}
