#include "text/shown_text.h"

#include <optional>
#include <vector>

#include "text/invisible_characters.h"
#include "text/number_text.h"
#include "text/system_encoding.h"
#include "text/utf8.h"

namespace text {
namespace {

constexpr std::string_view kCut = "\u2026";

// The character outside ASCII at the start of `from`, when UTF-8 reads it as
// one that takes a place of its own past the control characters: how many
// bytes it takes, and the character in UTF-8. Names are UTF-8 whatever the
// system's encoding.
bool ReadPrintableUtf8(std::string_view from, std::size_t& length, std::string& shown) {
  const std::optional<Utf8Character> character = ReadUtf8(from);
  if (!character || character->code < 0xA0 || TakesNoPlaceOfItsOwn(character->code) ||
      (character->code & 0xFFFE) == 0xFFFE) {
    return false;
  }
  length = character->length;
  shown.assign(from.substr(0, length));
  return true;
}

// The same for a file's text: a character that is well-formed UTF-8 is read
// as UTF-8 on every system, as editors save it; only bytes that are not fall
// back to the user's encoding.
bool ReadPrintable(std::string_view from, std::size_t& length, std::string& shown) {
  if (ReadUtf8(from)) return ReadPrintableUtf8(from, length, shown);
  const std::optional<SystemCharacter> character = ReadSystemCharacter(from);
  if (!character || !character->printable || TakesNoPlaceOfItsOwn(character->code)) return false;
  length = character->length;
  shown.clear();
  AppendUtf8(shown, character->code);
  return true;
}

enum class Encoding { kSystem, kUtf8 };

// Reads `text` one shown character at a time: each step gives the bytes it
// took and how the character stands in a message.
class ShownCharacters {
 public:
  ShownCharacters(std::string_view text, Encoding encoding)
      : text_(text), readPrintable_(encoding == Encoding::kSystem ? ReadPrintable : ReadPrintableUtf8) {}

  bool Next(std::string& shown) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    const auto code = static_cast<unsigned char>(c);
    std::size_t length = 1;
    if (code >= 0x20 && code < 0x7F) {
      shown.assign(1, c);
    } else if (c == '\0') {
      shown = "\\0";
    } else if (c == '\t') {
      shown = "\\t";
    } else if (c == '\n') {
      shown = "\\n";
    } else if (c == '\r') {
      shown = "\\r";
    } else if (!(code >= 0x80 && readPrintable_(text_.substr(at_), length, shown))) {
      shown = "\\x" + HexDigits(&code, 1);
      length = 1;
    }
    at_ += length;
    return true;
  }

 private:
  std::string_view text_;
  bool (*readPrintable_)(std::string_view, std::size_t&, std::string&);
  std::size_t at_ = 0;
};

// Characters in a UTF-8 text.
std::size_t Width(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string DescribeCharacter(std::string_view from) {
  if (from.empty()) return "the end of the line";
  const char c = from.front();
  const auto code = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (c == '\t') return "a tab";
  if (code > 0x20 && code < 0x7F) return std::string("'") + c + "'";
  std::size_t length = 0;
  std::string shown;
  if (code >= 0x80 && ReadPrintable(from, length, shown)) return "'" + shown + "'";
  return "the character with code " + std::to_string(code);
}

std::string QuoteText(std::string_view text) {
  std::string out, shown;
  std::size_t width = 0;
  std::size_t keep = 0;  // how much of `out` stays if it has to be cut
  ShownCharacters characters(text, Encoding::kSystem);
  while (characters.Next(shown)) {
    width += Width(shown);
    if (width > kLongestQuote) {
      out.resize(keep);
      return out.append(kCut);
    }
    out += shown;
    if (width < kLongestQuote) keep = out.size();
  }
  return out;
}

std::string ShownName(std::string_view name, std::size_t longest) {
  std::vector<std::string> pieces;
  std::size_t width = 0;
  std::string shown;
  ShownCharacters characters(name, Encoding::kUtf8);
  while (characters.Next(shown)) {
    width += Width(shown);
    pieces.push_back(shown);
  }
  std::string out;
  if (width <= longest) {
    for (const std::string& piece : pieces) out += piece;
    return out;
  }
  // Half of what fits before the cut, the rest after it.
  const std::size_t room = longest - Width(kCut);
  std::size_t head = 0, used = 0;
  for (; head < pieces.size() && used + Width(pieces[head]) <= room / 2; ++head) {
    used += Width(pieces[head]);
    out += pieces[head];
  }
  std::size_t tail = pieces.size();
  for (std::size_t tailWidth = 0; tail > head && used + tailWidth + Width(pieces[tail - 1]) <= room; --tail) {
    tailWidth += Width(pieces[tail - 1]);
  }
  out += kCut;
  for (std::size_t i = tail; i < pieces.size(); ++i) out += pieces[i];
  return out;
}

std::string_view WithoutFullStop(std::string_view reason) {
  const auto trimBlanks = [&] {
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\t' || reason.back() == '\r' ||
                               reason.back() == '\n')) {
      reason.remove_suffix(1);
    }
  };
  trimBlanks();
  if (!reason.empty() && reason.back() == '.') reason.remove_suffix(1);
  trimBlanks();
  return reason;
}

std::string CannotOpen(std::string_view shownName, std::string_view reason) {
  return "cannot open " + std::string(shownName) + ": " + std::string(WithoutFullStop(reason));
}

}  // namespace text
