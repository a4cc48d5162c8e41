// Localised strings. The table is read once from "sys/strings.xml" and the
// document let go. In dump mode every text without a translation is marked
// with seven exclamation marks and recorded; the recorded keys are written to
// "strdubp.xml" in the shape of the strings file when the manager goes.
#include "cStringManager.h"

#include <memory>

#include "configDocument.h"
#include "iConstants.h"
#include "iFile.h"
#include "iFileManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

namespace Engine {

cStringManager::cStringManager()
{
    if (iConstants* constants = iConstants::getInstance())
        constants->getBool("game", "DumpStrings", m_dump_mode, false);

    iFileManager* files = iFileManager::getInstance();
    if (files && files->isExist("sys/strings.xml"))
        readConfigDocument("sys/strings.xml", [this](iXML& root) { readTable(&root, m_strings); });
}

cStringManager::~cStringManager()
{
    // The mode at destruction decides: keys recorded earlier are not written if dumping has been
    // switched off since. The catch keeps exceptions from leaving the destructor.
    if (m_dump_mode) {
        try {
            const std::wstring text = dumpText(m_missing);
            std::string bytes;
            bytes.reserve(text.size() * 2);
            // Writes each character as 16 bits, low byte first, to match the UTF-16 declaration in
            // the text: 'A' becomes 41 00.
            for (wchar_t unit : text) {
                bytes += char(unit & 0xFF);
                bytes += char((unit >> 8) & 0xFF);
            }
            iFileManager* files = iFileManager::getInstance();
            std::unique_ptr<iFile> file(files ? files->createFile("strdubp.xml", true) : nullptr);
            if (file)
                file->write(bytes.data(), uint32_t(bytes.size()));
        } catch (...) {
            logString("(EE) strdubp.xml cannot be written.");
        }
    }
    m_strings.clear();
    m_missing.clear();
}

// Keys come from each entry's text child, not from its tag; when two entries share a text, the
// later one wins.
void cStringManager::readTable(iXML* root, std::map<std::wstring, std::wstring>& table)
{
    if (!root)
        return;
    for (const auto& [tag, entry] : root->getChildrenMap()) {
        std::wstring key;
        std::wstring translation;
        entry->getChildText("text", key);
        entry->getChildText("translation", translation);
        table[key] = translation;
    }
}

// Each key doubles as its own translation, ready to be replaced by a translator. The set gives
// sorted output without duplicates.
std::wstring cStringManager::dumpText(const std::set<std::wstring>& keys)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";
    for (const std::wstring& key : keys) {
        const std::wstring escaped = escapeXml(key);
        text += L"<s>\n<text>" + escaped + L"</text>\n<translation>" + escaped + L"</translation>\n</s>";
    }
    text += L"</Strings>";
    return text;
}

// An empty key returns the caller's own reference. An untranslated one returns a shared static
// string that the next miss overwrites, so copy the result if it must last.
const std::wstring& cStringManager::getString(const std::wstring& key)
{
    if (key.empty())
        return key;
    const auto it = m_strings.find(key);
    if (it != m_strings.end())
        return it->second;

    static std::wstring missing;
    missing = key;
    // Storing the marked text, "!!!!!!!Play" for "Play", makes later lookups hit the table, so the
    // marks stay even after dump mode is turned off.
    if (m_dump_mode) {
        missing = L"!!!!!!!" + key;
        m_strings[key] = missing;
        m_missing.insert(key);
    }
    return missing;
}

bool cStringManager::isDumpMode()
{
    return m_dump_mode;
}

void cStringManager::setDumpMode(bool dump)
{
    m_dump_mode = dump;
}

} // namespace Engine
