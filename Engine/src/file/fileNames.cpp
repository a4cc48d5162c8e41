#include "fileNames.h"

namespace Engine {
namespace {

template <class S>
S extensionOf(const S& path)
{
    const size_t dot = path.rfind(typename S::value_type('.'));
    return dot == S::npos ? S() : toLowerAscii(path.substr(dot + 1));
}

template <class S>
S fileNameOf(const S& path)
{
    const size_t slash = path.rfind(typename S::value_type('/'));
    return toLowerAscii(slash == S::npos ? path : path.substr(slash + 1));
}

template <class S>
S lower(S text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = typename S::value_type(c - 'A' + 'a');
    return text;
}

} // namespace

std::string getExtension(const std::string& path) { return extensionOf(path); }
std::wstring getExtension(const std::wstring& path) { return extensionOf(path); }
std::string getFileName(const std::string& path) { return fileNameOf(path); }
std::wstring getFileName(const std::wstring& path) { return fileNameOf(path); }
std::string toLowerAscii(std::string text) { return lower(std::move(text)); }
std::wstring toLowerAscii(std::wstring text) { return lower(std::move(text)); }

void replaceChar(std::string& text, char from, char to)
{
    for (auto& c : text)
        if (c == from)
            c = to;
}

void replaceChar(std::wstring& text, wchar_t from, wchar_t to)
{
    for (auto& c : text)
        if (c == from)
            c = to;
}

} // namespace Engine
