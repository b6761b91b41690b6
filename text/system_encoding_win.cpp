#include "text/system_encoding.h"

#include <windows.h>

namespace text {
namespace {

// A code page's characters are at most four bytes long (UTF-8's are).
constexpr std::size_t kLongestCharacter = 4;

bool Printable(const wchar_t* units, int count) {
  WORD type[2] = {};
  if (!GetStringTypeW(CT_CTYPE1, units, count, type)) return false;
  // Letters, digits, marks and symbols print; blanks and controls do not.
  return (type[0] & C1_DEFINED) && !(type[0] & (C1_CNTRL | C1_SPACE));
}

}  // namespace

std::optional<SystemCharacter> ReadSystemCharacter(std::string_view from) {
  if (from.empty() || from.front() == '\0') return std::nullopt;
  const UINT codePage = GetACP();
  // The shortest run of bytes that the code page reads, whole, as one character.
  for (std::size_t length = 1; length <= kLongestCharacter && length <= from.size(); ++length) {
    wchar_t units[2] = {};
    const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, from.data(), static_cast<int>(length),
                                          units, 2);
    if (count == 1 && !IS_HIGH_SURROGATE(units[0])) {
      return SystemCharacter{length, static_cast<char32_t>(units[0]), Printable(units, 1)};
    }
    if (count == 2 && IS_SURROGATE_PAIR(units[0], units[1])) {
      const char32_t code = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
      return SystemCharacter{length, code, Printable(units, 2)};
    }
  }
  return std::nullopt;
}

}  // namespace text
