#pragma once

#include "iSerializable.h"

#include <cstdint>
#include <string>

// What a tower carries from mission to mission: its kind, experience and the
// branches chosen in its upgrade tree. Every tower has one; the hero slots
// keep theirs between missions.
class cHeroTowerProperties : public iSerializable {
public:
    // Deepest branch position a record may name; a tree is far shallower.
    static constexpr int kMaxDepth = 32;

    cHeroTowerProperties(int kind = -1, uint32_t experience = 0, int branchDepth = 0, int level = 0);
    cHeroTowerProperties(const cHeroTowerProperties&) = default;
    cHeroTowerProperties& operator=(const cHeroTowerProperties&) = default;
    virtual ~cHeroTowerProperties() = default;

    // Saved form: an int length, then that many bytes of the text form.
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;

    // The child chosen at `position`: -1 beyond the string and for '/' (a
    // depth without a choice).
    int getDigit(int position) const;
    // Pads with '/' up to the position, then writes the digit. Refuses a
    // position outside 0..kMaxDepth-1 or a value outside 0..9.
    void setDigit(int position, int value);
    void reset();

    bool isEmpty() const { return m_kind < 0; }

    // "kind experience depth level digits": the four numbers each followed by
    // one blank, then the digit string.
    std::string toString() const;
    // Reads the text form; null leaves the record unchanged, and so does a
    // text whose numbers do not read. Values out of range are clamped and
    // logged: a record from a profile is outside input.
    void fromString(const char* text);

    bool operator==(const cHeroTowerProperties& other) const
    {
        return m_kind == other.m_kind && m_experience == other.m_experience && m_branchDepth == other.m_branchDepth &&
            m_level == other.m_level && m_digits == other.m_digits;
    }

    int m_kind;
    uint32_t m_experience;
    int m_branchDepth;
    int m_level;
    std::string m_digits;
};
