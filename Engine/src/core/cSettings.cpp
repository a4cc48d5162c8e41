// The settings store. Every value is text; typed calls convert on each call.
// The file is rewritten whole: by save() and by the destructor. It is written
// through the file manager's createFile, so it lands in the per-user folder,
// scrambled, and replaces the old copy only once it is complete. A failure in
// the destructor is logged and never thrown out of it.
//
// The writer writes only what the reader takes back: a value character that
// XML cannot hold (a lone surrogate, U+FFFE, U+FFFF, a control character)
// becomes U+FFFD, and a section or key name that is not a plain XML name
// (empty, a blank, a quote, a leading digit, any byte outside ASCII letters,
// digits, '_', '.', '-') is written with each such byte as "_xHH_" and
// decoded when read. A single bad name or value must never cost the file.
//
// A per-user settings file that is damaged (empty, unreadable, malformed) is
// moved aside as "<file>1.7" (a copy kept from earlier stays) and the shipped
// defaults are read in its place, so the next save writes sound values rather
// than the remains of the damaged file.
#include "cSettings.h"

#include "../resource/configDocument.h"
#include "configText.h"
#include "converters.h"
#include "binaryStrings.h"
#include "fileNames.h"
#include "iFileManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

namespace Engine {
namespace {

const char kDamagedSuffix[] = "1.7";
const wchar_t kReplacement = 0xFFFD;

bool isXmlChar(wchar_t c)
{
    const uint32_t u = uint32_t(c);
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
}

bool isHighSurrogate(wchar_t c) { return uint32_t(c) >= 0xD800 && uint32_t(c) <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return uint32_t(c) >= 0xDC00 && uint32_t(c) <= 0xDFFF; }

// Attribute values as the XML parser reads them back: the five entities,
// character references for the blanks that attribute normalisation would
// otherwise turn into spaces, surrogate pairs kept, and U+FFFD for every unit
// that XML 1.0 cannot carry.
std::wstring escapeValue(const std::wstring& value)
{
    std::wstring out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if (isHighSurrogate(c) && i + 1 < value.size() && isLowSurrogate(value[i + 1])) {
            out += c;
            out += value[++i];
            continue;
        }
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'\t': out += L"&#9;"; break;
        case L'\n': out += L"&#10;"; break;
        case L'\r': out += L"&#13;"; break;
        default: out += isXmlChar(c) ? c : kReplacement;
        }
    }
    return out;
}

bool isNameByte(unsigned char c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '.' || c == '-');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A section or key name as written: plain names unchanged; the empty name as
// "_x_"; otherwise every byte that may not stand there, and the '_' that
// would begin an escape, as "_xHH_". The XML reader takes attributes named
// "copy" and "remove" as its own directives, so those two names have their
// first letter escaped.
std::wstring encodeName(const std::string& name)
{
    if (name.empty())
        return L"_x_";
    static const char digits[] = "0123456789ABCDEF";
    const bool directive = name == "copy" || name == "remove";
    std::wstring out;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool escapeStart = c == '_' && i + 1 < name.size() && name[i + 1] == 'x';
        if (isNameByte(c, i == 0) && !escapeStart && !(directive && i == 0)) {
            out += wchar_t(c);
        } else {
            out += L"_x";
            out += wchar_t(digits[c >> 4]);
            out += wchar_t(digits[c & 0xF]);
            out += L'_';
        }
    }
    return out;
}

std::string decodeName(const std::string& name)
{
    if (name == "_x_")
        return std::string();
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '_' && i + 4 < name.size() && name[i + 1] == 'x' && name[i + 4] == '_') {
            const int high = hexValue(name[i + 2]), low = hexValue(name[i + 3]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 4;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// Moves the user's damaged copy aside, so that the shipped file shows again.
// A copy kept from earlier is the first damaged version: it stays, and this
// one goes.
void keepDamagedCopyAside(const std::string& fileName)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files || !files->isUserFile(toLowerAscii(fileName)))
        return;
    const std::wstring disk = files->getUserDirectory() + fromUtf8(fileName);
    const std::wstring aside = disk + fromUtf8(kDamagedSuffix);
    if (files->isOnDisk(aside)) {
        files->deleteFile(fileName);
        return;
    }
    try {
        files->moveFile(disk, aside);
        log("(EE) The damaged settings file is kept as '%s%s'.", fileName.c_str(), kDamagedSuffix);
    } catch (const std::wstring& message) {
        log("(EE) %s", toUtf8(message).c_str());
    }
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
    const auto readInto = [this](iXML& root) {
        for (const auto& [tag, child] : root.getChildrenMap())
            for (const auto& [key, value] : child->getAttributes())
                m_sections[decodeName(tag)][decodeName(key)] = value;
    };
    std::string error;
    if (readConfigDocument(fileName, readInto, &error) != eConfigRead::Damaged)
        return;
    log("(EE) The settings file '%s' is damaged (%s); the shipped settings apply.", fileName.c_str(), error.c_str());
    m_sections.clear();
    keepDamagedCopyAside(fileName);
    iFileManager* files = iFileManager::getInstance();
    if (files && files->isUserFile(toLowerAscii(fileName)))
        return; // it could not be moved: nothing of it is read
    if (readConfigDocument(fileName, readInto, &error) == eConfigRead::Damaged) {
        log("(EE) The shipped settings file '%s' is damaged too (%s).", fileName.c_str(), error.c_str());
        m_sections.clear();
    }
}

std::wstring cSettings::toText() const
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>";
    for (const auto& [section, keys] : m_sections) {
        text += L"<" + encodeName(section) + L" ";
        for (const auto& [key, value] : keys)
            text += encodeName(key) + L"=\"" + escapeValue(value) + L"\" ";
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
