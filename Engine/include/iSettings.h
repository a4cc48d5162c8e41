#pragma once

#include <cstdint>
#include <string>

#include "DXColor.h"
#include "Vector3.h"
#include "cSingleton.h"

namespace Engine {

// The user's changeable options ("sys/settings.xml"), held as text in
// sections of keys and written back to the per-user folder.
//
// Getters return true when the key exists (also when its text does not
// convert: `out` then keeps its value). A missing key is created with the
// empty text, so the next save lists it, and `out` is left alone. bool reads
// only "0" and "1"; setters write "1"/"0", floats in six significant digits,
// colours as "0x" and lower-case ARGB hex without leading zeros.
class iSettings : public cSingleton<iSettings> {
public:
    // The implementation saves its file here.
    ~iSettings() override = default;

    virtual bool getColor(const std::string& section, const std::string& key, DXColor& out) = 0;
    virtual bool getWString(const std::string& section, const std::string& key, std::wstring& out) = 0;
    virtual bool getString(const std::string& section, const std::string& key, std::string& out) = 0;
    virtual bool getVector3(const std::string& section, const std::string& key, Vector3& out) = 0;
    virtual bool getFloat(const std::string& section, const std::string& key, float& out) = 0;
    virtual bool getULong(const std::string& section, const std::string& key, uint32_t& out) = 0;
    virtual bool getLong(const std::string& section, const std::string& key, int32_t& out) = 0;
    virtual bool getUInt(const std::string& section, const std::string& key, uint32_t& out) = 0;
    virtual bool getInt(const std::string& section, const std::string& key, int& out) = 0;
    virtual bool getBool(const std::string& section, const std::string& key, bool& out) = 0;

    virtual void setColor(const std::string& section, const std::string& key, const DXColor& value) = 0;
    virtual void setWString(const std::string& section, const std::string& key, const std::wstring& value) = 0;
    virtual void setString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void setVector3(const std::string& section, const std::string& key, const Vector3& value) = 0;
    virtual void setFloat(const std::string& section, const std::string& key, const float& value) = 0;
    virtual void setULong(const std::string& section, const std::string& key, const uint32_t& value) = 0;
    virtual void setLong(const std::string& section, const std::string& key, const int32_t& value) = 0;
    virtual void setUInt(const std::string& section, const std::string& key, const uint32_t& value) = 0;
    virtual void setInt(const std::string& section, const std::string& key, const int& value) = 0;
    virtual void setBool(const std::string& section, const std::string& key, const bool& value) = 0;
};

} // namespace Engine
