#pragma once
// Figures as messages and the checker write them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// `value` with `places` decimals, in the user's notation: 6.8, or 6,8.
std::string FixedDecimals(double value, int places, std::string_view decimalSeparator);
std::string WithOneDecimal(double value, std::string_view decimalSeparator);

// Whole megabytes, rounded up so that a file one byte over a limit is shown
// over it: "257 MB".
std::string Megabytes(std::uintmax_t bytes);

// Two lower-case hex digits a byte, nothing between them: "018000".
std::string HexDigits(const std::uint8_t* bytes, std::size_t size);

}  // namespace text
