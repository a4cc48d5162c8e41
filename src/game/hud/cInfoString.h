#pragma once

#include "cMySymbol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class gfxSprite;

// A short message as a line of dots, like a dot-matrix sign: it runs in
// from the right edge, holds centred for a second and runs out to the left,
// every column bobbing on a wave a little behind the one before.
//
// "game/infostring.xml": child "dot" (the dot's sprite keys, "dots_delta",
// "amplitude") and child "font" ("width", "height", "symbols": the
// characters in mask order, "file": the mask). The mask is height rows of
// width x symbols bytes, 0 for a lit dot; a mask of another size is logged
// and the bytes it has are used. Characters missing from the font are
// skipped.
class cInfoString {
public:
    enum eState { STATE_ENTERING = 0, STATE_HOLDING = 1, STATE_LEAVING = 2 };

    cInfoString();
    virtual ~cInfoString();
    cInfoString(const cInfoString&) = delete;
    cInfoString& operator=(const cInfoString&) = delete;

    void setText(const char* format, ...);
    // At least two digits: 7 runs as "07".
    void setNumber(int n);
    void update(float dt);
    // Also finds out whether any column is still on screen.
    void draw();

    bool isVisible() const { return m_visible; }
    int getState() const { return m_state; }
    float getX() const { return m_x; }
    float getTop() const { return m_top; }
    size_t getSymbolCount() const { return m_text.size(); }
    const std::vector<cMySymbol>& getSymbols() const { return m_text; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getStride() const { return m_stride; }
    float getDotsDelta() const { return m_dotsDelta; }
    // The mask byte of row r at mask column c; 1 (unlit) outside the mask.
    uint8_t maskAt(int row, int column) const;
    gfxSprite* getDot() const { return m_dot.get(); }

private:
    bool m_visible = false;
    int m_state = STATE_ENTERING;
    std::unique_ptr<gfxSprite> m_dot;
    std::vector<uint8_t> m_mask;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    float m_amplitude = 0.0f;
    float m_dotsDelta = 0.0f;
    std::string m_symbols;
    float m_x = 0.0f;
    float m_top = 0.0f;
    float m_phase = 0.0f;
    float m_hold = 0.0f;
    std::vector<cMySymbol> m_text;
};
