// The player profile store.
//
// Rules, and why they hold:
// - Both files are built whole in memory and handed to the file manager in one
//   write; the file manager replaces a file only once it is completely
//   written, so a failed save leaves the previous file as it was.
// - The previous version is copied to ".backup" before every write; a copy
//   that fails is reported and the backup left alone, never half-written.
// - A property file that does not parse, or holds no document at all (zero
//   bytes), is damaged: it is kept once as "<file>1.7" (the first damaged
//   version only), logged, then its backup is loaded and put back.
// - A players' file that is damaged in the same sense is kept aside the same
//   way and replaced by its backup before anything is read, so no player
//   loses the header that names their file (and with it their id).
// - A file that failed to load is never copied over its backup: until a save
//   has written it anew, the backup may be the only good copy left.
// - A new player never gets an id that a header or a file still uses: a
//   damaged or missing players' file must not hand another player's property
//   file to a newcomer.
// - Removing a player deletes "<id>." files only: an id with more digits that
//   begins with the same eight never matches.
// - Attribute values are decoded by the XML reader exactly once; nothing is
//   unescaped again after it.
#include "cProfile.h"

#include "cAchievementsSystem.h"
#include "cResourceManager.h"
#include "cXML.h"
#include "converters.h"
#include "fileNames.h"
#include "iConstants.h"
#include "iFileManager.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>

namespace Engine {
namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char kHeadersFile[] = "profiles.xml";
const char kBackupSuffix[] = ".backup";
const char kRawCopySuffix[] = "1.7";

iFileManager* files() { return iFileManager::getInstance(); }

bool isKnown(const std::string& path)
{
    iFileManager* manager = files();
    return manager && manager->isExist(path);
}

template <class F>
std::string formatFloat(F value, int digits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

// Whether a known file holds no bytes at all. The XML reader takes such a file
// for an empty document; for the player's files it is a damaged one.
bool isEmptyFile(const std::string& path)
{
    iFileManager* manager = files();
    if (!manager)
        return false;
    std::unique_ptr<iFile> file(manager->openFile(path, GENERIC_READ));
    return file && file->getSize() == 0;
}

// Reads the document of a path. `clean` tells whether it was read and parsed
// without error; a file that cannot be read counts as an error, so that its
// backup is tried rather than an empty player written over it, and so does a
// file of zero bytes, which holds no document.
iXML* readDocument(const std::string& path, bool& clean)
{
    const std::string openError = "Cannot open file. Filename: " + path;
    std::string& error = getLastError();
    iXML* doc = nullptr;
    if (isEmptyFile(path)) {
        error = "The file is empty. Filename: " + path;
        clean = false;
        return nullptr;
    }
    try {
        if (iResourceManager* resources = iResourceManager::getInstance()) {
            auto* manager = dynamic_cast<cResourceManager*>(resources);
            const bool cached = manager && manager->findResource(toLowerAscii(path));
            // The reader clears the error when it starts parsing; a file it
            // cannot even read leaves this text standing.
            error = cached ? std::string() : openError;
            doc = resources->getXML(path);
        } else {
            error = openError;
            doc = new cXML(path);
        }
    } catch (const char* message) {
        error = message;
    } catch (const std::string& message) {
        error = message;
    }
    clean = error.empty();
    return doc;
}

void forgetDocument(const std::string& path, iXML*& doc)
{
    if (iResourceManager* resources = iResourceManager::getInstance())
        resources->forget(path);
    delete doc;
    doc = nullptr;
}

void forgetPath(const std::string& path)
{
    if (iResourceManager* resources = iResourceManager::getInstance())
        resources->forget(path);
}

bool readWhole(const std::string& path, std::string& bytes)
{
    iFileManager* manager = files();
    if (!manager)
        return false;
    std::unique_ptr<iFile> file(manager->openFile(path, GENERIC_READ));
    if (!file)
        return false;
    const int32_t size = file->getSize();
    if (size < 0)
        return false;
    bytes.assign(size_t(size), '\0');
    const bool complete = file->read(bytes.data(), uint32_t(size)) == uint32_t(size);
    file->close();
    return complete;
}

// The whole text in one write; false (logged) when the file could not be
// created or the write fell short, in which case the old file stays.
bool writeWhole(const std::string& path, const std::string& bytes)
{
    iFileManager* manager = files();
    if (!manager) {
        log("(EE) Can't save \"%s\": no file manager.", path.c_str());
        return false;
    }
    try {
        std::unique_ptr<iFile> file(manager->createFile(path, true));
        if (!file || file->write(bytes.data(), uint32_t(bytes.size())) != bytes.size()) {
            log("(EE) Can't write \"%s\"; the previous file is kept.", path.c_str());
            return false;
        }
    } catch (const std::string& message) {
        log("(EE) Can't save \"%s\": %s", path.c_str(), message.c_str());
        return false;
    } catch (const char* message) {
        log("(EE) Can't save \"%s\": %s", path.c_str(), message);
        return false;
    }
    // The replacement happens when the stream goes; only reading the file
    // back tells whether it did.
    std::string written;
    if (!readWhole(path, written) || written != bytes) {
        log("(EE) \"%s\" was not replaced; the previous file is kept.", path.c_str());
        return false;
    }
    return true;
}

// Copies a known file; true when there was nothing to copy or the copy is
// complete. A failed copy leaves the target as it was.
bool copyChecked(const std::string& source, const std::string& target)
{
    if (!isKnown(source))
        return true;
    std::string bytes;
    if (!readWhole(source, bytes)) {
        log("(EE) Can't read \"%s\"; \"%s\" is left as it was.", source.c_str(), target.c_str());
        return false;
    }
    return writeWhole(target, bytes);
}

bool deleteChecked(const std::string& path)
{
    iFileManager* manager = files();
    if (!manager || !manager->isExist(path))
        return true;
    if (manager->deleteFile(path))
        return true;
    log("(EE) Can't delete \"%s\".", path.c_str());
    return false;
}

// The first damaged version of a file is the one worth keeping: a copy that
// exists already is never replaced.
void keepDamagedCopy(const std::string& path)
{
    const std::string rawCopy = path + kRawCopySuffix;
    if (isKnown(rawCopy))
        return;
    std::string bytes;
    if (readWhole(path, bytes))
        writeWhole(rawCopy, bytes);
    else
        log("(EE) Can't read the damaged profile file \"%s\".", path.c_str());
}

std::string headersPath() { return cProfile::getProfilesFolder() + kHeadersFile; }
std::string headersBackupPath() { return headersPath() + kBackupSuffix; }

std::string attributeUtf8(iXML* node, const char* name) { return toUtf8(node->getAttribute(name)); }

using eKind = iFileManager::eUserFileKind;

// What lies at a user path. Anything but a regular file is never opened: a
// pipe would block the start, a device would read without end.
eKind kindOf(const std::string& path)
{
    iFileManager* manager = files();
    return manager ? manager->getUserFileKind(path) : eKind::none;
}

// An id exactly as written: decimal digits only, unsigned 32 bits.
bool parseId(const std::string& text, uint32_t& id)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > 0xFFFFFFFFull)
        return false;
    id = uint32_t(value);
    return true;
}

// The id of a player's own file name ("<id>.xml" or "<id>.xml.backup").
bool parseProfileFileName(const std::string& name, uint32_t& id, bool& backup)
{
    const size_t dot = name.find('.');
    if (dot < 8 || dot == std::string::npos || !parseId(name.substr(0, dot), id))
        return false;
    const std::string rest = name.substr(dot);
    backup = rest == std::string(".xml") + kBackupSuffix;
    return backup || rest == ".xml";
}

// The player's name a property file carries, or "" when it carries none or
// cannot be read.
std::string readPlayerName(const std::string& path)
{
    if (kindOf(path) != eKind::regular)
        return {};
    bool clean = false;
    iXML* doc = readDocument(path, clean);
    std::string name = clean && doc ? attributeUtf8(doc, "player") : std::string();
    forgetDocument(path, doc);
    return name;
}

// The players' list as found on disk: the file, else its backup, else what
// the property files of the folder tell. `repair` logs what was found and
// keeps damaged files aside; without it nothing is logged or written.
struct sPlayers {
    std::map<std::string, int32_t> headers;
    std::string firstListed;
    std::string current;
    uint32_t nextId = 1;
    bool nowPlaying = false;
    // The file on disk was not the one read: it must not be copied over its
    // backup, and the list must be written anew.
    bool damaged = false;
};

void readPlayerEntries(iXML* root, sPlayers& out, bool repair)
{
    stringToULong(out.nextId, root->getAttribute("NextID"));
    out.current = attributeUtf8(root, "CurrentUser");
    stringToBool(out.nowPlaying, root->getAttribute("NowPlaying"));
    for (int i = 0; i < root->getChildCount(); ++i) {
        iXML* child = nullptr;
        if (!root->getChildAt(i, child) || !child)
            continue;
        const std::string name = attributeUtf8(child, "Name");
        const std::string idText = toUtf8(child->getAttribute("ID"));
        uint32_t id = 0;
        if (!parseId(idText, id)) {
            // A damaged id would point the player at somebody else's file, or
            // at none; the player's own file is found again by its name.
            if (repair)
                log("(WW) The players' file names \"%s\" with the id \"%s\", which is no id; the entry is dropped.",
                    name.c_str(), idText.c_str());
            continue;
        }
        if (out.headers.emplace(name, int32_t(id)).second && out.firstListed.empty())
            out.firstListed = name;
    }
}

// Every player's file of the folder that no entry points at gets an entry
// back: by the name its file carries, else a default name; an entry whose id
// has no file at all is pointed at the file that carries its name.
void addUnlistedPlayers(sPlayers& out, bool repair)
{
    const std::string folder = cProfile::getProfilesFolder();
    std::list<std::string> names;
    if (iFileManager* manager = files())
        manager->listUserFiles(toLowerAscii(folder), names);
    std::map<uint32_t, bool> unlisted; // id -> has its main file
    for (const std::string& name : names) {
        uint32_t id = 0;
        bool backup = false;
        if (parseProfileFileName(name, id, backup))
            unlisted[id] = unlisted[id] || !backup;
    }
    for (const auto& [name, id] : out.headers)
        unlisted.erase(uint32_t(id));
    auto hasFiles = [&folder](int32_t id) {
        const std::string path = folder + cProfile::formatProfileId(id) + ".xml";
        return kindOf(path) != eKind::none || kindOf(path + kBackupSuffix) != eKind::none;
    };
    for (const auto& [id, hasMain] : unlisted) {
        const std::string path = folder + cProfile::formatProfileId(int32_t(id)) + ".xml";
        std::string name = hasMain ? readPlayerName(path) : std::string();
        if (name.empty())
            name = readPlayerName(path + kBackupSuffix);
        const auto taken = name.empty() ? out.headers.end() : out.headers.find(name);
        if (taken != out.headers.end() && !hasFiles(taken->second)) {
            if (repair)
                log("(WW) The players' file points \"%s\" at the id %u, which has no file; \"%s\" is used.",
                    name.c_str(), unsigned(uint32_t(taken->second)), path.c_str());
            taken->second = int32_t(id);
            out.damaged = true;
            continue;
        }
        if (name.empty() || taken != out.headers.end()) {
            name = "user";
            if (out.headers.count(name))
                name = "user " + std::to_string(id);
        }
        for (int n = 2; out.headers.count(name); ++n)
            name = "user " + std::to_string(id) + " (" + std::to_string(n) + ")";
        out.headers.emplace(name, int32_t(id));
        if (out.firstListed.empty())
            out.firstListed = name;
        out.damaged = true;
        if (repair)
            log("(WW) \"%s\" is in no players' list; it is listed again as the player \"%s\".", path.c_str(),
                name.c_str());
    }
}

sPlayers readPlayers(bool repair)
{
    sPlayers out;
    const std::string main = headersPath();
    const std::string backup = headersBackupPath();
    const eKind mainKind = kindOf(main);
    const eKind backupKind = kindOf(backup);
    std::string docPath;
    iXML* doc = nullptr;
    std::string reason;
    bool clean = false;
    if (mainKind == eKind::regular) {
        doc = readDocument(main, clean);
        if (clean && doc) {
            docPath = main;
        } else {
            reason = getLastError();
            forgetDocument(main, doc);
        }
    }
    if (!doc && backupKind == eKind::regular) {
        doc = readDocument(backup, clean);
        if (clean && doc)
            docPath = backup;
        else
            forgetDocument(backup, doc);
    }
    if (repair) {
        const bool restored = docPath == backup;
        if (mainKind == eKind::regular && docPath != main) {
            log("(EE) The players' file \"%s\" is damaged (%s); it is kept as \"%s%s\"%s", main.c_str(),
                reason.c_str(), main.c_str(), kRawCopySuffix, restored ? " and its backup restored." : ".");
            keepDamagedCopy(main);
        } else if (mainKind == eKind::other) {
            log("(EE) The players' file \"%s\" is not a regular file; it is left as it is%s", main.c_str(),
                restored ? " and its backup read." : ".");
        } else if (mainKind == eKind::none && restored) {
            log("(WW) The players' file \"%s\" is missing; its backup restored.", main.c_str());
        }
        if (!docPath.empty() || backupKind == eKind::none) {
        } else if (mainKind != eKind::none) {
            log("(EE) The players' file and its backup are both damaged.");
        } else {
            log("(EE) The players' file \"%s\" is missing and its backup is damaged.", main.c_str());
        }
    }
    if (doc) {
        readPlayerEntries(doc, out, repair);
        forgetDocument(docPath, doc);
    }
    if (docPath == backup) {
        // The backup is the list before the last save: a player it names
        // whose files are all gone was removed since, and comes not back.
        std::list<std::string> names;
        if (iFileManager* manager = files())
            manager->listUserFiles(toLowerAscii(cProfile::getProfilesFolder()), names);
        for (auto it = out.headers.begin(); it != out.headers.end();) {
            const std::string prefix = cProfile::formatProfileId(it->second) + ".";
            const bool hasFiles = std::any_of(names.begin(), names.end(),
                [&prefix](const std::string& name) { return name.compare(0, prefix.size(), prefix) == 0; });
            it = hasFiles ? std::next(it) : out.headers.erase(it);
        }
        if (out.headers.empty())
            out = sPlayers();
        else if (!out.headers.count(out.firstListed))
            out.firstListed = out.headers.begin()->first;
    }
    out.damaged = docPath != main && (mainKind != eKind::none || backupKind != eKind::none);
    const bool rebuilt = docPath.empty();
    addUnlistedPlayers(out, repair);
    if (repair && rebuilt && !out.headers.empty())
        log("(WW) The players' list is rebuilt from the players' files: %d player(s), \"%s\" first.",
            int(out.headers.size()), out.firstListed.c_str());
    return out;
}

void appendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

} // namespace

// ---- value texts ---------------------------------------------------------

std::string profileValueText(uint16_t value) { return std::to_string(unsigned(value)); }
std::string profileValueText(int32_t value) { return std::to_string(value); }
std::string profileValueText(uint32_t value) { return std::to_string(value); }
std::string profileValueText(sProfileLong value) { return std::to_string(value.m_value); }
std::string profileValueText(sProfileULong value) { return std::to_string(value.m_value); }
std::string profileValueText(int64_t value) { return std::to_string(value); }
// Enough significant digits to read back the same value; still the %g form
// that every reader of these files understands.
std::string profileValueText(float value) { return formatFloat(value, 9); }
std::string profileValueText(double value) { return formatFloat(value, 17); }
std::string profileValueText(bool value) { return value ? "1" : "0"; }
std::string profileValueText(const std::string& value) { return value; }
std::string profileValueText(const std::wstring& value) { return toUtf8(value); }

std::string profileValueText(const DXColor& value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08x", unsigned(value.toARGB()));
    return buffer;
}

std::string profileValueText(const Vector2& value)
{
    return formatFloat(value.x, 9) + " " + formatFloat(value.y, 9);
}

std::string profileAttributeText(const std::string& utf8)
{
    // Malformed UTF-8 would make the whole file unreadable: normalise it.
    const std::string escaped = escapeXml(toUtf8(fromUtf8(utf8)));
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(escaped[i]);
        if (c == '\t') {
            out += "&#9;";
        } else if (c == '\n') {
            out += "&#10;";
        } else if (c == '\r') {
            out += "&#13;";
        } else if (c < 0x20) {
            appendReplacement(out);
        } else if (c == 0xEF && i + 2 < escaped.size() && static_cast<unsigned char>(escaped[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(escaped[i + 2]) & 0xFE) == 0xBE) {
            // U+FFFE and U+FFFF are not characters XML may hold.
            appendReplacement(out);
            i += 2;
        } else {
            out += char(c);
        }
    }
    return out;
}

void profileReadValue(uint16_t& out, const std::string& text) { stringToUShort(out, fromUtf8(text)); }
void profileReadValue(int32_t& out, const std::string& text) { stringToInt(out, fromUtf8(text)); }
void profileReadValue(uint32_t& out, const std::string& text) { stringToUInt(out, fromUtf8(text)); }
void profileReadValue(sProfileLong& out, const std::string& text) { stringToLong(out.m_value, fromUtf8(text)); }
void profileReadValue(sProfileULong& out, const std::string& text) { stringToULong(out.m_value, fromUtf8(text)); }
void profileReadValue(int64_t& out, const std::string& text) { stringToLongLong(out, fromUtf8(text)); }
void profileReadValue(float& out, const std::string& text) { stringToFloat(out, fromUtf8(text)); }
void profileReadValue(double& out, const std::string& text) { stringToDouble(out, fromUtf8(text)); }
void profileReadValue(bool& out, const std::string& text) { stringToBool(out, fromUtf8(text)); }
// The XML reader has already decoded the entities: a value that holds the
// text "&lt;" must come back holding it.
void profileReadValue(std::string& out, const std::string& text) { out = text; }
void profileReadValue(std::wstring& out, const std::string& text) { out = fromUtf8(text); }
void profileReadValue(DXColor& out, const std::string& text) { stringToColor(out, fromUtf8(text)); }
void profileReadValue(Vector2& out, const std::string& text) { stringToVector2(out, fromUtf8(text)); }

// ---- the object ----------------------------------------------------------

cProfile::cProfile(const std::wstring& name)
{
    m_currentUser = toUtf8(name);
    construct();
}

cProfile::cProfile(const char* name)
{
    m_currentUser = name ? name : "";
    construct();
}

void cProfile::construct()
{
    if (s_defaultsCallback)
        s_defaultsCallback();
    load();
    if (cAchievementsSystem* achievements = getAchievementsSystem())
        achievements->synchronize();
}

cProfile::~cProfile()
{
    try {
        if (m_loaded && !m_removed && !m_saveLocked) {
            m_nowPlaying = false;
            m_headersDirty = true;
            saveHeaders();
            saveProperties();
            if (m_headers.count(m_currentUser))
                forgetPath(toLowerAscii(propertiesPath()));
        }
    } catch (...) {
        log("(EE) The profile of \"%s\" could not be saved.", m_currentUser.c_str());
    }
    clearProperties();
}

void cProfile::clearProperties()
{
    clearValues<float>();
    clearValues<double>();
    clearValues<int32_t>();
    clearValues<uint32_t>();
    clearValues<sProfileLong>();
    clearValues<sProfileULong>();
    clearValues<int64_t>();
    clearValues<DXColor>();
    clearValues<bool>();
    clearValues<uint16_t>();
    clearValues<Vector2>();
    clearValues<std::string>();
    clearValues<std::wstring>();
}

bool cProfile::isIdInUse(int32_t id) const
{
    for (const auto& [name, used] : m_headers)
        if (used == id)
            return true;
    const std::string prefix = formatProfileId(id) + ".";
    const std::string folder = getProfilesFolder();
    if (isKnown(folder + prefix + "xml"))
        return true;
    // A folder or a pipe under the player's name still takes the id.
    if (kindOf(folder + prefix + "xml") != eKind::none || kindOf(folder + prefix + "xml" + kBackupSuffix) != eKind::none)
        return true;
    std::list<std::string> names;
    if (iFileManager* manager = files())
        manager->listUserFiles(toLowerAscii(folder), names);
    for (const std::string& name : names)
        if (name.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

void cProfile::createHeader()
{
    // Ids are unsigned 32-bit numbers in the files: count in that type, so a
    // NextID at the top of the range wraps instead of overflowing.
    uint32_t id = uint32_t(m_nextId);
    while (isIdInUse(int32_t(id)))
        ++id;
    m_nextId = int32_t(id + 1u);
    m_headers.emplace(m_currentUser, int32_t(id));
    clearProperties();
    if (s_defaultsCallback)
        s_defaultsCallback();
    m_headersDirty = true;
}

void cProfile::setPropertyFromText(const std::string& type, const std::string& name, const std::string& value)
{
    if (type == "Float")
        setFromText<float>(name, value);
    else if (type == "Double")
        setFromText<double>(name, value);
    else if (type == "Int")
        setFromText<int32_t>(name, value);
    else if (type == "UInt")
        setFromText<uint32_t>(name, value);
    else if (type == "Long")
        setFromText<sProfileLong>(name, value);
    else if (type == "ULong")
        setFromText<sProfileULong>(name, value);
    else if (type == "LongLong")
        setFromText<int64_t>(name, value);
    else if (type == "DXColor")
        setFromText<DXColor>(name, value);
    else if (type == "Bool")
        setFromText<bool>(name, value);
    else if (type == "UInt16")
        setFromText<uint16_t>(name, value);
    else if (type == "Vector2")
        setFromText<Vector2>(name, value);
    else if (type == "String")
        setFromText<std::string>(name, value);
    else if (type == "WString")
        setFromText<std::wstring>(name, value);
}

std::string cProfile::buildPropertiesText(const std::string& player)
{
    std::ostringstream out;
    out << kDeclaration << "<props";
    // The name lets a lost players' list be rebuilt from the player's own file.
    if (!player.empty())
        out << " player=\"" << profileAttributeText(player) << "\"";
    out << ">\n";
    writeProperties<float>(out);
    writeProperties<double>(out);
    writeProperties<int32_t>(out);
    writeProperties<uint32_t>(out);
    writeProperties<sProfileLong>(out);
    writeProperties<sProfileULong>(out);
    writeProperties<int64_t>(out);
    writeProperties<DXColor>(out);
    writeProperties<bool>(out);
    writeProperties<uint16_t>(out);
    writeProperties<Vector2>(out);
    writeProperties<std::string>(out);
    writeProperties<std::wstring>(out);
    out << "</props>";
    return out.str();
}

std::string cProfile::buildHeadersText() const
{
    std::string out = kDeclaration;
    out += "<Profiles NextID=\"" + std::to_string(uint32_t(m_nextId)) + "\" CurrentUser=\"" +
        profileAttributeText(m_currentUser) + "\" NowPlaying=\"" + (m_nowPlaying ? "1" : "0") + "\" >\n";
    for (const auto& [name, id] : m_headers)
        out += "<Profile Name=\"" + profileAttributeText(name) + "\" ID=\"" + std::to_string(uint32_t(id)) + "\" />\n";
    out += "</Profiles>";
    return out;
}

void cProfile::dump()
{
    logString("Profile: ----------");
    logString(buildPropertiesText().c_str());
    logString("----------");
}

void cProfile::getProfileNames(std::list<std::string>& names) const
{
    for (const auto& [name, id] : m_headers)
        names.push_back(name);
}

// ---- files ---------------------------------------------------------------

std::string cProfile::getProfilesFolder()
{
    std::string folder;
    if (iConstants* constants = iConstants::getInstance())
        constants->getString("game", "profiles", folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string cProfile::formatProfileId(int id)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%08u", unsigned(uint32_t(id)));
    return buffer;
}

bool cProfile::isHeadersFilePresent() { return isKnown(headersPath()); }
bool cProfile::isHeadersBackupPresent() { return isKnown(headersBackupPath()); }

std::string cProfile::getCurrentProfileId() const
{
    const auto it = m_headers.find(m_currentUser);
    if (it == m_headers.end())
        throw "ProfileID error.";
    return formatProfileId(it->second);
}

std::string cProfile::propertiesPath() const { return getProfilesFolder() + getCurrentProfileId() + ".xml"; }

iXML* cProfile::openPropertiesXML(const std::string& path)
{
    if (!isKnown(path))
        return nullptr;
    bool clean = false;
    iXML* doc = readDocument(path, clean);
    if (!clean) {
        logString(getLastError().c_str());
        forgetDocument(path, doc);
        return nullptr;
    }
    return doc;
}

std::string cProfile::readCurrentUser(bool* parsedCleanly, bool* propertiesFileExists, const bool& fromBackup)
{
    std::string answer;
    const std::string path = fromBackup ? headersBackupPath() : headersPath();
    if (!isKnown(path))
        return answer;
    bool clean = false;
    iXML* doc = readDocument(path, clean);
    if (parsedCleanly)
        *parsedCleanly = clean;
    if (doc) {
        answer = attributeUtf8(doc, "CurrentUser");
        if (propertiesFileExists) {
            *propertiesFileExists = false;
            for (int i = 0; i < doc->getChildCount(); ++i) {
                iXML* child = nullptr;
                if (!doc->getChildAt(i, child) || !child || attributeUtf8(child, "Name") != answer)
                    continue;
                uint32_t id = 0;
                stringToUInt(id, child->getAttribute("ID"));
                *propertiesFileExists = isKnown(getProfilesFolder() + formatProfileId(int(id)) + ".xml");
                break;
            }
        }
    }
    forgetDocument(path, doc);
    return answer;
}

void cProfile::restoreHeadersFromBackup(bool* backupReadable, bool* propertiesFileExists)
{
    bool readable = false;
    readCurrentUser(&readable, propertiesFileExists, true);
    if (backupReadable)
        *backupReadable = readable;
    if (readable)
        copyChecked(headersBackupPath(), headersPath());
}

void cProfile::loadHeaders(iXML* root)
{
    if (!root)
        return;
    uint32_t next = uint32_t(m_nextId);
    stringToULong(next, root->getAttribute("NextID"));
    m_nextId = int32_t(next);
    m_lastUser = attributeUtf8(root, "CurrentUser");
    stringToBool(m_nowPlaying, root->getAttribute("NowPlaying"));
    sPlayers players;
    readPlayerEntries(root, players, true);
    m_headers.insert(players.headers.begin(), players.headers.end());
    m_headersDirty = false;
}

std::string cProfile::readStartUpUser()
{
    const sPlayers players = readPlayers(false);
    if (players.headers.count(players.current))
        return players.current;
    return players.firstListed;
}

bool cProfile::hasStoredPlayers() { return !readPlayers(false).headers.empty(); }

void cProfile::recoverProperties(const std::string& path, iXML*& doc, std::string& docPath)
{
    m_propertiesDamaged = true;
    const eKind kind = kindOf(path);
    if (kind == eKind::regular) {
        log("(EE) The profile file \"%s\" is damaged (%s); it is kept as \"%s%s\".", path.c_str(),
            getLastError().c_str(), path.c_str(), kRawCopySuffix);
        keepDamagedCopy(path);
        logString("(WW) Profile file has been corrupted, try to load backup");
    } else if (kind == eKind::other) {
        log("(EE) The profile file \"%s\" is not a regular file; it is left as it is and its backup read.",
            path.c_str());
    } else {
        log("(WW) The profile file \"%s\" is missing; its backup is read.", path.c_str());
    }
    docPath = path + kBackupSuffix;
    const eKind backupKind = kindOf(docPath);
    doc = backupKind == eKind::regular ? openPropertiesXML(docPath) : nullptr;
    if (doc) {
        if (kind != eKind::other)
            copyChecked(docPath, path);
        return;
    }
    // The backup is about to be the only place a save can go, or the next
    // save's copy would replace it: its bytes are kept first.
    if (backupKind == eKind::regular)
        keepDamagedCopy(docPath);
    if (s_corruptedCallback)
        s_corruptedCallback();
}

void cProfile::load()
{
    if (m_currentUser.empty())
        return;
    m_loaded = true;

    const sPlayers players = readPlayers(true);
    m_headers = players.headers;
    m_nextId = int32_t(players.nextId);
    m_lastUser = players.current;
    m_nowPlaying = players.nowPlaying;
    m_headersDamaged = players.damaged;
    if (!players.current.empty() && !players.headers.count(players.current))
        log("(WW) The players' file names \"%s\" as the current player, who is not listed.", players.current.c_str());
    if (m_currentUser != m_lastUser)
        m_lastUser = m_currentUser;
    if (!m_headers.count(m_currentUser))
        createHeader();

    const std::string path = propertiesPath();
    // The document read may turn out to be the backup's.
    std::string docPath = path;
    iXML* props = kindOf(path) == eKind::regular ? openPropertiesXML(path) : nullptr;
    // A file that cannot be read, or is gone while its backup stays, is never
    // taken for a new player: that would write an empty profile over the
    // backup at the next save.
    if (!props && (kindOf(path) != eKind::none || kindOf(path + kBackupSuffix) != eKind::none))
        recoverProperties(path, props, docPath);
    if (props) {
        for (int i = 0; i < props->getChildCount(); ++i) {
            iXML* child = nullptr;
            if (!props->getChildAt(i, child) || !child)
                continue;
            setPropertyFromText(attributeUtf8(child, "t"), attributeUtf8(child, "n"), attributeUtf8(child, "v"));
        }
        forgetDocument(docPath, props);
    }

    m_nowPlaying = true;
    m_headersDirty = true;
    saveHeaders();
}

void cProfile::save()
{
    if (!m_loaded)
        return;
    m_headersDirty = true;
    saveHeaders();
    saveProperties();
}

void cProfile::saveHeaders()
{
    if (!m_headersDirty)
        return;
    m_headersDirty = false;
    const std::string path = headersPath();
    if (m_headers.empty()) {
        forgetPath(path);
        deleteChecked(path);
        return;
    }
    const std::string text = buildHeadersText();
    if (writeAside(path, text, "players' file"))
        return;
    if (!m_headersDamaged)
        copyChecked(path, path + kBackupSuffix);
    if (writeWhole(path, text))
        m_headersDamaged = false;
}

bool cProfile::writeAside(const std::string& path, const std::string& text, const char* what)
{
    if (kindOf(path) != eKind::other)
        return false;
    // Whatever is there is never replaced or deleted. The backup takes the
    // save: it was read in its place, so what is written holds all it held
    // (a backup that could not be read was kept aside when it was found).
    const std::string backup = path + kBackupSuffix;
    if (kindOf(backup) == eKind::other) {
        log("(EE) The %s \"%s\" and its backup are not regular files; nothing is saved.", what, path.c_str());
        return true;
    }
    if (writeWhole(backup, text) && !m_asideLogged.count(path)) {
        m_asideLogged.insert(path);
        log("(WW) The %s \"%s\" is not a regular file; it is left as it is and saved as \"%s\".", what,
            path.c_str(), backup.c_str());
    }
    return true;
}

void cProfile::saveProperties()
{
    // After a removal the maps hold the removed (or previous) player's
    // values, which belong to nobody now.
    if (m_currentUser.empty() || m_removed)
        return;
    assert(!m_headers.empty());
    const std::string text = buildPropertiesText(m_currentUser);
    std::string path;
    try {
        path = toLowerAscii(propertiesPath());
    } catch (const char* message) {
        log("(EE) %s", message);
        return;
    }
    if (writeAside(path, text, "profile file"))
        return;
    if (!m_propertiesDamaged)
        copyChecked(path, path + kBackupSuffix);
    if (writeWhole(path, text))
        m_propertiesDamaged = false;
}

void cProfile::removeProfile(const char* name)
{
    const auto it = name ? m_headers.find(name) : m_headers.end();
    if (it == m_headers.end())
        return;
    const std::string prefix = formatProfileId(it->second) + ".";
    m_headers.erase(it);
    const std::string current = m_headers.empty() ? std::string() : m_headers.begin()->first;
    m_lastUser = current;
    m_currentUser = current;
    m_headersDirty = true;
    saveHeaders();
    m_removed = true;

    const std::string folder = toLowerAscii(getProfilesFolder());
    std::list<std::string> names;
    if (iFileManager* manager = files())
        manager->listUserFiles(folder, names);
    for (const std::string& file : names) {
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + file;
        forgetPath(path);
        if (iFileManager* manager = files(); manager && !manager->deleteFile(path))
            log("(EE) Can't delete \"%s\".", path.c_str());
    }
}

} // namespace Engine
