#pragma once

#include "guiButton.h"

#include <string>

// A push button that carries the name of a message file for its owner's
// mail or share action (child "message", attribute "message_file").
class cMailButton : public guiButton {
public:
    cMailButton(int id, Engine::iXML* node);
    // From the named child; settings only when the child exists.
    cMailButton(int id, Engine::iXML* node, const char* child);

    void loadSettings(Engine::iXML* node);
    // Empty when the layout names none.
    const std::string& getMessageFile() const { return m_messageFile; }

private:
    std::string m_messageFile;
};
