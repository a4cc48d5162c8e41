/*
 * Runs a line of text across the screen as dots taken from a font mask. The constructor loads the
 * mask, setText turns characters into symbols that point into it and restarts the motion, update
 * moves the line through its three states, and draw places the columns. Update and draw must both
 * run: update moves the line but never ends it, and draw clears m_visible once no column is left.
 */
#include "cInfoString.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iFile.h"
#include "iFileManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr const char* kConfig = "game/infostring.xml";
constexpr float kTwoPi = 6.28318531f;
constexpr float kSpeed = 900.0f;       // logical pixels a second
constexpr float kHoldSeconds = 1.0f;
constexpr float kWaveSpeed = 10.0f;    // radians a second
constexpr float kColumnPhase = 0.2f;   // radians from one column to the next
// Bounds that keep a bad configuration from asking for a huge mask.
constexpr int kMostDots = 64;

} // namespace

cInfoString::cInfoString()
{
    Engine::iXML* document = acquireLayout(kConfig);
    Engine::iXML* dot = nullptr;
    Engine::iXML* font = nullptr;
    if (document && document->getChild("dot", dot) && dot) {
        m_dot = std::make_unique<gfxSprite>(dot);
        Engine::stringToFloat(m_dotsDelta, dot->getAttribute("dots_delta"));
        Engine::stringToFloat(m_amplitude, dot->getAttribute("amplitude"));
    }
    std::string path;
    if (document && document->getChild("font", font) && font) {
        Engine::stringToInt(m_width, font->getAttribute("width"));
        Engine::stringToInt(m_height, font->getAttribute("height"));
        m_symbols = Engine::toUtf8(font->getAttribute("symbols"));
        path = Engine::toUtf8(font->getAttribute("file"));
    }
    // A size out of range turns into an empty font: without symbols setText finds no character,
    // and the mask gets no bytes.
    if (m_width <= 0 || m_height <= 0 || m_width > kMostDots || m_height > kMostDots) {
        if (document)
            Engine::log("(EE) Info string: \"%s\" needs a font of 1 to %d dots across and down.", kConfig, kMostDots);
        m_width = m_height = 0;
        m_symbols.clear();
    }
    // Bytes in one mask row, all symbols side by side: 40 symbols of width 5 give 200.
    m_stride = m_width * int(m_symbols.size());
    const size_t size = size_t(m_height) * size_t(m_stride);
    // Filled with 1, unlit, so bytes that the file does not supply stay dark.
    m_mask.assign(size, 1);
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    std::unique_ptr<Engine::iFile> file(files && !path.empty() && size > 0 ? files->openFile(path, Engine::GENERIC_READ)
                                                                          : nullptr);
    if (file) {
        if (file->getSize() != int32_t(size))
            Engine::log("(WW) Font mask '%s' size should be %d", path.c_str(), int(size));
        file->read(m_mask.data(), uint32_t(size));
    }
    releaseLayout(&document);
}

cInfoString::~cInfoString() = default;

uint8_t cInfoString::maskAt(int row, int column) const
{
    // Without the column test, a column past the stride would read from the next row.
    if (row < 0 || row >= m_height || column < 0 || column >= m_stride)
        return 1;
    return m_mask[size_t(row) * size_t(m_stride) + size_t(column)];
}

void cInfoString::setText(const char* format, ...)
{
    m_state = STATE_ENTERING;
    m_visible = true;
    // Centres the rows on the screen: 8 rows 10 pixels apart on a height of 600 start at 260.
    m_top = (float(gfxRenderer::s_screenHeight) - float(m_height) * m_dotsDelta) * 0.5f;
    m_x = float(gfxRenderer::s_screenWidth);
    m_phase = 0.0f;
    m_text.clear();
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters and the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    for (const char* c = text; *c; ++c) {
        const size_t j = m_symbols.find(*c);
        // The index in the symbol list gives the first mask column: index 3 at width 5 starts at
        // column 15.
        if (j != std::string::npos)
            m_text.emplace_back(this, int(j) * m_width);
    }
}

void cInfoString::setNumber(int n) { setText("%.2d", n); }

void cInfoString::update(float dt)
{
    if (!m_visible)
        return;
    m_phase += kWaveSpeed * dt;
    // A loop, because one long frame can add more than a full turn.
    while (m_phase > kTwoPi)
        m_phase -= kTwoPi;
    switch (m_state) {
    case STATE_ENTERING: {
        m_x -= kSpeed * dt;
        // Left edge of the centred line: 4 symbols of 5 columns at 10 pixels are 200 wide, so 300
        // on a screen of 800. A line wider than the screen gets a negative value and still stops
        // there.
        const float centre =
            (float(gfxRenderer::s_screenWidth) - float(m_text.size()) * float(m_width) * m_dotsDelta) * 0.5f;
        if (m_x <= centre) {
            m_x = centre;
            m_state = STATE_HOLDING;
            m_hold = kHoldSeconds;
        }
        break;
    }
    case STATE_HOLDING:
        m_hold -= dt;
        if (m_hold <= 0.0f)
            m_state = STATE_LEAVING;
        break;
    default: m_x -= kSpeed * dt; break;
    }
}

void cInfoString::draw()
{
    if (!m_visible)
        return;
    // Set again below by a column that has not yet passed the left edge. Columns still beyond the
    // right edge count too, otherwise a message would end before it came in.
    m_visible = false;
    const float screen = float(gfxRenderer::s_screenWidth);
    float cx = m_x;
    float p = m_phase;
    for (const cMySymbol& symbol : m_text) {
        for (int column = 0; column < m_width; ++column) {
            if (cx + m_dotsDelta > 0.0f) {
                m_visible = true;
                symbol.drawColumn(column, cx, m_top + std::sin(p) * m_amplitude);
                if (cx > screen + m_dotsDelta)
                    break;
            }
            // Phase and position also advance for columns already off the left, so the wave keeps
            // its shape as the line leaves.
            p += kColumnPhase;
            if (p > kTwoPi)
                p -= kTwoPi;
            cx += m_dotsDelta;
        }
    }
}
