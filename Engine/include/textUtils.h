#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Text helpers used everywhere. A wide string holds one UTF-16 code unit per
// element, whatever the size of wchar_t.
namespace Engine {

// Strict converters: surrogate pairs are combined and split, anything
// malformed becomes U+FFFD. toUtf8 stops at a U+0000 unit, fromUtf8 at a zero byte.
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

// File system paths are bytes, whatever the locale says: a folder named in
// the environment must be found again under exactly its name. fromPathBytes
// decodes UTF-8 and keeps every byte that is not part of a valid sequence as
// the lone unit U+DC00 + byte; toPathBytes gives those bytes back, so the two
// round-trip any path. toUtf8 shows such a unit as U+FFFD, for display only.
std::wstring fromPathBytes(const std::string& path);
std::string toPathBytes(const std::wstring& path);

// The engine's own codec, byte-compatible with files written by earlier
// versions: one unit per sequence (low 16 bits), no surrogate handling.
std::wstring decodeUtf8(const void* data, size_t length);
std::string encodeUtf8(const wchar_t* units, size_t count);
void utf8ToWString(const std::string& in, std::wstring& out);
void wstringToUtf8(const std::wstring& in, std::string& out);

std::string escapeXml(const std::string& text);
std::wstring escapeXml(const std::wstring& text);
std::string unescapeXml(const std::string& text);
std::wstring unescapeXml(const std::wstring& text);

// `find` must not be empty; an empty `find` changes nothing.
void replaceAll(std::string& text, const std::string& find, const std::string& replacement);
void replaceAll(std::wstring& text, const std::wstring& find, const std::wstring& replacement);

// "MM:SS" with minutes growing without limit; negative seconds show "00:00".
std::wstring formatTime(uint32_t seconds);
std::wstring formatTime(float seconds);

} // namespace Engine
