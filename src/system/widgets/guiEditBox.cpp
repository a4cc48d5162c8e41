/*
 * Edits the text held by a font object, either one character at a time or by replacing it with the
 * result of a text prompt. Both paths filter through accepts and widestLine and finish in setText,
 * which also moves the cursor to the new end. Character input arrives through a handler registered
 * with a raw pointer to the box, so onShow and onHide have to pair up. The pointer press that
 * opens or closes the prompt is polled in update.
 */
#include "guiEditBox.h"

#include "system/app/cApp.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iInput.h"
#include "iXML.h"

namespace {

// The input takes a plain function and an instance pointer; the same pair identifies the handler
// again on removal.
void charThunk(int character, void* instance)
{
    static_cast<guiEditBox*>(instance)->onChar(character);
}

void textInputThunk(void* instance)
{
    static_cast<guiEditBox*>(instance)->onTextInput();
}

} // namespace

guiEditBox::guiEditBox(int id, Engine::iXML* node, const char* child) : guiText(id, node, child)
{
    // Only the sign matters: positive shows the cursor, negative hides it, and update negates it
    // each time the countdown ends.
    m_blink.m_userValue = 1.0f;
    Engine::iXML* found = nullptr;
    if (!node || !child || !node->getChild(child, found) || !found)
        return;
    if (found->getAttributes().count("filter"))
        m_filter = found->getAttribute("filter");
    Engine::iXML* cursor = nullptr;
    if (found->getChild("cursor", cursor) && cursor) {
        float flash = 0.5f;
        if (cursor->getAttributes().count("flash"))
            Engine::stringToFloat(flash, cursor->getAttribute("flash"));
        m_blink.setDuration(flash);
        m_blink.restart();
        m_cursor = std::make_unique<gfxSprite>(cursor);
    }
    placeCursor();
}

// A box deleted while shown must not stay in the input's handler list.
guiEditBox::~guiEditBox()
{
    onHide();
}

void guiEditBox::onShow()
{
    // Guards against a second registration, since onHide removes the handler just once.
    if (m_listening)
        return;
    if (Engine::iInput* input = Engine::iInput::getInstance()) {
        input->addCharHandler(&charThunk, this);
        m_listening = true;
    }
}

void guiEditBox::onHide()
{
    if (!m_listening)
        return;
    // Cleared before the input is looked up, so the flag is right even when no input instance
    // exists.
    m_listening = false;
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->removeCharHandler(&charThunk, this);
}

bool guiEditBox::accepts(wchar_t c) const
{
    if (!m_font || !m_font->hasGlyph(c))
        return false;
    return m_filter.empty() || m_filter.find(c) != std::wstring::npos;
}

// Needs m_font; the callers check it first.
float guiEditBox::widestLine(const std::wstring& text) const
{
    // Shown as setText would show it: a typed "/n" is a line break.
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'/' && i + 1 < text.size() && text[i + 1] == L'n') {
            shown.push_back(L'\n');
            ++i;
        } else {
            shown.push_back(text[i]);
        }
    }
    float widest = 0;
    size_t start = 0;
    // The bound includes the size so that text ending in a break still gets its empty last line:
    // for "ab" plus a break, start goes from 0 to 3, and substr(3) is a valid empty string.
    while (start <= shown.size()) {
        const float w = m_font->measureLine(shown.substr(start), false);
        if (w > widest)
            widest = w;
        const size_t next = shown.find(L'\n', start);
        if (next == std::wstring::npos)
            break;
        start = next + 1;
    }
    return widest;
}

void guiEditBox::onChar(int character)
{
    if (m_locked || !m_font)
        return;
    std::wstring text = m_font->getText();
    if (character == 8) {
        if (!text.empty())
            text.pop_back();
    } else if (character == 10 || character == 13) {
        return;
    } else {
        const wchar_t c = wchar_t(character);
        // The range test looks at the full integer, because the narrowed value alone could pass as
        // a different, accepted character.
        if (character < 0 || character > 0xFFFF || !accepts(c))
            return;
        std::wstring longer = text + c;
        // A character that does not fit is dropped and the old text is set again; a text exactly
        // as wide as the box is allowed.
        if (widestLine(longer) <= m_font->getSize().x)
            text = std::move(longer);
    }
    setText(text);
}

void guiEditBox::onTextInput()
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input || !m_font)
        return;
    const std::wstring typed = input->getTextInput();
    // Starts empty, so the box's earlier text is replaced. Refused characters are skipped, but the
    // first one that would overflow ends the loop: with a filter of digits, "1a2" becomes "12".
    std::wstring text;
    for (wchar_t c : typed) {
        if (!accepts(c))
            continue;
        if (widestLine(text + c) > m_font->getSize().x)
            break;
        text.push_back(c);
    }
    setText(text);
}

void guiEditBox::update(float dt)
{
    if (m_locked)
        return;
    // Reacts to the moment of the press, not to a held pointer. A press outside the box also makes
    // a request, with 0 in place of 1.
    if (cApp::isPointerDown(0, nullptr) && cApp::isPointerChanged(0)) {
        if (Engine::iInput* input = Engine::iInput::getInstance()) {
            Vector2 p;
            cApp::queryPointer(0, &p);
            input->requestTextInput(isInside(&p) ? 1 : 0, &textInputThunk, this, getText());
        }
    }
    if (m_cursor && m_blink.update(dt)) {
        m_blink.m_userValue = -m_blink.m_userValue;
        m_blink.restart();
    }
}

void guiEditBox::draw()
{
    guiText::draw();
    if (isCursorShown())
        m_cursor->draw();
}

bool guiEditBox::isInside(const Vector2* point)
{
    if (!m_font || !point)
        return false;
    Vector2 topLeft = m_origin + *m_font->getPosition();
    if (m_font->getAnchor() != 0)
        m_font->applyAnchor(&topLeft);
    const Vector2 size = m_font->getSize();
    // The box lies where its text is drawn: centred text without a box of
    // its own is centred on the position, everything else starts there.
    if (m_font->getAlign() == 0 && !m_font->isMultiline())
        topLeft.x -= size.x * 0.5f;
    // Edges are cut to whole pixels, and the right and bottom ones are excluded. Centred text at x
    // 200 with width 100 gives left 150, so 150 to 249 hit and 250 does not.
    const float left = float(int(topLeft.x)), top = float(int(topLeft.y));
    return left <= point->x && point->x < left + float(int(size.x)) && top <= point->y &&
           point->y < top + float(int(size.y));
}

void guiEditBox::placeCursor()
{
    if (!m_cursor || !m_font)
        return;
    const std::wstring& text = m_font->getText();
    const size_t lastBreak = text.rfind(L'\n');
    // For "ab", a break and "cd", this leaves "cd" and the count below gives 2 lines, which puts
    // the cursor one line step down.
    const std::wstring lastLine = lastBreak == std::wstring::npos ? text : text.substr(lastBreak + 1);
    size_t lines = 1;
    for (wchar_t c : text)
        lines += c == L'\n';
    const float width = m_font->measureLine(lastLine, false);
    const float box = m_font->getSize().x;
    Vector2 at = m_origin + *m_font->getPosition();
    switch (m_font->getAlign()) {
    case 1: at.x += width; break;
    case 2: at.x += box; break;
    default: at.x += m_font->isMultiline() ? (box + width) * 0.5f : width * 0.5f; break;
    }
    at.y += float(lines - 1) * m_font->getLineStep();
    m_cursor->setPosition(at);
}

void guiEditBox::setOrigin(const Vector2* origin)
{
    guiText::setOrigin(origin);
    placeCursor();
}

void guiEditBox::setPosition(const Vector2* position)
{
    guiText::setPosition(position);
    placeCursor();
}

void guiEditBox::setText(const std::wstring& text)
{
    guiText::setText(text);
    placeCursor();
}
