#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The engine's length-prefixed strings: a little-endian unsigned 32-bit count,
// then that many bytes (narrow) or UTF-16 little-endian units (wide), with no
// terminator. An empty string is four zero bytes. Also raw byte and UTF-16
// transfers through a stream, and whole text files written through the file
// manager.
namespace Engine {

class iFile;

// Answers the bytes consumed (4 + count, or 4 + 2 * count), or 0 when fewer
// than that remain in `available`; the output is then unchanged. A count of 0
// answers 4 and leaves the output unchanged.
size_t unpackString(const void* data, size_t available, std::string& out);
size_t unpackString(const void* data, size_t available, std::wstring& out);

// Answers the bytes read, or 0 when the stream ends before the string does
// (the output is then unchanged). Memory grows only with the bytes actually
// read, whatever the count claims. Narrow: a count of 0 leaves the output
// unchanged. Wide: the output is the text up to the first U+0000 unit.
uint32_t readString(iFile* file, std::string& out);
uint32_t readString(iFile* file, std::wstring& out);
// Answer the bytes written.
uint32_t writeString(iFile* file, const std::string& text);
uint32_t writeString(iFile* file, const std::wstring& text);

uint32_t readBytes(iFile* file, void* buffer, uint32_t count);
uint32_t writeBytes(iFile* file, const void* buffer, uint32_t count);
// count UTF-16 units, 2 * count bytes on the stream; answer the bytes moved.
uint32_t readWideChars(iFile* file, wchar_t* buffer, uint32_t count);
uint32_t writeWideChars(iFile* file, const wchar_t* buffer, uint32_t count);

// Create (or replace) the file in the user folder through the file manager
// and write the text whole: plain bytes, or the byte-order mark FF FE and
// UTF-16 little-endian units. Answer the bytes written; the file manager's
// exceptions pass through, and without a file manager nothing is written.
uint32_t saveTextFile(const std::string& path, const std::string& text);
uint32_t saveUnicodeTextFile(const std::string& path, const std::wstring& text);

} // namespace Engine
