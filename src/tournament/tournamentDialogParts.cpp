/*
 * Builds the pieces the tournament dialogs share: localised share texts, with their placeholders
 * filled in, and person panels read from the layout. A missing layout node gives an empty text or
 * no panel.
 */
#include "tournamentDialogParts.h"

#include "cFriend.h"

#include "system/render/layoutNodes.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiText.h"

#include "iStringManager.h"
#include "iXML.h"
#include "textUtils.h"

std::wstring readShareBody(Engine::iXML* buttonNode)
{
    Engine::iXML* message = childOf(buttonNode, "message");
    if (!message)
        return {};
    const std::wstring& body = message->getAttribute("body");
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    // Without a string manager the raw attribute is returned, so the caller can receive the
    // untranslated key.
    return strings && !body.empty() ? strings->getString(body) : body;
}

void replaceFirstMark(std::wstring& text, const wchar_t* mark, const std::wstring& by)
{
    const size_t at = text.find(mark);
    // The length 2 is fixed whatever the mark: "Beat %d" with "12" becomes "Beat 12", and a longer
    // mark would leave its tail behind.
    if (at != std::wstring::npos)
        text.replace(at, 2, by);
}

std::string toUtf8Text(const std::wstring& text)
{
    return Engine::toUtf8(text);
}

void addPersonPanel(cDialog& dialog, Engine::iXML* root, const char* child, const sFacebookUser& user, int score,
                    int place)
{
    Engine::iXML* node = childOf(root, child);
    if (!node)
        return;
    dialog.addControl(new cFriend(node, user, score, false));
    if (childOf(node, "arrow"))
        dialog.addControl(new guiImage(0, node, "arrow"));
    auto* text = new guiText(0, node, "user_place");
    text->setText(std::to_wstring(place));
    dialog.addControl(text);
}
