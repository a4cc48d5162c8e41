/*
 * Converts a tower's record to and from one line of text, and frames that text with its length in
 * a saved mission. Saving runs through toString, and loading reads the length, then the text, and
 * hands it to fromString, which does the range checks. Branch choices are kept as characters, one
 * per depth, with '/' holding the place of a depth where nothing was chosen.
 */
#include "cHeroTowerProperties.h"

#include "iFile.h"
#include "log.h"

#include <locale>
#include <sstream>

namespace {

// A tower has three levels, 0 to 2.
constexpr int kMaxLevel = 2;
// Kinds index the four roots of the upgrade tree; anything larger is simply
// a kind the tree does not have, which its lookups answer with null.
constexpr int kMaxKind = 1000;
// The text form of a sane record is far shorter.
constexpr int32_t kMaxSavedLength = 256;

// '/' is the character just before '0' in ASCII, so a single range covers the ten digits and the
// "no choice" mark.
bool isDigitChar(char c) { return c >= '/' && c <= '9'; }

} // namespace

cHeroTowerProperties::cHeroTowerProperties(int kind, uint32_t experience, int branchDepth, int level)
    : m_kind(kind), m_experience(experience), m_branchDepth(branchDepth), m_level(level)
{
}

void cHeroTowerProperties::reset() { *this = cHeroTowerProperties(); }

int cHeroTowerProperties::getDigit(int position) const
{
    if (position < 0 || size_t(position) >= m_digits.size() || m_digits[size_t(position)] == '/')
        return -1;
    return m_digits[size_t(position)] - '0';
}

void cHeroTowerProperties::setDigit(int position, int value)
{
    if (position < 0 || position >= kMaxDepth || value < 0 || value > 9) {
        Engine::log("(EE) Hero tower: branch %d at depth %d refused.", value, position);
        return;
    }
    // Growing first keeps the string free of gaps: with "1" stored, setting depth 3 to 2 gives
    // "1///" and then "1//2", so depths 1 and 2 still answer -1.
    if (m_digits.size() <= size_t(position))
        m_digits.resize(size_t(position) + 1, '/');
    m_digits[size_t(position)] = char('0' + value);
}

std::string cHeroTowerProperties::toString() const
{
    return std::to_string(m_kind) + ' ' + std::to_string(m_experience) + ' ' + std::to_string(m_branchDepth) + ' ' +
        std::to_string(m_level) + ' ' + m_digits;
}

void cHeroTowerProperties::fromString(const char* text)
{
    if (!text)
        return;
    std::istringstream in(text);
    // The classic locale has no digit grouping, so a global locale set elsewhere cannot change how
    // the numbers read.
    in.imbue(std::locale::classic());
    int kind = -1;
    // Wider than the stored field, so that -1 or 4294967296 arrives as itself and fails the range
    // check below instead of wrapping into a plausible uint32_t.
    int64_t experience = 0;
    int depth = 0;
    int level = 0;
    in >> kind;
    in.get();
    in >> experience;
    in.get();
    in >> depth;
    in.get();
    in >> level;
    // Tested before the digits are read, because a record without branches has none and that later
    // read may fail harmlessly.
    if (in.fail()) {
        Engine::log("(WW) Hero tower record \"%s\" does not read; ignored.", text);
        return;
    }
    in.get();
    std::string digits;
    in >> digits;

    if (kind < -1 || kind > kMaxKind) {
        Engine::log("(WW) Hero tower kind %d out of range; the record is empty.", kind);
        kind = -1;
    }
    if (experience < 0 || experience > int64_t(UINT32_MAX)) {
        Engine::log("(WW) Hero tower experience %lld out of range; 0 used.", static_cast<long long>(experience));
        experience = 0;
    }
    if (level < 0 || level > kMaxLevel) {
        Engine::log("(WW) Hero tower level %d out of range; clamped.", level);
        level = level < 0 ? 0 : kMaxLevel;
    }
    if (depth < 0 || depth > kMaxDepth) {
        Engine::log("(WW) Hero tower branch depth %d out of range; clamped.", depth);
        depth = depth < 0 ? 0 : kMaxDepth;
    }
    // Keeps the longest valid prefix, at most kMaxDepth characters: "12a4" becomes "12".
    // Characters after a bad one are dropped too, since their depth could no longer be relied on.
    size_t valid = 0;
    while (valid < digits.size() && valid < size_t(kMaxDepth) && isDigitChar(digits[valid]))
        ++valid;
    if (valid < digits.size()) {
        Engine::log("(WW) Hero tower branches \"%s\" cut to %zu.", digits.c_str(), valid);
        digits.resize(valid);
    }

    // Members change only from here on, which is how an unreadable text leaves the record
    // untouched.
    m_kind = kind;
    m_experience = uint32_t(experience);
    m_branchDepth = depth;
    m_level = level;
    m_digits = digits;
}

bool cHeroTowerProperties::save(Engine::iFile* file)
{
    if (!file)
        return false;
    const std::string text = toString();
    const int32_t length = int32_t(text.size());
    // The length goes first and the text follows only if it was written whole. The record "2 150 1
    // 0 3" takes 4 + 11 bytes.
    return file->write(&length, sizeof(length)) == sizeof(length) &&
        file->write(text.data(), uint32_t(length)) == uint32_t(length);
}

bool cHeroTowerProperties::load(Engine::iFile* file)
{
    if (!file)
        return false;
    int32_t length = 0;
    if (file->read(&length, sizeof(length)) != sizeof(length)) {
        Engine::log("(EE) Hero tower record: the saved mission ends early.");
        return false;
    }
    // Checked before the string is allocated: a negative length converted to size_t would ask for
    // an enormous buffer.
    if (length < 0 || length > kMaxSavedLength) {
        Engine::log("(EE) Hero tower record: length %d refused.", length);
        return false;
    }
    std::string text(size_t(length), '\0');
    if (length > 0 && file->read(text.data(), uint32_t(length)) != uint32_t(length)) {
        Engine::log("(EE) Hero tower record: the saved mission ends early.");
        return false;
    }
    fromString(text.c_str());
    return true;
}
