#pragma once

#include <map>
#include <string>

#include "iSettings.h"

namespace Engine {

class cSettings : public iSettings {
public:
    // Registers the singleton and loads the file (a per-user copy wins over
    // the shipped one).
    explicit cSettings(const std::string& fileName);
    // Saves; a failure is logged, never thrown out of here.
    ~cSettings() override;

    bool getColor(const std::string& section, const std::string& key, DXColor& out) override;
    bool getWString(const std::string& section, const std::string& key, std::wstring& out) override;
    bool getString(const std::string& section, const std::string& key, std::string& out) override;
    bool getVector3(const std::string& section, const std::string& key, Vector3& out) override;
    bool getFloat(const std::string& section, const std::string& key, float& out) override;
    bool getULong(const std::string& section, const std::string& key, uint32_t& out) override;
    bool getLong(const std::string& section, const std::string& key, int32_t& out) override;
    bool getUInt(const std::string& section, const std::string& key, uint32_t& out) override;
    bool getInt(const std::string& section, const std::string& key, int& out) override;
    bool getBool(const std::string& section, const std::string& key, bool& out) override;

    void setColor(const std::string& section, const std::string& key, const DXColor& value) override;
    void setWString(const std::string& section, const std::string& key, const std::wstring& value) override;
    void setString(const std::string& section, const std::string& key, const std::string& value) override;
    void setVector3(const std::string& section, const std::string& key, const Vector3& value) override;
    void setFloat(const std::string& section, const std::string& key, const float& value) override;
    void setULong(const std::string& section, const std::string& key, const uint32_t& value) override;
    void setLong(const std::string& section, const std::string& key, const int32_t& value) override;
    void setUInt(const std::string& section, const std::string& key, const uint32_t& value) override;
    void setInt(const std::string& section, const std::string& key, const int& value) override;
    void setBool(const std::string& section, const std::string& key, const bool& value) override;

    void load(const std::string& fileName);
    // Writes the whole store to the file name given at construction, into the
    // per-user folder. The file layer's exception passes to the caller.
    void save();

    // The exact text save writes (after the byte-order mark).
    std::wstring toText() const;

private:
    using Section = std::map<std::string, std::wstring>;

    std::wstring* find(const std::string& section, const std::string& key);
    std::wstring& slot(const std::string& section, const std::string& key);
    template <class T>
    bool getNumber(const std::string& section, const std::string& key, T& out);

    std::map<std::string, Section> m_sections;
    std::string m_fileName;
};

} // namespace Engine
