/*
 * Puts integers into a wide text in one left-to-right scan; a "%" at the very end is copied like
 * other characters.
 */
#include "mapText.h"

std::wstring formatInts(const std::wstring& format, std::initializer_list<int> numbers)
{
    std::wstring out;
    const int* next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // With "%d/%d" and {3} the result is "3/%d": the second "%" is copied alone and its "d"
        // follows as plain text.
        const wchar_t kind = format[i + 1];
        if (kind == L'%') {
            out += L'%';
            ++i;
        } else if ((kind == L'd' || kind == L'i') && next != numbers.end()) {
            for (char c : std::to_string(*next++))
                out += wchar_t(c);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
