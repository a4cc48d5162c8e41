#pragma once

#include "social/sFacebookUser.h"

#include <string>

namespace Engine {
class iXML;
}
class cDialog;

// What the tournament's dialogs share: share texts and person panels.

// The localised "body" of the child "message" of the named button node, or
// empty when either is missing.
std::wstring readShareBody(Engine::iXML* buttonNode);
// Replaces the first placeholder (two characters, "%d" or "%s") when there is one.
void replaceFirstMark(std::wstring& text, const wchar_t* mark, const std::wstring& by);
std::string toUtf8Text(const std::wstring& text);
// A person panel of the lead and overtake dialogs: a row from the person
// node itself (not the player's, no place of its own), its "arrow" picture
// and its "user_place" text showing the place.
void addPersonPanel(cDialog& dialog, Engine::iXML* root, const char* child, const sFacebookUser& user, int score,
                    int place);
