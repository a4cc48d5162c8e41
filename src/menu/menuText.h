#pragma once

#include <string>

namespace Engine {
class iXML;
}

// Small text helpers shared by the menu's screens and dialogs.

// The string table's text for a key; the key itself without a table.
std::wstring localizeText(const std::wstring& key);
// The format with its first "%s" replaced by the argument. The argument is
// inserted as it stands (a "%" in a player's name stays text), and a format
// without "%s" is returned unchanged.
std::wstring formatWithName(const std::wstring& format, const std::wstring& name);
// The first white-space-delimited word of an attribute as UTF-8; empty for a
// missing node or attribute.
std::string attributeWord(const Engine::iXML* node, const char* attribute);
