// Read-only constants. A lookup of a missing key inserts it (empty, or the
// default's text), so later calls for that key report it as present; nothing
// is ever written back to a file.
#include "cConstants.h"

#include "../resource/configDocument.h"
#include "configText.h"
#include "converters.h"
#include "iXML.h"
#include "textUtils.h"

namespace Engine {

cConstants::cConstants(const std::string& fileName)
    : m_fileName(fileName)
{
    // A key given again under a repeated tag overwrites the value stored earlier, while the other
    // keys of that section stay.
    readConfigDocument(fileName, [this](iXML& root) {
        // Sections with the same tag merge; a key given twice keeps the value
        // read last.
        for (const auto& [tag, child] : root.getChildrenMap())
            for (const auto& [key, value] : child->getAttributes())
                m_sections[tag][key] = value;
    });
}

cConstants::~cConstants() = default;

// Gives the stored text by reference, so getNumber can fill in a default in place. `existed` tells
// how things stood before this call's own insertion.
std::wstring& cConstants::lookup(const std::string& section, const std::string& key, bool& existed)
{
    // An unknown section is created here, so the key search below needs no separate case for it.
    Section& keys = m_sections[section];
    const auto it = keys.find(key);
    existed = it != keys.end();
    return existed ? it->second : keys[key];
}

// A first call for a missing key returns false and leaves `out` alone; a second returns true and
// sets `out` to the empty text inserted by the first.
bool cConstants::getWString(const std::string& section, const std::string& key, std::wstring& out)
{
    bool existed = false;
    const std::wstring& text = lookup(section, key, existed);
    if (existed)
        out = text;
    return existed;
}

bool cConstants::getString(const std::string& section, const std::string& key, std::string& out)
{
    bool existed = false;
    const std::wstring& text = lookup(section, key, existed);
    if (existed)
        out = toUtf8(text);
    return existed;
}

// True means that the key was present, not that its text was readable: "1 2" sets x and y, keeps
// the caller's z and still returns true.
bool cConstants::getVector3(const std::string& section, const std::string& key, Vector3& out)
{
    bool existed = false;
    const std::wstring& text = lookup(section, key, existed);
    if (existed)
        stringToVector3(out, text);
    return existed;
}

bool cConstants::getColor(const std::string& section, const std::string& key, DXColor& out)
{
    bool existed = false;
    const std::wstring& text = lookup(section, key, existed);
    if (existed)
        stringToColor(out, text);
    return existed;
}

// A missing key stores `def` as text, then reads it back, so `out` gets the default although the
// result is false. A float default is thereby cut to six significant digits: 0.1234567 arrives as
// 0.123457. A present but unreadable text such as "abc" leaves `out` as the caller had it; `def`
// is not used then.
template <class T>
bool cConstants::getNumber(const std::string& section, const std::string& key, T& out, T def)
{
    bool existed = false;
    std::wstring& text = lookup(section, key, existed);
    if (!existed)
        text = writeConfigValue(def);
    readConfigValue(text, out);
    return existed;
}

bool cConstants::getFloat(const std::string& section, const std::string& key, float& out, float def)
{
    return getNumber(section, key, out, def);
}

bool cConstants::getULong(const std::string& section, const std::string& key, uint32_t& out, uint32_t def)
{
    return getNumber(section, key, out, def);
}

bool cConstants::getLong(const std::string& section, const std::string& key, int32_t& out, int32_t def)
{
    return getNumber(section, key, out, def);
}

bool cConstants::getUInt(const std::string& section, const std::string& key, uint32_t& out, uint32_t def)
{
    return getNumber(section, key, out, def);
}

bool cConstants::getInt(const std::string& section, const std::string& key, int& out, int def)
{
    return getNumber(section, key, out, def);
}

// Text such as "true" or "2" is not accepted as a bool: `out` keeps its value, though the call
// returns true.
bool cConstants::getBool(const std::string& section, const std::string& key, bool& out, bool def)
{
    return getNumber(section, key, out, def);
}

} // namespace Engine
