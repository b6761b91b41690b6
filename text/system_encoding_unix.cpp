#include "text/system_encoding.h"

#include <cwchar>
#include <cwctype>

namespace text {

std::optional<SystemCharacter> ReadSystemCharacter(std::string_view from) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t read = std::mbrtowc(&wide, from.data(), from.size(), &state);
  if (read == 0 || read > from.size()) return std::nullopt;  // a zero byte, or not a character here
  return SystemCharacter{read, static_cast<char32_t>(wide), std::iswprint(static_cast<std::wint_t>(wide)) != 0};
}

}  // namespace text
