#pragma once

#include <cstdint>
#include <string>

#include "DXColor.h"
#include "Vector3.h"
#include "cSingleton.h"

namespace Engine {

// Read-only configuration shipped as "sys/constants.xml": sections of keys
// holding text, converted on every call.
//
// Every getter returns true when the section and key existed before the call.
// A lookup of a missing key inserts it: the getters without a default insert
// the empty text and leave `out` alone; the getters with a default insert the
// default's text form and hand the default out. A stored text that does not
// convert leaves `out` unchanged. bool reads only "0" and "1".
class iConstants : public cSingleton<iConstants> {
public:
    ~iConstants() override = default;

    virtual bool getWString(const std::string& section, const std::string& key, std::wstring& out) = 0;
    virtual bool getString(const std::string& section, const std::string& key, std::string& out) = 0;
    virtual bool getVector3(const std::string& section, const std::string& key, Vector3& out) = 0;
    virtual bool getColor(const std::string& section, const std::string& key, DXColor& out) = 0;
    virtual bool getFloat(const std::string& section, const std::string& key, float& out, float def) = 0;
    virtual bool getULong(const std::string& section, const std::string& key, uint32_t& out, uint32_t def) = 0;
    virtual bool getLong(const std::string& section, const std::string& key, int32_t& out, int32_t def) = 0;
    virtual bool getUInt(const std::string& section, const std::string& key, uint32_t& out, uint32_t def) = 0;
    virtual bool getInt(const std::string& section, const std::string& key, int& out, int def) = 0;
    virtual bool getBool(const std::string& section, const std::string& key, bool& out, bool def) = 0;
};

} // namespace Engine
