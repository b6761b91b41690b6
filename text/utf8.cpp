/*
 * Converts single characters to and from UTF-8 and checks whole texts. Decoding takes the length
 * from the lead byte, gathers six bits from each byte after it, and only then judges the code. The
 * whole-text check skips ASCII and steps by the lengths the decoder returns.
 */
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace text {

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // U+00E9 becomes 0xC3 0xA9: its upper bits follow the 110 marker, its low six the 10 marker.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::optional<Utf8Character> ReadUtf8(std::string_view from) {
  if (from.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(from[0]);
  std::size_t length = 0;
  char32_t code = 0, least = 0;
  if (lead < 0x80) return Utf8Character{1, lead};
  // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF only continue a character.
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (from.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(from[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // Some overlong forms pass the lead byte test: 0xE0 0x80 0x80 decodes to 0, below the least of
  // 0x800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Utf8Character{length, code};
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // A long listing is almost all ASCII: eight bytes at a time while no high bit is set.
    if (at + sizeof(std::uint64_t) <= text.size()) {
      std::uint64_t word = 0;
      // The copy allows any alignment, and the mask is the same in either byte order.
      std::memcpy(&word, text.data() + at, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        at += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::optional<Utf8Character> character = ReadUtf8(text.substr(at));
    if (!character) return false;
    at += character->length;
  }
  return true;
}

}  // namespace text
