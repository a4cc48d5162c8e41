#pragma once

#include <initializer_list>
#include <string>

// Fills the "%d" (or "%i") fields of a text read from a layout or the
// string table with the numbers, in order; "%%" is a percent sign. Such a
// text is never handed to printf: any other field is kept as written, and a
// field beyond the numbers given stays as it is.
std::wstring formatInts(const std::wstring& format, std::initializer_list<int> numbers);
