#pragma once

#include "system/widgets/guiObject.h"

namespace Engine {
class iXML;
}
class cNode;
class gfxAnimation2;

// A row of rank icons (the big ones of a tower type), frames first to
// last - 1, stepped by "delta" and aligned on "position" ("align": 0 centre,
// 1 left, 2 right). Its place is fixed by the layout: setPosition does
// nothing.
class cTowerStars : public guiObject {
public:
    cTowerStars(int id, Engine::iXML* node, const char* child);

    void draw() override;
    void setPosition(const Vector2*) override {}
    void reload() override {}

    // Frames first to first + count - 1 of the node's big rank icon; a
    // null node or a count of 0 empties the row.
    void setStars(const cNode* node, int first, int count);

    int getFirst() const { return m_first; }
    int getLast() const { return m_last; }
    int getCount() const { return m_icon ? m_last - m_first : 0; }

private:
    int m_align = 0;
    float m_delta = 0;
    Vector2 m_position;
    int m_first = 0;
    int m_last = 0;
    gfxAnimation2* m_icon = nullptr; // the perk table's
};
