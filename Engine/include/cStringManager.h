#pragma once

#include <map>
#include <set>
#include <string>

#include "iStringManager.h"

namespace Engine {

class iXML;

class cStringManager : public iStringManager {
public:
    // Dump mode from the constant game/DumpStrings; the table from
    // "sys/strings.xml" when the file manager has it.
    cStringManager();
    // In dump mode writes "strdubp.xml" (a failure is logged, not thrown).
    ~cStringManager() override;

    const std::wstring& getString(const std::wstring& key) override;
    bool isDumpMode() override;
    void setDumpMode(bool dump) override;

    // Adds the entries of a strings document (any root, one child per entry,
    // "text" the key and "translation" the translation; later entries win).
    static void readTable(iXML* root, std::map<std::wstring, std::wstring>& table);
    // The text of the dump for a set of keys.
    static std::wstring dumpText(const std::set<std::wstring>& keys);

private:
    std::map<std::wstring, std::wstring> m_strings;
    std::set<std::wstring> m_missing;
    bool m_dump_mode = false;
};

} // namespace Engine
