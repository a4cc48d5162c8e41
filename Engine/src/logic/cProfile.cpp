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

std::string cProfile::buildPropertiesText()
{
    std::ostringstream out;
    out << kDeclaration << "<props>\n";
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
    for (int i = 0; i < root->getChildCount(); ++i) {
        iXML* child = nullptr;
        if (!root->getChildAt(i, child) || !child)
            continue;
        uint32_t id = 0;
        stringToULong(id, child->getAttribute("ID"));
        m_headers.emplace(attributeUtf8(child, "Name"), int32_t(id));
    }
    m_headersDirty = false;
}

void cProfile::recoverProperties(const std::string& path, iXML*& doc, std::string& docPath)
{
    m_propertiesDamaged = true;
    log("(EE) The profile file \"%s\" is damaged (%s); it is kept as \"%s%s\".", path.c_str(),
        getLastError().c_str(), path.c_str(), kRawCopySuffix);
    keepDamagedCopy(path);
    logString("(WW) Profile file has been corrupted, try to load backup");
    docPath = path + kBackupSuffix;
    doc = openPropertiesXML(docPath);
    if (doc)
        copyChecked(docPath, path);
    else if (s_corruptedCallback)
        s_corruptedCallback();
}

void cProfile::load()
{
    if (m_currentUser.empty())
        return;
    m_loaded = true;

    if (isHeadersFilePresent()) {
        bool clean = false;
        readCurrentUser(&clean, nullptr, false);
        if (!clean) {
            const std::string players = headersPath();
            log("(EE) The players' file \"%s\" is damaged (%s); it is kept as \"%s%s\" and its backup restored.",
                players.c_str(), getLastError().c_str(), players.c_str(), kRawCopySuffix);
            keepDamagedCopy(players);
            m_headersDamaged = true;
            bool restored = false;
            restoreHeadersFromBackup(&restored, nullptr);
            if (!restored)
                log("(EE) The players' file and its backup are both damaged.");
            else
                m_headersDamaged = false;
        }
    }

    if (!isHeadersFilePresent()) {
        createHeader();
    } else {
        const std::string players = headersPath();
        bool clean = false;
        iXML* doc = readDocument(players, clean);
        loadHeaders(doc);
        forgetDocument(players, doc);
        if (m_currentUser != m_lastUser) {
            m_lastUser = m_currentUser;
            m_headersDirty = true;
        }
        if (!m_headers.count(m_currentUser))
            createHeader();

        const std::string path = propertiesPath();
        // The document read may turn out to be the backup's.
        std::string docPath = path;
        iXML* props = openPropertiesXML(path);
        if (!props && isKnown(path))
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
    if (!m_headersDamaged)
        copyChecked(path, path + kBackupSuffix);
    if (writeWhole(path, text))
        m_headersDamaged = false;
}

void cProfile::saveProperties()
{
    // After a removal the maps hold the removed (or previous) player's
    // values, which belong to nobody now.
    if (m_currentUser.empty() || m_removed)
        return;
    assert(!m_headers.empty());
    const std::string text = buildPropertiesText();
    std::string path;
    try {
        path = toLowerAscii(propertiesPath());
    } catch (const char* message) {
        log("(EE) %s", message);
        return;
    }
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
