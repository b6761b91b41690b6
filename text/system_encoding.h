#pragma once
// The encoding the user's system writes text files in: the C library's locale
// on Unix (the program sets it from the environment at start), the ANSI code
// page on Windows, which is also what the window's listing is decoded with.

#include <cstddef>
#include <optional>
#include <string_view>

namespace text {

struct SystemCharacter {
  std::size_t length = 0;  // bytes it takes in the file
  char32_t code = 0;
  bool printable = false;  // shows as a glyph of its own in that encoding's fonts
};

// The character at the start of `from` (which runs to the end of its line),
// or nothing when the bytes there are no character in that encoding or are a
// zero byte.
std::optional<SystemCharacter> ReadSystemCharacter(std::string_view from);

}  // namespace text
