/*
 * Takes a message file name from the layout while a push button is built and keeps it as UTF-8 for
 * the owner.
 */
#include "cMailButton.h"

#include "textUtils.h"
#include "iXML.h"

cMailButton::cMailButton(int id, Engine::iXML* node) : guiButton(id, node)
{
    loadSettings(node);
}

cMailButton::cMailButton(int id, Engine::iXML* node, const char* child) : guiButton(id, node, child)
{
    Engine::iXML* found = nullptr;
    if (node && node->getChild(child, found) && found)
        loadSettings(found);
}

void cMailButton::loadSettings(Engine::iXML* node)
{
    Engine::iXML* message = nullptr;
    // Without a "message" child the name keeps its earlier value.
    if (!node || !node->getChild("message", message) || !message)
        return;
    m_messageFile = Engine::toUtf8(message->getAttribute("message_file"));
}
