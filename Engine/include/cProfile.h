#pragma once

#include "DXColor.h"
#include "Vector2.h"
#include "cSingleton.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <type_traits>

namespace Engine {

class iXML;

// The profile's "Long" and "ULong" are 32-bit types of their own, kept apart
// from "Int" and "UInt" although they hold the same range: each type name has
// its own map. They convert to and from the plain integer.
struct sProfileLong {
    int32_t m_value = 0;
    constexpr sProfileLong() = default;
    constexpr sProfileLong(int32_t value) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
};

struct sProfileULong {
    uint32_t m_value = 0;
    constexpr sProfileULong() = default;
    constexpr sProfileULong(uint32_t value) : m_value(value) {}
    constexpr operator uint32_t() const { return m_value; }
};

// The current player's persistent data.
//
// Property values live in class-wide maps, one per value type, reached through
// hasValue/getValue/setValue without holding the object. The object owns the
// list of players (profile headers), the current name and the files: it loads
// the player when constructed and saves it when destroyed, unless saving is
// locked or the player was removed.
//
// Files (all in the profiles folder of the user space, written whole through
// the file manager, which replaces a file only once it is completely written):
//   "profiles.xml"          players, their ids, the current player, NextID
//   "<8-digit id>.xml"      one player's properties
//   "<file>.backup"         the previous version, copied before each write
//   "<file>1.7"             the first damaged version of either file
// A file that is not a regular file (a folder, a pipe, a device, a link loop)
// is never opened, replaced or deleted: its backup is read and written in its
// place. The list is read from its backup when it cannot be read, and rebuilt
// from the players' files (which carry their player's name) when neither can.
// Every other file of the folder named "<8-digit id>.<anything>" belongs to
// that player and goes with it.
class cProfile : public cSingleton<cProfile> {
public:
    using tHook = void (*)();

    // The value types, in the order of the type list.
    using tUInt16 = uint16_t;
    using tInt = int32_t;
    using tUInt = uint32_t;
    using tLong = sProfileLong;
    using tULong = sProfileULong;
    using tLongLong = int64_t;

    template <class T>
    static constexpr bool isValueType = std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
        std::is_same_v<T, uint32_t> || std::is_same_v<T, sProfileLong> || std::is_same_v<T, sProfileULong> ||
        std::is_same_v<T, int64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
        std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, std::wstring> ||
        std::is_same_v<T, DXColor> || std::is_same_v<T, Vector2>;

    // The name is UTF-16 units, converted to UTF-8. An empty name loads
    // nothing and the object then writes nothing at all.
    explicit cProfile(const std::wstring& name);
    explicit cProfile(const char* name);
    ~cProfile() override;

    virtual bool isSaveLocked() const { return m_saveLocked; }
    // A locked object writes nothing when destroyed; save() still writes.
    virtual void setSaveLocked(const bool& locked) { m_saveLocked = locked; }

    template <class T>
    static bool hasValue(const std::string& name)
    {
        static_assert(isValueType<T>, "not a profile value type");
        return s_props<T>.count(name) != 0;
    }
    // An absent name is inserted with the zero value (and saved from then on).
    template <class T>
    static T getValue(const std::string& name)
    {
        static_assert(isValueType<T>, "not a profile value type");
        return s_props<T>[name];
    }
    template <class T>
    static T& setValue(const std::string& name, const T& value)
    {
        static_assert(isValueType<T>, "not a profile value type");
        return s_props<T>[name] = value;
    }
    template <class T>
    static void clearValues()
    {
        static_assert(isValueType<T>, "not a profile value type");
        s_props<T>.clear();
    }
    template <class T>
    static const std::string& typeName();
    // One property line per entry of T's map, in name order.
    template <class T>
    static void writeProperties(std::ostream& out);
    // The value as written in a property file (UTF-8, already decoded by the
    // XML reader). A numeric text that does not convert stores the zero value.
    template <class T>
    static void setFromText(const std::string& name, const std::string& text);

    static void clearProperties();
    // Gives the current name a header with the next id that no header and no
    // file of the profiles folder uses yet; empties the maps and runs the
    // defaults hook.
    void createHeader();
    // An unknown type name (compared exactly) stores nothing.
    static void setPropertyFromText(const std::string& type, const std::string& name, const std::string& value);
    // The property file's text, to the log.
    void dump();
    // Appends the players' names in byte order.
    void getProfileNames(std::list<std::string>& names) const;
    static void setDefaultsCallback(tHook hook) { s_defaultsCallback = hook; }
    static void setCorruptedCallback(tHook hook) { s_corruptedCallback = hook; }

    void load();
    void loadHeaders(iXML* root);
    // The parsed document, or null when the file is unknown, unreadable,
    // malformed or empty (the reason is logged). The caller deletes the
    // document.
    static iXML* openPropertiesXML(const std::string& path);
    // Writes both files, locked or not. Nothing for an object that loaded no
    // player; a removed player's properties are not written.
    void save();
    void saveHeaders();
    void saveProperties();
    // Removes the player and exactly its files; the first remaining name (in
    // byte order) becomes current. The object writes nothing afterwards.
    void removeProfile(const char* name);
    // Throws the C string "ProfileID error." when the current name has no header.
    std::string getCurrentProfileId() const;

    static std::string getProfilesFolder();
    // At least eight decimal digits, zero-padded; the id as unsigned 32 bits.
    static std::string formatProfileId(int id);
    static bool isHeadersFilePresent();
    static bool isHeadersBackupPresent();
    static std::string readCurrentUser(bool* parsedCleanly, bool* propertiesFileExists, const bool& fromBackup);
    // Puts the players' file's backup in place when it parses cleanly.
    static void restoreHeadersFromBackup(bool* backupReadable, bool* propertiesFileExists);
    // The player to start with: the players' list's current player when it is
    // listed, else the first valid entry; the list is read as load() reads it
    // (its backup, else the players' files of the folder), without writing or
    // logging anything. "" when no player is stored.
    static std::string readStartUpUser();
    // Whether any player is stored: in the list, its backup or a file of its own.
    static bool hasStoredPlayers();

    // The property document exactly as saved; it names the player when given.
    static std::string buildPropertiesText(const std::string& player = std::string());
    std::string buildHeadersText() const;

    bool m_nowPlaying = false;
    std::string m_lastUser;
    std::string m_currentUser;
    int32_t m_nextId = 1;
    std::map<std::string, int32_t> m_headers;
    bool m_headersDirty = false;
    bool m_removed = false;
    bool m_saveLocked = false;

    template <class T>
    static inline std::map<std::string, T> s_props;
    static inline tHook s_defaultsCallback = nullptr;
    static inline tHook s_corruptedCallback = nullptr;

private:
    void construct();
    std::string propertiesPath() const;
    bool isIdInUse(int32_t id) const;
    void recoverProperties(const std::string& path, iXML*& doc, std::string& docPath);
    // True when the path is no regular file: the text then goes to its backup.
    bool writeAside(const std::string& path, const std::string& text, const char* what);

    // Set once load() has run for a non-empty name: only then do save() and
    // the destructor write.
    bool m_loaded = false;
    // The file on disk failed to load and has not been written anew since: it
    // must not be copied over its backup.
    bool m_headersDamaged = false;
    bool m_propertiesDamaged = false;
    // Paths already reported as saved into their backups.
    std::set<std::string> m_asideLogged;
};

// Text written for one value in a property file (before XML escaping).
std::string profileValueText(uint16_t value);
std::string profileValueText(int32_t value);
std::string profileValueText(uint32_t value);
std::string profileValueText(sProfileLong value);
std::string profileValueText(sProfileULong value);
std::string profileValueText(int64_t value);
std::string profileValueText(float value);
std::string profileValueText(double value);
std::string profileValueText(bool value);
std::string profileValueText(const std::string& value);
std::string profileValueText(const std::wstring& value);
std::string profileValueText(const DXColor& value);
std::string profileValueText(const Vector2& value);
// UTF-8 text made safe for an attribute value: escaped, white space that the
// reader would normalise kept as character references, characters XML cannot
// carry replaced by U+FFFD.
std::string profileAttributeText(const std::string& utf8);

// Reads a written value text; `out` keeps its value when the text does not convert.
void profileReadValue(uint16_t& out, const std::string& text);
void profileReadValue(int32_t& out, const std::string& text);
void profileReadValue(uint32_t& out, const std::string& text);
void profileReadValue(sProfileLong& out, const std::string& text);
void profileReadValue(sProfileULong& out, const std::string& text);
void profileReadValue(int64_t& out, const std::string& text);
void profileReadValue(float& out, const std::string& text);
void profileReadValue(double& out, const std::string& text);
void profileReadValue(bool& out, const std::string& text);
void profileReadValue(std::string& out, const std::string& text);
void profileReadValue(std::wstring& out, const std::string& text);
void profileReadValue(DXColor& out, const std::string& text);
void profileReadValue(Vector2& out, const std::string& text);

template <class T>
const std::string& cProfile::typeName()
{
    static_assert(isValueType<T>, "not a profile value type");
    static const std::string name = [] {
        if constexpr (std::is_same_v<T, uint16_t>)
            return "UInt16";
        else if constexpr (std::is_same_v<T, int32_t>)
            return "Int";
        else if constexpr (std::is_same_v<T, uint32_t>)
            return "UInt";
        else if constexpr (std::is_same_v<T, sProfileLong>)
            return "Long";
        else if constexpr (std::is_same_v<T, sProfileULong>)
            return "ULong";
        else if constexpr (std::is_same_v<T, int64_t>)
            return "LongLong";
        else if constexpr (std::is_same_v<T, float>)
            return "Float";
        else if constexpr (std::is_same_v<T, double>)
            return "Double";
        else if constexpr (std::is_same_v<T, bool>)
            return "Bool";
        else if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else if constexpr (std::is_same_v<T, std::wstring>)
            return "WString";
        else if constexpr (std::is_same_v<T, DXColor>)
            return "DXColor";
        else
            return "Vector2";
    }();
    return name;
}

template <class T>
void cProfile::writeProperties(std::ostream& out)
{
    static_assert(isValueType<T>, "not a profile value type");
    for (const auto& [name, value] : s_props<T>)
        out << "<p n=\"" << profileAttributeText(name) << "\" v=\"" << profileAttributeText(profileValueText(value))
            << "\" t=\"" << typeName<T>() << "\" />\n";
}

template <class T>
void cProfile::setFromText(const std::string& name, const std::string& text)
{
    static_assert(isValueType<T>, "not a profile value type");
    T value {};
    profileReadValue(value, text);
    setValue<T>(name, value);
}

} // namespace Engine
