#pragma once

class cInfoString;

// One character of an info string: where its columns start in the owner's
// font mask.
class cMySymbol {
public:
    cMySymbol() = default;
    cMySymbol(const cInfoString* owner, int firstColumn) : m_owner(owner), m_firstColumn(firstColumn) {}
    virtual ~cMySymbol() = default;
    cMySymbol(const cMySymbol&) = default;
    cMySymbol& operator=(const cMySymbol&) = default;

    void set(const cInfoString* owner, int firstColumn);
    // The lit dots of one column, top row at y.
    void drawColumn(int column, float x, float y) const;
    int getFirstColumn() const { return m_firstColumn; }

private:
    const cInfoString* m_owner = nullptr;
    int m_firstColumn = 0;
};
