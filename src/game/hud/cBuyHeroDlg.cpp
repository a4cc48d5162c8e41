/*
 * Asks for a star purchase and picks one of two faces for it, according to whether the stars held
 * cover the price. The constructor keeps each text's original string as a format. Each show fills
 * the text it needs from that format, then switches the widgets on or off. setPrice must therefore
 * come before show, since the texts and the choice are not refreshed while the dialog is up.
 * Formats come from layout data, so they are checked before they reach printf.
 */
#include "cBuyHeroDlg.h"

#include "game/state/cGameState.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiText.h"

#include "log.h"
#include "textUtils.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Counts the integer conversions; false for any other conversion, or a
// width or flag run that printf could be made to misread.
bool countIntConversions(const std::string& format, size_t& count)
{
    count = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // Steps past the '%'; a lone one at the end of the string is refused.
        if (++i >= format.size())
            return false;
        if (format[i] == '%')
            continue;
        // In "%05d" the 0 is taken here as a flag and the 5 below as the width. A precision such
        // as "%.2d" stops at the '.' and is refused.
        size_t flags = 0;
        while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '0' ||
                                     format[i] == '#')) {
            ++i;
            if (++flags > 4)
                return false;
        }
        size_t digits = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
            ++i;
            if (++digits > 2)
                return false;
        }
        // A length modifier such as 'l' fails here too, because the values are passed as plain
        // int.
        if (i >= format.size() || (format[i] != 'd' && format[i] != 'i'))
            return false;
        ++count;
    }
    return true;
}

} // namespace

bool cBuyHeroDlg::formatInts(const std::string& format, std::initializer_list<int> values, std::string& out)
{
    // Set first, so a refusal leaves the unformatted text for the caller to show.
    out = format;
    size_t count = 0;
    // The count must match exactly: a conversion without an argument is undefined behaviour in
    // printf.
    if (!countIntConversions(format, count) || count != values.size() || count == 0 || count > 2)
        return false;
    const int* v = values.begin();
    auto print = [&](char* buffer, size_t size) {
        return count == 1 ? std::snprintf(buffer, size, format.c_str(), v[0])
                          : std::snprintf(buffer, size, format.c_str(), v[0], v[1]);
    };
    // First pass only measures. "Cost %d" with 150 gives 8, the terminator not counted, so the
    // buffer below has 9 characters and the string takes 8.
    const int length = print(nullptr, 0);
    if (length < 0)
        return false;
    std::vector<char> buffer(size_t(length) + 1);
    print(buffer.data(), buffer.size());
    out.assign(buffer.data(), size_t(length));
    return true;
}

cBuyHeroDlg::cBuyHeroDlg(Engine::iXML* node) : cDialog(node)
{
    if (!node)
        return;
    auto text = [this, node](int id, const char* name, std::string& format) -> guiText* {
        if (!childOf(node, name))
            return nullptr;
        auto* widget = new guiText(id, node, name);
        // Kept apart from the widget because fill overwrites the widget's text; the next show
        // needs the conversions again.
        format = Engine::toUtf8(widget->getText());
        addControl(widget);
        return widget;
    };
    m_description = text(ID_DESCRIPTION, "description", m_descriptionFormat);
    m_insufficient = text(ID_INSUFFICIENT, "insufficient", m_insufficientFormat);
    auto button = [this, node](int id, const char* name) -> guiButton* {
        if (!childOf(node, name))
            return nullptr;
        auto* widget = new guiButton(id, node, name);
        addControl(widget);
        return widget;
    };
    m_close = button(ID_CLOSE, "btnclose");
    m_center = button(ID_BUY, "btncenter");
    // Shares its id with "btnclose", so the two are told apart by these pointers and not by id.
    m_rightCenter = button(ID_CLOSE, "btnrightcenter");
}

cBuyHeroDlg::~cBuyHeroDlg() = default;

void cBuyHeroDlg::fill(guiText* text, const std::string& format, std::initializer_list<int> values)
{
    if (!text)
        return;
    std::string filled;
    if (!formatInts(format, values, filled))
        Engine::log("(EE) Hero slot dialog: the text \"%s\" is not a format of %d integer(s); shown as it is.",
                    format.c_str(), int(values.size()));
    text->setText(Engine::fromUtf8(filled));
}

void cBuyHeroDlg::show(bool visible)
{
    cDialog::show(visible);
    if (!visible)
        return;
    const cGameState* state = cGameState::getInstance();
    const int stars = state ? state->getStars() : 0;
    // Holding exactly the price is enough.
    const bool enough = stars >= m_price;
    if (enough)
        fill(m_description, m_descriptionFormat, {m_price, stars});
    else
        fill(m_insufficient, m_insufficientFormat, {m_price});
    auto setVisible = [](guiObject* widget, bool on) {
        if (widget)
            widget->setVisible(on);
    };
    // The base show has already run, so these settings have the last word on what is seen.
    setVisible(m_description, enough);
    setVisible(m_left, enough);
    setVisible(m_right, enough);
    setVisible(m_insufficient, !enough);
    setVisible(m_rightCenter, !enough);
    setVisible(m_center, false);
    setVisible(m_close, false);
}
