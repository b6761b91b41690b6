#include "text/invisible_characters.h"

namespace text {

bool TakesNoPlaceOfItsOwn(char32_t code) {
  struct Range {
    char32_t first, last;
  };
  // Soft hyphen, combining marks, zero-width and direction marks, word
  // joiners and invisible operators, variation selectors, the byte-order mark,
  // interlinear annotation.
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},
      {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
  };
  for (const Range& range : kRanges) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

}  // namespace text
