#pragma once

#include <cstddef>
#include <string>

// Text made safe for a link's query: every byte but the unreserved ones
// (letters, digits, "-", ".", "_", "~") written as "%XX", so blanks, "&",
// "#", "%" and the bytes of non-ASCII characters all survive as data.
std::string percentEncode(const std::string& text);

// The longest start of `text` whose encoding fits `budget` characters,
// encoded. It ends on a character boundary: a UTF-8 sequence (a lead byte
// with its continuation bytes) is kept or dropped whole, and so is every
// escape. A byte that starts no valid sequence counts as one character.
std::string percentEncodeFitting(const std::string& text, size_t budget);

