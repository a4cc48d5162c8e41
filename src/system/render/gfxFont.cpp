// Bitmap text.
//
// Rules and why they hold:
// - A glyph file is parsed once per file name and shared through a use
//   count: the cache entry goes with its last font. A font that failed to
//   read its file holds no use, so it never lowers the count of an entry a
//   later font made under the same name.
// - Layout is one walk over the text used for drawing, measuring tests and
//   the edit box alike, so what is measured is what is drawn. Lines wrap only
//   at spaces; a word wider than the box stays whole on its own line.
// - Every later line is aligned like the first: right-aligned lines all end
//   at the box's right edge.
#include "gfxFont.h"

#include "gfxGlyphTable.h"
#include "gfxRenderer.h"
#include "gfxSprite.h"
#include "sGfxQuad.h"

#include "DXColor.h"
#include "cTexture.h"
#include "converters.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "iStringManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <cmath>
#include <exception>
#include <map>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr wchar_t kEllipsis[] = L"...";

// uses counts the fonts whose m_glyphsShared is set, not the owners of the shared_ptr; the entry
// is erased when it reaches 0.
struct sCacheEntry {
    std::shared_ptr<const gfxGlyphTable> table;
    int uses = 0;
};

// The one glyph-table cache of the game, by glyph file name. Never destroyed:
// fonts held by static owners (the shell's screens, when Xlib exits the
// process after the display went away) are released after every
// function-local static of this file would have been.
std::map<std::string, sCacheEntry>& glyphCache()
{
    static auto* cache = new std::map<std::string, sCacheEntry>;
    return *cache;
}

// Keys of the string table are upper-case words joined by '_' ("BTN_OK").
bool isTextKey(const std::wstring& text)
{
    bool letter = false;
    for (wchar_t c : text) {
        if (c >= L'A' && c <= L'Z')
            letter = true;
        else if (!(c == L'_' || (c >= L'0' && c <= L'9')))
            return false;
    }
    // Both a letter and an underscore are required: "OK" and "10_20" count as plain text.
    return letter && text.find(L'_') != std::wstring::npos;
}

// Code 160, the no-break space, is as wide as a space, but the wrapping tests compare with 32
// alone, so a line never breaks at it.
bool isSpace(wchar_t c)
{
    return c == 32 || c == 160;
}

Engine::cTexture* requestTexture(const std::string& path)
{
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    if (!manager) {
        Engine::log("(EE) No resource manager for font texture '%s'.", path.c_str());
        return nullptr;
    }
    // Thrown strings and standard exceptions end here as a logged null, which leaves the font
    // without a texture; other exception types pass through to the caller.
    try {
        return manager->getTexture(path);
    } catch (const char* error) {
        Engine::log("(EE) Font texture '%s': %s", path.c_str(), error);
    } catch (const std::exception& error) {
        Engine::log("(EE) Font texture '%s': %s", path.c_str(), error.what());
    }
    return nullptr;
}

// True means the file could be opened, even if it was empty. A short read shrinks the buffer to
// the bytes that arrived, and judging them is left to the parser.
bool readWholeFile(const std::string& name, std::vector<uint8_t>& out)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    std::unique_ptr<Engine::iFile> file(files ? files->openFile(name, Engine::GENERIC_READ) : nullptr);
    if (!file)
        return false;
    const int32_t size = file->getSize();
    out.assign(size > 0 ? size_t(size) : 0, 0);
    const uint32_t got = out.empty() ? 0 : file->read(out.data(), uint32_t(out.size()));
    out.resize(got);
    return true;
}

} // namespace

gfxFont::gfxFont(Engine::iXML* node)
{
    if (node)
        load(node);
}

gfxFont::gfxFont(Engine::iXML* node, const char* child)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        load(found);
}

gfxFont::~gfxFont()
{
    releaseGlyphs();
}

size_t gfxFont::getCachedGlyphFileCount()
{
    return glyphCache().size();
}

// Gives back this font's use at most once, because the flag is cleared before the count drops. The
// entry is found by m_glyphFileName, so this has to run before that name changes.
void gfxFont::releaseGlyphs()
{
    m_glyphs.reset();
    if (!m_glyphsShared)
        return;
    m_glyphsShared = false;
    auto& cache = glyphCache();
    const auto it = cache.find(m_glyphFileName);
    if (it != cache.end() && --it->second.uses <= 0)
        cache.erase(it);
}

void gfxFont::setAlpha(float alpha)
{
    // Fractions are cut and the result is masked, not clamped: 0.5 gives 127, but 1.5 gives 382
    // and wraps to 126. Callers keep alpha between 0 and 1.
    const uint32_t byte = uint32_t(gfxTruncate(alpha * 255.0f)) & 0xFFu;
    m_color = (m_color & 0x00FFFFFFu) | byte << 24;
}

void gfxFont::reload()
{
    if (m_texture)
        m_texture.get()->reload();
}

// Absent keys keep their current values. The order of the blocks matters: the texture comes before
// the glyph file, whose parsing needs the texture's size, and the scale, spacing, box and font
// come before the string, because setText may fit the text to the box at once.
void gfxFont::load(Engine::iXML* node)
{
    if (!node)
        return;
    const std::wstring* value = nullptr;
    // value is set even for an absent key, so it is to be used only after a true result.
    auto has = [&](const char* key) {
        value = &node->getAttribute(key);
        return node->getAttributes().count(key) != 0;
    };
    if (has("texture")) {
        std::string path;
        Engine::stringToNarrow(path, *value);
        if (!path.empty()) {
            m_texture = gfxTextureRef::adopt(requestTexture(path));
            if (m_texture && gfxRenderer::hasInstance())
                gfxRenderer::getInstance()->setTexture(m_texture.get(), 0);
        }
    }
    if (has("anchor")) {
        uint32_t anchor = uint32_t(m_anchor);
        Engine::stringToUInt(anchor, *value);
        m_anchor = int(anchor);
    }
    if (has("flip_v"))
        Engine::stringToBool(m_flipV, *value);
    if (has("flip_h"))
        Engine::stringToBool(m_flipH, *value);
    if (has("multiplier"))
        Engine::stringToFloat(m_multiplier, *value);
    if (has("spacewidth"))
        Engine::stringToFloat(m_spaceWidth, *value);
    if (has("angle")) {
        float degrees = 0;
        // Layouts give degrees, the drawing code wants radians: 90 becomes about 1.571. NaN never
        // compares equal, so it leaves the angle as it was.
        if (Engine::stringToFloat(degrees, *value) == degrees)
            m_angle = degrees * kPi / 180.0f;
    }
    if (has("intersymbol"))
        Engine::stringToFloat(m_interSymbol, *value);
    if (has("interlinear"))
        Engine::stringToFloat(m_interLine, *value);
    if (has("localized"))
        Engine::stringToBool(m_localized, *value);
    if (has("color")) {
        std::wstring digits = *value;
        if (digits.size() >= 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X'))
            digits.erase(0, 2);
        // Starts from the current colour, and the digits are passed on without their optional 0x
        // prefix.
        Engine::DXColor color(m_color);
        Engine::stringToColor(color, digits);
        m_color = color.toARGB();
    }
    if (has("position"))
        Engine::stringToVector2(m_position, *value);
    if (has("align"))
        Engine::stringToInt(m_align, *value);
    if (has("align_vertical"))
        Engine::stringToInt(m_verticalAlign, *value);
    if (has("use_filter"))
        Engine::stringToBool(m_filter, *value);
    if (has("auto_reduce"))
        Engine::stringToBool(m_autoReduce, *value);
    if (has("auto_scale"))
        Engine::stringToBool(m_autoScale, *value);
    if (has("multiline"))
        Engine::stringToBool(m_multiline, *value);
    if (has("size"))
        Engine::stringToVector2(m_size, *value);
    if (has("font")) {
        std::string name;
        Engine::stringToNarrow(name, *value);
        loadGlyphs(name);
    }
    if (has("string")) {
        // A layout's text key missing from the string table shows nothing
        // rather than the key itself.
        if (m_localized && isTextKey(*value)) {
            Engine::iStringManager* strings = Engine::iStringManager::getInstance();
            // getString handing back the key itself is taken as a miss.
            if (strings && strings->getString(*value) == *value) {
                Engine::log("(EE) Text '%s' is not in the string table.", Engine::toUtf8(*value).c_str());
                setText(L"");
                return;
            }
        }
        setText(*value);
    }
}

// On failure the font keeps a private table that is not in the cache, and a line height of 0.
// m_glyphsShared stays false then, so a later release leaves the cache alone.
bool gfxFont::loadGlyphs(const std::string& name)
{
    // The old use goes first, while m_glyphFileName still holds the old name. A sole user loading
    // the same name again therefore drops the entry and reads the file anew.
    releaseGlyphs();
    m_glyphFileName = name;
    auto& cache = glyphCache();
    const auto cached = cache.find(name);
    if (cached != cache.end()) {
        ++cached->second.uses;
        m_glyphs = cached->second.table;
        m_glyphsShared = true;
        m_lineHeight = m_glyphs->getLineHeight();
        return true;
    }
    auto table = std::make_shared<gfxGlyphTable>();
    m_glyphs = table;
    m_lineHeight = 0;
    std::vector<uint8_t> image;
    if (!readWholeFile(name, image)) {
        Engine::log("(WW) Specified font '%s' not found.", name.c_str());
        return false;
    }
    unsigned width = 0, height = 0;
    // The table is parsed against the texture size of the first font to load this file. Later
    // fonts take the cached table without their own texture being looked at.
    gfxTextureSize(m_texture.get(), width, height);
    std::string error;
    switch (table->parse(image.data(), image.size(), width, height, error)) {
    case gfxGlyphTable::PARSE_NOT_FONT:
        Engine::log("(WW) Specified font '%s' is not valid.", name.c_str());
        return false;
    case gfxGlyphTable::PARSE_DAMAGED:
        Engine::log("(EE) Specified font '%s' is damaged: %s; it draws nothing.", name.c_str(), error.c_str());
        return false;
    case gfxGlyphTable::PARSE_OK: break;
    }
    // The entry appears only after a successful parse, already counting this font as its first
    // use.
    cache[name] = sCacheEntry{table, 1};
    m_glyphsShared = true;
    m_lineHeight = table->getLineHeight();
    if (m_autoScale)
        fitToSize();
    return true;
}

void gfxFont::localize(std::wstring& out, const std::wstring& text) const
{
    Engine::iStringManager* strings = m_localized ? Engine::iStringManager::getInstance() : nullptr;
    out = strings ? strings->getString(text) : text;
}

// Translation comes first, so the "/n" marks of a translated text are turned into line breaks too:
// "a/nb" becomes three characters. A slash at the very end stays a slash. What is stored is final;
// drawing does no further lookup.
void gfxFont::setText(const std::wstring& text)
{
    std::wstring localized;
    localize(localized, text);
    m_text.clear();
    m_text.reserve(localized.size());
    for (size_t i = 0; i < localized.size(); ++i) {
        if (localized[i] == L'/' && i + 1 < localized.size() && localized[i + 1] == L'n') {
            m_text.push_back(L'\n');
            ++i;
        } else {
            m_text.push_back(localized[i]);
        }
    }
    if (m_autoScale)
        fitToSize();
}

bool gfxFont::hasGlyph(wchar_t c) const
{
    // A space counts as present even without an entry in the table, because its width comes from
    // m_spaceWidth.
    return c == 32 || (m_glyphs && m_glyphs->find(uint32_t(c)));
}

// The gap between symbols is added to every character, the last one included: advance 10, gap 2
// and multiplier 0.5 give 6. A character without a glyph is 0 wide, which matches walk skipping
// it.
float gfxFont::advanceOf(wchar_t c) const
{
    if (isSpace(c))
        return (m_spaceWidth + m_interSymbol) * m_multiplier;
    const sGfxGlyph* glyph = m_glyphs ? m_glyphs->find(uint32_t(c)) : nullptr;
    return glyph ? (glyph->advance + m_interSymbol) * m_multiplier : 0.0f;
}

float gfxFont::getLineStep() const
{
    return (m_lineHeight + m_interLine) * m_multiplier;
}

// Width of the line that starts at text: it ends at a line break, at a space where the next word
// no longer fits or, with stopAtSpace, at the first space. The inner call measures the next word
// with stopAtSpace set, so the recursion goes one level deep.
float gfxFont::measureRun(const wchar_t* text, size_t length, bool stopAtSpace) const
{
    float width = 0;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == 10)
            break;
        if (c == 32) {
            if (stopAtSpace)
                break;
            // With 60 used in a box of 100, a next word of 40 already wraps, since reaching the
            // edge counts as too wide. The space's own width is left out of the test;
            // measureRunHeight and walk use the same test and must change together with it.
            if (m_multiline && width + measureRun(text + i + 1, length - i - 1, true) >= m_size.x)
                break;
        }
        width += advanceOf(c);
    }
    return width;
}

float gfxFont::measureLine(const std::wstring& text, bool stopAtSpace) const
{
    return measureRun(text.data(), text.size(), stopAtSpace);
}

// Counts lines with the wrapping rule of measureRun. The extra line gap lies only between lines:
// two lines of height 20 with a gap of 4 are 44 high at multiplier 1. A trailing line break adds a
// line, and empty text is 0 high.
float gfxFont::measureRunHeight(const wchar_t* text, size_t length) const
{
    if (length == 0)
        return 0;
    int lines = 1;
    float width = 0;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == 10) {
            ++lines;
            width = 0;
            continue;
        }
        if (c == 32 && m_multiline && width + measureRun(text + i + 1, length - i - 1, true) >= m_size.x) {
            ++lines;
            width = 0;
            continue;
        }
        width += advanceOf(c);
    }
    return (float(lines) * m_lineHeight + float(lines - 1) * m_interLine) * m_multiplier;
}

float gfxFont::measureHeight(const std::wstring& text) const
{
    return measureRunHeight(text.data(), text.size());
}

void gfxFont::fitToSize()
{
    // A box without a width (or height) sets no limit in that direction, and
    // the multiplier never reaches 0: the text must stay on screen.
    constexpr float kStep = 0.01f, kSmallest = 0.01f;
    // Both loops only shrink, so a multiplier lowered for a long text is not raised again for a
    // shorter one. The width test sees the first line alone, because measuring stops at its end.
    // The half step in the limit absorbs rounding errors from repeated subtraction.
    if (m_size.x > 0)
        while (m_multiplier > kSmallest + kStep * 0.5f && measureLine(m_text, false) > m_size.x)
            m_multiplier -= kStep;
    if (m_size.y > 0)
        while (m_multiplier > kSmallest + kStep * 0.5f && measureHeight(m_text) > m_size.y)
            m_multiplier -= kStep;
}

// Offset of a line from the pen's origin. In a box 200 wide, a line of 80 starts at 0, 120 or 60
// for left, right and centred. Centred upright single-line text ignores the box and starts at -40,
// so the point itself is its middle.
float gfxFont::lineStart(float lineWidth, bool rotated) const
{
    switch (m_align) {
    case 1: return 0;
    case 2: return m_size.x - lineWidth;
    default: return (rotated || m_multiline) ? (m_size.x - lineWidth) * 0.5f : -lineWidth * 0.5f;
    }
}

// The pen moves in the text's own frame (along the line and down the lines)
// and is turned into screen coordinates at each glyph.
template <class Emit>
void gfxFont::walk(const Vector2* point, const wchar_t* text, size_t length, Emit emit) const
{
    if (!point || !text)
        return;
    float x0 = point->x, y0 = point->y;
    if (m_anchor != GFX_ANCHOR_TOP_LEFT)
        anchorPoint(m_anchor, x0, y0);
    const bool rotated = m_angle != 0.0f;
    const float c = rotated ? std::cos(m_angle) : 1.0f;
    const float s = rotated ? std::sin(m_angle) : 0.0f;
    const bool hasBox = m_size.x != 0.0f || m_size.y != 0.0f;
    const float step = getLineStep();

    // Having a box in either direction moves the first line down by one line height. For a box 100
    // high, line height 20 and text 40 high, the pen then starts at 20 for top, 50 for centred and
    // 80 for bottom alignment.
    float down = hasBox ? m_lineHeight * m_multiplier : 0.0f;
    float start = lineStart(measureRun(text, length, false), rotated);
    const float height = measureRunHeight(text, length);
    if (m_verticalAlign == 0) {
        // Centred text taller than the box stays at the top, while bottom-aligned text may rise
        // above the box.
        if (height < m_size.y)
            down += (m_size.y - height) * 0.5f;
    } else if (m_verticalAlign == 2) {
        down += m_size.y - height;
    }
    float along = start;
    int lineNumber = 2;
    const float dotsWidth = measureRun(kEllipsis, 3, true);

    // Turns the pen about the anchored point: at 90 degrees a move along the line becomes a move
    // down the screen.
    auto place = [&](wchar_t code) { emit(code, x0 + along * c - down * s, y0 + along * s + down * c); };
    auto lastLine = [&] { return float(lineNumber) * step > m_size.y; };
    // Draws "..." from the pen; nothing is drawn after it.
    auto drawDots = [&] {
        for (wchar_t dot : {L'.', L'.', L'.'})
            if (hasGlyph(dot)) {
                place(dot);
                along += advanceOf(dot);
            }
    };
    auto breakLine = [&](size_t next) {
        down += step;
        ++lineNumber;
        // The new line is measured from the character after the break, since its alignment depends
        // on its own width.
        start = lineStart(measureRun(text + next, length - next, false), rotated);
        along = start;
    };

    // Where the line that starts to be drawn at `from` (with `used` already
    // on it) ends: at a line break, at a wrapping space, or at the end.
    auto lineEnd = [&](size_t from, float used, float& width) {
        width = 0;
        for (size_t k = from; k < length; ++k) {
            const wchar_t ch = text[k];
            if (ch == 10)
                return k;
            // used makes a scan begun in the middle of a line break at the same space as the walk
            // itself; without it the line would seem to have the whole box left.
            if (ch == 32 && m_multiline && used + width + measureRun(text + k + 1, length - k - 1, true) >= m_size.x)
                return k;
            width += advanceOf(ch);
        }
        return length;
    };
    const bool reduce = m_autoReduce && m_size.x > 0;

    for (size_t i = 0; i < length; ++i) {
        const wchar_t ch = text[i];
        // along - start is the width already on this line, the counterpart of width in measureRun,
        // so drawing wraps where measuring did.
        const bool wraps = m_multiline && ch == 32 &&
                           (along - start) + measureRun(text + i + 1, length - i - 1, true) >= m_size.x;
        if (reduce && lastLine()) {
            // The last line that fits: when the text goes on past it, dots
            // take the place of what does not fit, always inside the box.
            if (wraps || ch == 10) {
                // The dots still fit here: each earlier character of this line was placed only if
                // room for them remained after it.
                drawDots();
                break;
            }
            const float used = along - start;
            float rest = 0;
            // Text goes on past this line if something stops it before the end or if the rest is
            // too wide. In a box of 100 with dots 12 wide, 80 used and a next character of 10, the
            // sum 102 is too much and the dots are drawn now.
            const bool truncated = lineEnd(i, used, rest) < length || used + rest > m_size.x;
            if (truncated && used + advanceOf(ch) + dotsWidth > m_size.x) {
                drawDots();
                break;
            }
        }
        if (wraps || ch == 10) {
            // The space or line break that ends the line is consumed: it is neither drawn nor
            // counted on the next line.
            breakLine(i + 1);
            continue;
        }
        if (isSpace(ch)) {
            along += advanceOf(ch);
            continue;
        }
        if (m_glyphs && m_glyphs->find(uint32_t(ch))) {
            place(ch);
            along += advanceOf(ch);
        }
    }
}

// Records the positions that drawing would use, without rounding them to pixels. The list is
// cleared first, so a null point leaves it empty.
void gfxFont::layoutString(const Vector2* point, const std::wstring& text, std::vector<sGfxGlyphPlace>& out) const
{
    out.clear();
    walk(point, text.data(), text.size(), [&](wchar_t code, float x, float y) { out.push_back({code, x, y}); });
}

void gfxFont::drawString(const Vector2* point, const wchar_t* text)
{
    if (!text || !m_glyphs)
        return;
    // walk hands over only the character code, so the glyph is looked up again for drawing.
    walk(point, text, std::wcslen(text), [&](wchar_t code, float x, float y) {
        if (const sGfxGlyph* glyph = m_glyphs->find(uint32_t(code)))
            drawGlyph(*glyph, x, y);
    });
}

void gfxFont::drawText(const Vector2* point, const std::wstring& text)
{
    if (!m_glyphs)
        return;
    walk(point, text.data(), text.size(), [&](wchar_t code, float x, float y) {
        if (const sGfxGlyph* glyph = m_glyphs->find(uint32_t(code)))
            drawGlyph(*glyph, x, y);
    });
}

void gfxFont::drawAt(const Vector2* point)
{
    drawText(point, m_text);
}

void gfxFont::draw()
{
    drawText(&m_position, m_text);
}

void gfxFont::drawGlyph(const sGfxGlyph& glyph, float px, float py)
{
    if (!gfxRenderer::hasInstance())
        return;
    // Upright glyphs start on whole pixels: filtered texels stay sharp.
    if (m_angle == 0.0f) {
        // Halves round upwards, also below zero: 10.5 becomes 11 and -0.5 becomes 0.
        px = std::floor(px + 0.5f);
        py = std::floor(py + 0.5f);
    }
    unsigned tw = 0, th = 0;
    gfxTextureSize(m_texture.get(), tw, th);
    // The glyph's size follows from its share of the texture: u from 0.25 to 0.375 in a texture
    // 256 wide is 32 pixels, times the multiplier.
    const float w = (glyph.uB - glyph.uA) * float(tw) * m_multiplier;
    const float h = (glyph.vB - glyph.vA) * float(th) * m_multiplier;
    sGfxQuad quad;
    quad.texture = m_texture.get();
    quad.filter = m_filter;
    for (sGfxVertex& v : quad.v)
        v.color = m_color;
    // Corners run top left, top right, bottom left, bottom right; the uv rows below must keep the
    // same order or the glyph is drawn twisted.
    float corners[4][2] = {{px, py}, {px + w, py}, {px, py + h}, {px + w, py + h}};
    if (m_angle != 0.0f) {
        const float c = std::cos(m_angle), s = std::sin(m_angle);
        // The glyph turns about its top left corner, which stays at the pen position walk has
        // already rotated.
        corners[1][0] = px + c * w;
        corners[1][1] = py + s * w;
        corners[2][0] = px - s * h;
        corners[2][1] = py + c * h;
        corners[3][0] = px + c * w - s * h;
        corners[3][1] = py + s * w + c * h;
    }
    const float uv[4][2] = {{glyph.uA, glyph.vA}, {glyph.uB, glyph.vA}, {glyph.uA, glyph.vB}, {glyph.uB, glyph.vB}};
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = corners[i][0];
        quad.v[i].y = corners[i][1];
        quad.v[i].u = uv[i][0];
        quad.v[i].v = uv[i][1];
    }
    gfxRenderer::getInstance()->drawQuad(&quad);
}
