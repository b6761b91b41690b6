#pragma once
// Reading and writing characters in UTF-8: the form every message is in, the
// form the loader is given file names in, and the form a file's own text is
// read in wherever it is well-formed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// `code` is a Unicode code point, at most 0x10FFFF.
void AppendUtf8(std::string& out, char32_t code);

struct Utf8Character {
  std::size_t length = 0;  // bytes
  char32_t code = 0;
};

// The character at the start of `from`, or nothing when the bytes there are
// no well-formed UTF-8 (an overlong form, a surrogate, a byte cut short).
std::optional<Utf8Character> ReadUtf8(std::string_view from);

// Whether the whole of `text` is well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view text);

}  // namespace text
