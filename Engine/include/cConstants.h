#pragma once

#include <map>
#include <string>

#include "iConstants.h"

namespace Engine {

class cConstants : public iConstants {
public:
    // Reads the file once through the resource manager and keeps a copy; the
    // document itself is deleted, so it does not stay cached.
    explicit cConstants(const std::string& fileName);
    ~cConstants() override;

    bool getWString(const std::string& section, const std::string& key, std::wstring& out) override;
    bool getString(const std::string& section, const std::string& key, std::string& out) override;
    bool getVector3(const std::string& section, const std::string& key, Vector3& out) override;
    bool getColor(const std::string& section, const std::string& key, DXColor& out) override;
    bool getFloat(const std::string& section, const std::string& key, float& out, float def) override;
    bool getULong(const std::string& section, const std::string& key, uint32_t& out, uint32_t def) override;
    bool getLong(const std::string& section, const std::string& key, int32_t& out, int32_t def) override;
    bool getUInt(const std::string& section, const std::string& key, uint32_t& out, uint32_t def) override;
    bool getInt(const std::string& section, const std::string& key, int& out, int def) override;
    bool getBool(const std::string& section, const std::string& key, bool& out, bool def) override;

private:
    using Section = std::map<std::string, std::wstring>;

    // The stored text, inserting the empty text when missing; `existed` tells
    // whether it was there.
    std::wstring& lookup(const std::string& section, const std::string& key, bool& existed);
    template <class T>
    bool getNumber(const std::string& section, const std::string& key, T& out, T def);

    std::map<std::string, Section> m_sections;
    std::string m_fileName;
};

} // namespace Engine
