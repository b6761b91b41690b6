#pragma once
// The frame record: one text per frame, as the loader stores it.
//
//   header line as read  SEP  data line 1 without dots  SEP
//   data line 2 without dots  SEP  data line 3 without dots  SEP
//
// SEP is the character with code 8. Split at SEP a record has five fields,
// the fifth always empty: field 1 is the header, fields 2 to 4 the data lines.

#include <string>
#include <string_view>

namespace sequence {

inline constexpr char kFieldSeparator = '\x08';

// Dots are only visual separators in data lines: the record keeps the digits.
std::string MakeFrameRecord(std::string_view header, std::string_view data1,
                            std::string_view data2, std::string_view data3);

}  // namespace sequence
