/*
 * Shows a dialog whose text has an amount written into a format string taken from the layout.
 * show(true) loads the layout if needed, fills in the text and shows the widgets; show(false)
 * destroys them, so the next show reads the layout again. update() hides the dialog once the base
 * class finishes with result 1. The format comes from a data file, so it is checked before it
 * reaches snprintf.
 */
#include "cAddStarsDialog.h"

#include "guiManager.h"
#include "guiText.h"
#include "system/documents/layoutDocuments.h"

#include "textUtils.h"
#include "iXML.h"
#include "log.h"

#include <cctype>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

// Beyond this a width or precision is not a layout's intent.
constexpr int kMaxFieldDigits = 2;

// Whether `format` holds exactly one conversion and that one takes an int.
bool takesOneInt(const std::string& format)
{
    // Follows printf's order: flags, width, precision, letter. "%d", "+%03d" and "100%% of %i"
    // pass; "%s", "%d %d" and a text with no conversion fail.
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ 0#", format[i]))
            ++i;
        // The first pass reads the width, the second the precision after a dot: "%5.2d" gives 5,
        // then 2.
        for (int pass = 0; pass < 2; ++pass) {
            int digits = 0;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
                ++i;
                ++digits;
            }
            if (digits > kMaxFieldDigits)
                return false;
            if (pass == 0 && i < format.size() && format[i] == '.')
                ++i;
            else
                break;
        }
        // A '*' or a length such as "l" also ends here, because snprintf is handed exactly one
        // plain int.
        if (i >= format.size() || (format[i] != 'd' && format[i] != 'i'))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

std::string cAddStarsDialog::formatAmount(const std::string& format, int amount)
{
    if (!takesOneInt(format)) {
        Engine::log("(EE) \"%s\": the text \"%s\" must take the amount as one integer (%%d); it is shown as it is.",
                    kLayoutFile, format.c_str());
        return format;
    }
    // The extra 64 leaves room for the digits of an int; snprintf keeps within the buffer and cuts
    // a field that is wider.
    std::vector<char> buffer(format.size() + 64);
    const int written = std::snprintf(buffer.data(), buffer.size(), format.c_str(), amount);
    if (written < 0)
        return format;
    return std::string(buffer.data());
}

void cAddStarsDialog::loadLayout()
{
    Engine::iXML* document = acquireLayout(kLayoutFile);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        cDialog::loadLayout(document);
        Engine::iXML* child = nullptr;
        if (document->getChild("text", child) && child) {
            m_text = new guiText(kTextId, child);
            // The pattern is kept apart because show() overwrites the widget's own text with the
            // finished line.
            m_format = Engine::toUtf8(m_text->getText());
            m_widgets->add(m_text);
        }
        m_widgets->setOrigin(&m_position);
    } else {
        Engine::log("(EE) Add-stars dialog layout '%s' not found or empty.", kLayoutFile);
    }
    releaseLayout(&document);
}

void cAddStarsDialog::show(bool visible)
{
    if (visible && !m_loaded)
        loadLayout();
    cDialog::show(visible);
    if (visible) {
        // Formatted anew from m_format at each show, so a changed m_amount appears the next time.
        if (m_text)
            m_text->setText(Engine::fromUtf8(formatAmount(m_format, m_amount)));
        // There may be no widgets when the layout could not be loaded.
        if (m_widgets)
            m_widgets->show();
        return;
    }
    if (m_loaded) {
        m_widgets.reset();
        // These point to widgets that went with the manager, so they must not outlive the reset.
        m_left = m_right = nullptr;
        m_text = nullptr;
        m_loaded = false;
    }
}

bool cAddStarsDialog::update(float dt)
{
    // Any other result answers false and does not take the widgets down here.
    if (!cDialog::update(dt) || getResult() != 1)
        return false;
    show(false);
    return true;
}
