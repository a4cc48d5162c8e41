#pragma once

#include <string>

// Path helpers shared by the file manager and the resource manager. Only ASCII
// letters change case: the bytes of UTF-8 sequences are left alone.
namespace Engine {

// The text after the last '.' anywhere in the path, lower-cased; empty when
// there is none ("old.pack/readme.txt" gives "pack/readme.txt").
std::string getExtension(const std::string& path);
std::wstring getExtension(const std::wstring& path);
// The text after the last '/', or the whole path, lower-cased.
std::string getFileName(const std::string& path);
std::wstring getFileName(const std::wstring& path);

void replaceChar(std::string& text, char from, char to);
void replaceChar(std::wstring& text, wchar_t from, wchar_t to);

std::string toLowerAscii(std::string text);
std::wstring toLowerAscii(std::wstring text);

} // namespace Engine
