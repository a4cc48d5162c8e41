/*
 * Turns level file attributes into typed values and decides whether a mission may be used. The
 * readers report Absent, Read or Bad and write their output on Read alone, so a caller's default
 * survives the other two. checkMission runs a cMissionCheck over one mission node; it logs a fault
 * and carries on, so one pass can list several, and a single one refuses the mission. isWellFormed
 * is a separate test of the file as a whole and hands no document on.
 */
#include "levelFile.h"

#include "cWave.h"

#include "cXML.h"
#include "iFile.h"
#include "iFileManager.h"
#include "iXML.h"
#include "log.h"

#include <charconv>
#include <memory>
#include <cmath>
#include <set>
#include <string_view>

namespace levelFile {

namespace {

// The attribute as ASCII without surrounding blanks; false when it holds any
// other character.
bool asciiValue(const std::wstring& text, std::string& out)
{
    out.clear();
    for (wchar_t c : text) {
        // wchar_t is signed on some platforms, hence the test for values below 0 as well as for
        // NUL. On failure out holds the characters gathered so far, so callers must not use it.
        if (c <= 0 || c > 127)
            return false;
        out += char(c);
    }
    const size_t first = out.find_first_not_of(" \t\r\n");
    // A value of nothing but blanks succeeds with an empty string, which the readers then report
    // as Absent and not as Bad.
    if (first == std::string::npos) {
        out.clear();
        return true;
    }
    out = out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
    return true;
}

template <class T>
bool parseWhole(std::string_view text, T& out)
{
    // from_chars takes no leading plus sign, so "+5" is read as "5"; a lone "+" is left empty and
    // fails below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12abc" stops at the a, and "5.0" read as an int stops at
    // the point. Values too large for T fail through the error code, as does a minus sign for an
    // unsigned T.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" for floating point types. A NaN would slip through
        // the range checks further down, since its comparisons with both bounds are false.
        if (!std::isfinite(value))
            return false;
    }
    out = value;
    return true;
}

template <class T>
eValue readNumber(const Engine::iXML& node, const char* key, T& out)
{
    const std::wstring& text = node.getAttribute(key);
    if (text.empty())
        return eValue::Absent;
    std::string ascii;
    if (!asciiValue(text, ascii))
        return eValue::Bad;
    if (ascii.empty())
        return eValue::Absent;
    return parseWhole(ascii, out) ? eValue::Read : eValue::Bad;
}

} // namespace

eValue readFloat(const Engine::iXML& node, const char* key, float& out)
{
    return readNumber(node, key, out);
}

eValue readInt(const Engine::iXML& node, const char* key, int& out)
{
    return readNumber(node, key, out);
}

eValue readUInt(const Engine::iXML& node, const char* key, uint32_t& out)
{
    return readNumber(node, key, out);
}

eValue readPoint(const Engine::iXML& node, const char* key, Vector2& out)
{
    const std::wstring& text = node.getAttribute(key);
    if (text.empty())
        return eValue::Absent;
    std::string ascii;
    if (!asciiValue(text, ascii))
        return eValue::Bad;
    if (ascii.empty())
        return eValue::Absent;
    // The first space or comma ends x, then further spaces are skipped: "120, 45" gives 120 and
    // 45. "120 ,45" is Bad, because the comma is then left at the front of y.
    const size_t blank = ascii.find_first_of(" ,");
    if (blank == std::string::npos)
        return eValue::Bad;
    Vector2 point;
    std::string_view rest = std::string_view(ascii).substr(blank + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Both halves go into a local point first, so a bad y cannot leave the caller with a new x
    // beside an old y.
    if (!parseWhole(std::string_view(ascii).substr(0, blank), point.x) || !parseWhole(rest, point.y))
        return eValue::Bad;
    out = point;
    return eValue::Read;
}

eValue readColor(const Engine::iXML& node, const char* key, uint32_t& out)
{
    const std::wstring& text = node.getAttribute(key);
    if (text.empty())
        return eValue::Absent;
    std::string ascii;
    if (!asciiValue(text, ascii))
        return eValue::Bad;
    if (ascii.empty())
        return eValue::Absent;
    std::string_view digits = ascii;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // Eight hex digits fill the 32 bits, so the parse below cannot overflow. Short values are not
    // stretched: "FF8000" becomes 0xFFFF8000 and "FFF" becomes 0xFF000FFF, while seven or eight
    // digits bring their own alpha.
    if (digits.empty() || digits.size() > 8)
        return eValue::Bad;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return eValue::Bad;
    // Six digits give the colour and keep an opaque alpha.
    out = digits.size() <= 6 ? (value | 0xFF000000u) : value;
    return eValue::Read;
}

bool isTemplate(const Engine::iXML& node, const char* key)
{
    // Compares the raw attribute without trimming, so "% " is no template and the number readers
    // find it Bad.
    return node.getAttribute(key) == L"%";
}

void logFault(const std::string& file, int mission, const std::string& where, const char* key, const char* what)
{
    Engine::log("(EE) %s: mission %d, %s: \"%s\" %s", file.c_str(), mission + 1, where.c_str(), key, what);
}

namespace {

// One mission's check; counts the faults it logs.
class cMissionCheck {
public:
    cMissionCheck(const std::string& file, int mission) : m_file(file), m_mission(mission) {}

    int faults() const { return m_faults; }

    void fault(const std::string& where, const char* key, const char* what)
    {
        logFault(m_file, m_mission, where, key, what);
        ++m_faults;
    }

    // A number that may be absent; present, it must read and lie in range.
    template <class T>
    void optional(const Engine::iXML& node, const std::string& where, const char* key, T low, T high)
    {
        T value{};
        eValue state;
        if constexpr (std::is_same_v<T, float>)
            state = readFloat(node, key, value);
        else if constexpr (std::is_same_v<T, int>)
            state = readInt(node, key, value);
        else
            state = readUInt(node, key, value);
        // Absent passes silently, and both bounds are allowed values. A number too large for T
        // already comes back as Bad, so it is logged as not a number.
        if (state == eValue::Bad)
            fault(where, key, "is not a number");
        else if (state == eValue::Read && (value < low || value > high))
            fault(where, key, "is out of range");
    }

    void point(const Engine::iXML& node, const std::string& where, const char* key, bool required)
    {
        Vector2 value;
        const eValue state = readPoint(node, key, value);
        if (state == eValue::Bad)
            fault(where, key, "is not two numbers");
        else if (state == eValue::Absent && required)
            fault(where, key, "is missing");
    }

    void mission(const Engine::iXML& node);

private:
    void background(const Engine::iXML& node);
    void paths(const Engine::iXML& node);
    void objects(const Engine::iXML& node);
    void waves(const Engine::iXML& node);
    void group(const Engine::iXML& node, const std::string& where);

    // A reference, so the string given to the constructor has to outlive the check.
    const std::string& m_file;
    int m_mission;
    int m_faults = 0;
    // Filled by paths and looked up by group, which is why mission checks the background before
    // the waves. When no path id could be read the set is empty, and the groups' path_id values
    // are faulted as well.
    std::set<int> m_pathIds;
};

const char* kFactorKeys[] = {"factor_speed_move", "factor_speed_attack", "factor_hit_power", "factor_health",
    "factor_perk", "factor_money"};

void cMissionCheck::mission(const Engine::iXML& node)
{
    int lives = 0;
    const eValue livesState = readInt(node, "lives", lives);
    if (livesState == eValue::Absent)
        fault("mission", "lives", "is missing");
    else if (livesState == eValue::Bad)
        fault("mission", "lives", "is not a number");
    else if (lives <= 0)
        fault("mission", "lives", "must be above 0");
    optional(node, "mission", "money_start", 0, 1000000000);

    Engine::iXML* background = nullptr;
    if (!node.getChild("background", background) || !background)
        fault("mission", "background", "is missing");
    else
        this->background(*background);

    Engine::iXML* waves = nullptr;
    if (!node.getChild("waves", waves) || !waves || waves->getChildCount() == 0)
        fault("mission", "waves", "lists no wave");
    else
        this->waves(*waves);
}

void cMissionCheck::background(const Engine::iXML& node)
{
    Engine::iXML* picture = nullptr;
    if (!node.getChild("background", picture) || !picture || picture->getAttribute("texture").empty())
        fault("background", "background", "has no picture");
    point(node, "background", "box_exploding_pos", false);
    point(node, "background", "tower_place_on_box", false);
    Engine::iXML* places = nullptr;
    if (node.getChild("extra_tower_places", places) && places) {
        for (int i = 0; i < places->getChildCount(); ++i) {
            Engine::iXML* place = nullptr;
            if (places->getChildAt(i, place) && place)
                point(*place, "extra_tower_places/" + std::to_string(i + 1), "position", true);
        }
    }
    paths(node);
    objects(node);
}

void cMissionCheck::paths(const Engine::iXML& node)
{
    Engine::iXML* paths = nullptr;
    if (!node.getChild("pathes", paths) || !paths || paths->getChildCount() == 0) {
        fault("background", "pathes", "lists no path");
        return;
    }
    for (int i = 0; i < paths->getChildCount(); ++i) {
        Engine::iXML* path = nullptr;
        if (!paths->getChildAt(i, path) || !path)
            continue;
        const std::string where = "pathes/" + std::to_string(i + 1);
        int id = 0;
        const eValue idState = readInt(*path, "id", id);
        // Insertion is tried for an id that was read, and fails for a number already present.
        // Negative ids are accepted here, but group reads path_id as unsigned and so cannot name
        // them.
        if (idState != eValue::Read)
            fault(where, "id", idState == eValue::Absent ? "is missing" : "is not a number");
        else if (!m_pathIds.insert(id).second)
            fault(where, "id", "is used by an earlier path");
        // A short path is still walked by the loop below, so its unreadable points are logged in
        // the same pass.
        if (path->getChildCount() < 3)
            fault(where, "point", "needs three or more points");
        for (int p = 0; p < path->getChildCount(); ++p) {
            Engine::iXML* point = nullptr;
            if (path->getChildAt(p, point) && point)
                this->point(*point, where + "/" + std::to_string(p + 1), "point", true);
        }
    }
}

void cMissionCheck::objects(const Engine::iXML& node)
{
    Engine::iXML* objects = nullptr;
    if (node.getChild("objects", objects) && objects) {
        for (int i = 0; i < objects->getChildCount(); ++i) {
            Engine::iXML* object = nullptr;
            if (!objects->getChildAt(i, object) || !object)
                continue;
            const std::string where = "objects/" + std::to_string(i + 1);
            // The range spans the whole type, so this faults an id that cannot be read and nothing
            // else.
            optional(*object, where, "id", 0u, 0xFFFFFFFFu);
            point(*object, where, "position", false);
        }
    }
    Engine::iXML* base = nullptr;
    if (node.getChild("base", base) && base) {
        int count = 0;
        float timeout = 0.0f;
        optional(*base, "base", "count", 0, 1000);
        // The timeout matters once count is above 0: a count of 3 without a timeout is a fault,
        // while a count of 0 or none leaves the timeout unchecked. An unreadable count was already
        // logged by the call above.
        if (readInt(*base, "count", count) == eValue::Read && count > 0 &&
            (readFloat(*base, "timeout", timeout) != eValue::Read || timeout <= 0.0f || timeout > 60.0f))
            fault("base", "timeout", "must be a number of seconds above 0 for blinking");
    }
}

void cMissionCheck::waves(const Engine::iXML& node)
{
    for (int w = 0; w < node.getChildCount(); ++w) {
        Engine::iXML* wave = nullptr;
        if (!node.getChildAt(w, wave) || !wave)
            continue;
        const std::string where = "waves/" + std::to_string(w + 1);
        Engine::iXML* enemies = nullptr;
        if (!wave->getChild("enemies", enemies) || !enemies || enemies->getChildCount() == 0) {
            fault(where, "enemies", "lists no group");
            continue;
        }
        for (int g = 0; g < enemies->getChildCount(); ++g) {
            Engine::iXML* group = nullptr;
            if (enemies->getChildAt(g, group) && group)
                this->group(*group, where + "/group " + std::to_string(g + 1));
        }
    }
}

void cMissionCheck::group(const Engine::iXML& node, const std::string& where)
{
    int random = -1;
    // random stays -1 when it is absent or unreadable, so templates are then off and a "%" in the
    // numeric keys below is logged as a fault.
    if (readInt(node, "random", random) == eValue::Bad)
        fault(where, "random", "is not a number");
    const bool templated = random > 0;
    auto numberOrTemplate = [&](const char* key, float low, float high) {
        if (templated && isTemplate(node, key))
            return;
        optional(node, where, key, low, high);
    };

    // Presence is all that is tested; the id is not looked up among the registered units here.
    if (node.getAttribute("enemy_id").empty())
        fault(where, "enemy_id", "is missing");
    // A templated path_id holds no number to look up, so the paths it can be drawn from must exist
    // instead: a random of 1 needs path 0, and 2 or more needs paths 0 and 1.
    if (!(templated && isTemplate(node, "path_id"))) {
        // An absent path_id leaves this 0, so the group passes if the mission has a path with id
        // 0. The upper limit below guards the conversion to int: 4294967295 would turn into -1 and
        // could match a path with that id.
        uint32_t path = 0;
        const eValue state = readUInt(node, "path_id", path);
        if (state == eValue::Bad)
            fault(where, "path_id", "is not a number");
        else if (path > 0x7FFFFFFFu || !m_pathIds.count(int(path)))
            fault(where, "path_id", "names no path of the mission");
    } else if (!m_pathIds.count(0) || (random >= 2 && !m_pathIds.count(1))) {
        fault(where, "path_id", "is drawn from paths 0 and 1, which the mission lacks");
    }
    numberOrTemplate("count", 0.0f, float(cWave::kMaxCount));
    numberOrTemplate("delta_time", 0.0f, cWave::kMaxSeconds);
    // start_time, order and boss take no template: a "%" here is Bad even in a group with random
    // above 0.
    optional(node, where, "start_time", 0.0f, cWave::kMaxSeconds);
    optional(node, where, "order", 0u, 0xFFFFFFFFu);
    optional(node, where, "boss", 0u, 2u);
    uint32_t color = 0;
    if (readColor(node, "color", color) == eValue::Bad)
        fault(where, "color", "is not a colour");
    // The factors do not go through optional because its lower bound is inclusive: here 0 is
    // refused, 1000 is accepted and an absent factor passes.
    for (const char* key : kFactorKeys) {
        if (templated && isTemplate(node, key))
            continue;
        float factor = 1.0f;
        const eValue state = readFloat(node, key, factor);
        if (state == eValue::Bad)
            fault(where, key, "is not a number");
        else if (state == eValue::Read && (factor <= 0.0f || factor > 1000.0f))
            fault(where, key, "must be above 0");
    }
}

} // namespace

bool isWellFormed(const std::string& path)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    // An empty path or a missing file manager leaves the pointer null, just as an open that yields
    // no file does, so they share one message.
    std::unique_ptr<Engine::iFile> file(files && !path.empty() ? files->openFile(path, Engine::GENERIC_READ) : nullptr);
    if (!file) {
        Engine::log("(EE) Level file \"%s\" cannot be read.", path.c_str());
        return false;
    }
    const int32_t size = file->getSize();
    // A negative size would become a huge size_t, so it is clamped before the buffer is allocated.
    // The next line refuses sizes of 0 or less before it tries to read.
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (size <= 0 || file->read(bytes.data(), uint32_t(size)) != uint32_t(size)) {
        Engine::log("(EE) Level file \"%s\" is empty or cannot be read whole.", path.c_str());
        return false;
    }
    // The document serves to learn whether the bytes parse and is dropped on return, so a caller
    // that wants the content has to load it itself.
    Engine::cXML document;
    std::string error;
    if (!document.parseBuffer(bytes.data(), bytes.size(), error)) {
        Engine::log("(EE) Level file \"%s\" is damaged (%s); none of its missions is played.", path.c_str(),
            error.c_str());
        return false;
    }
    return true;
}

bool checkMission(const Engine::iXML& mission, const std::string& file, int index)
{
    // index counts from 0, since logFault adds 1 for display. "cell_size" is not among the keys
    // checked, so a true result says nothing about it.
    cMissionCheck check(file, index);
    check.mission(mission);
    return check.faults() == 0;
}

} // namespace levelFile
