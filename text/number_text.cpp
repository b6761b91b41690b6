/*
 * Builds message figures with integer arithmetic, so the locale never affects the digits; the
 * decimal separator comes from the caller.
 */
#include "text/number_text.h"

#include <cmath>

namespace text {

std::string FixedDecimals(double value, int places, std::string_view decimalSeparator) {
  const double scale = std::pow(10.0, places);
  const auto scaled = static_cast<long long>(std::llround(value * scale));
  const auto unit = static_cast<long long>(scale);
  std::string fraction = std::to_string(scaled % unit);
  // Puts back zeros the remainder drops: 2.05 to two places scales to 205, leaves 5, and is padded
  // to 05.
  fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
  return std::to_string(scaled / unit) + std::string(decimalSeparator) + fraction;
}

std::string WithOneDecimal(double value, std::string_view decimalSeparator) {
  return FixedDecimals(value, 1, decimalSeparator);
}

std::string Megabytes(std::uintmax_t bytes) {
  constexpr std::uintmax_t kMegabyte = std::uintmax_t{1} << 20;
  // Adding one byte less than a megabyte makes the division round up: 1048576 bytes give 1,
  // 1048577 give 2.
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

std::string HexDigits(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace text
