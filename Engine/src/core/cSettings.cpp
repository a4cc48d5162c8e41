// The settings store. Every value is text; typed calls convert on each call.
// The file is rewritten whole: by save() and by the destructor. It is written
// through the file manager's createFile, so it lands in the per-user folder,
// scrambled, and replaces the old copy only once it is complete. A failure in
// the destructor is logged and never thrown out of it.
#include "cSettings.h"

#include "../resource/configDocument.h"
#include "configText.h"
#include "converters.h"
#include "binaryStrings.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

namespace Engine {
namespace {

// Attribute values as the XML parser reads them back: the five entities, and
// character references for the blanks that attribute normalisation would
// otherwise turn into spaces.
std::wstring escapeValue(const std::wstring& value)
{
    std::wstring out;
    for (wchar_t c : escapeXml(value)) {
        switch (c) {
        case L'\t': out += L"&#9;"; break;
        case L'\n': out += L"&#10;"; break;
        case L'\r': out += L"&#13;"; break;
        default:
            // Other control characters cannot stand in XML 1.0 at all and
            // would make the whole file unreadable.
            if (c >= 0x20)
                out += c;
        }
    }
    return out;
}

std::wstring asciiToWide(const std::string& name)
{
    return fromUtf8(name);
}

} // namespace

cSettings::cSettings(const std::string& fileName)
    : m_fileName(fileName)
{
    load(fileName);
}

cSettings::~cSettings()
{
    try {
        save();
    } catch (const std::string& error) {
        log("(EE) Settings not saved to '%s': %s", m_fileName.c_str(), error.c_str());
    } catch (const std::wstring& error) {
        log("(EE) Settings not saved to '%s': %s", m_fileName.c_str(), toUtf8(error).c_str());
    } catch (const char* error) {
        log("(EE) Settings not saved to '%s': %s", m_fileName.c_str(), error);
    } catch (const std::exception& error) {
        log("(EE) Settings not saved to '%s': %s", m_fileName.c_str(), error.what());
    } catch (...) {
        log("(EE) Settings not saved to '%s'.", m_fileName.c_str());
    }
}

void cSettings::load(const std::string& fileName)
{
    readConfigDocument(fileName, [this](iXML& root) {
        for (const auto& [tag, child] : root.getChildrenMap())
            for (const auto& [key, value] : child->getAttributes())
                m_sections[tag][key] = value;
    });
}

std::wstring cSettings::toText() const
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>";
    for (const auto& [section, keys] : m_sections) {
        text += L"<" + asciiToWide(section) + L" ";
        for (const auto& [key, value] : keys)
            text += asciiToWide(key) + L"=\"" + escapeValue(value) + L"\" ";
        text += L"/>";
    }
    text += L"</main>";
    return text;
}

void cSettings::save()
{
    const std::wstring text = toText();
    const uint32_t expected = 2 + 2 * uint32_t(text.size());
    if (saveUnicodeTextFile(m_fileName, text) != expected)
        log("(EE) Settings not saved to '%s'.", m_fileName.c_str());
}

std::wstring* cSettings::find(const std::string& section, const std::string& key)
{
    const auto s = m_sections.find(section);
    if (s == m_sections.end())
        return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

std::wstring& cSettings::slot(const std::string& section, const std::string& key)
{
    return m_sections[section][key];
}

template <class T>
bool cSettings::getNumber(const std::string& section, const std::string& key, T& out)
{
    const std::wstring* text = find(section, key);
    if (!text) {
        slot(section, key);
        return false;
    }
    readConfigValue(*text, out);
    return true;
}

bool cSettings::getColor(const std::string& section, const std::string& key, DXColor& out)
{
    const std::wstring* text = find(section, key);
    if (!text) {
        slot(section, key);
        return false;
    }
    stringToColor(out, *text);
    return true;
}

bool cSettings::getWString(const std::string& section, const std::string& key, std::wstring& out)
{
    const std::wstring* text = find(section, key);
    if (!text) {
        slot(section, key);
        return false;
    }
    out = *text;
    return true;
}

bool cSettings::getString(const std::string& section, const std::string& key, std::string& out)
{
    const std::wstring* text = find(section, key);
    if (!text) {
        slot(section, key);
        return false;
    }
    out = toUtf8(*text);
    return true;
}

bool cSettings::getVector3(const std::string& section, const std::string& key, Vector3& out)
{
    const std::wstring* text = find(section, key);
    if (!text) {
        slot(section, key);
        return false;
    }
    stringToVector3(out, *text);
    return true;
}

bool cSettings::getFloat(const std::string& section, const std::string& key, float& out)
{
    return getNumber(section, key, out);
}

bool cSettings::getULong(const std::string& section, const std::string& key, uint32_t& out)
{
    return getNumber(section, key, out);
}

bool cSettings::getLong(const std::string& section, const std::string& key, int32_t& out)
{
    return getNumber(section, key, out);
}

bool cSettings::getUInt(const std::string& section, const std::string& key, uint32_t& out)
{
    return getNumber(section, key, out);
}

bool cSettings::getInt(const std::string& section, const std::string& key, int& out)
{
    return getNumber(section, key, out);
}

bool cSettings::getBool(const std::string& section, const std::string& key, bool& out)
{
    return getNumber(section, key, out);
}

void cSettings::setColor(const std::string& section, const std::string& key, const DXColor& value)
{
    slot(section, key) = writeConfigColor(value);
}

void cSettings::setWString(const std::string& section, const std::string& key, const std::wstring& value)
{
    slot(section, key) = value;
}

void cSettings::setString(const std::string& section, const std::string& key, const std::string& value)
{
    slot(section, key) = fromUtf8(value);
}

void cSettings::setVector3(const std::string& section, const std::string& key, const Vector3& value)
{
    slot(section, key) = writeConfigVector3(value);
}

void cSettings::setFloat(const std::string& section, const std::string& key, const float& value)
{
    slot(section, key) = writeConfigValue(value);
}

void cSettings::setULong(const std::string& section, const std::string& key, const uint32_t& value)
{
    slot(section, key) = writeConfigValue(value);
}

void cSettings::setLong(const std::string& section, const std::string& key, const int32_t& value)
{
    slot(section, key) = writeConfigValue(value);
}

void cSettings::setUInt(const std::string& section, const std::string& key, const uint32_t& value)
{
    slot(section, key) = writeConfigValue(value);
}

void cSettings::setInt(const std::string& section, const std::string& key, const int& value)
{
    slot(section, key) = writeConfigValue(value);
}

void cSettings::setBool(const std::string& section, const std::string& key, const bool& value)
{
    slot(section, key) = writeConfigValue(value);
}

} // namespace Engine
