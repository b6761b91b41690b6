#include "sequence/load_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "sequence/frame_packet.h"
#include "sequence/system_encoding.h"

namespace sequence {
namespace {

std::string Utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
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
  return out;
}

// Characters that print as nothing, join the one before them, or turn the
// direction of the text: shown by their code, never as themselves.
bool TakesNoPlaceOfItsOwn(char32_t code) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},
      {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
  };
  for (const Range& range : kRanges) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

// The character outside ASCII at the start of `from`, when the user's
// encoding reads it as one printable character: how many bytes it takes,
// and the character in UTF-8.
bool ReadPrintable(std::string_view from, std::size_t& length, std::string& shown) {
  const std::optional<SystemCharacter> character = ReadSystemCharacter(from);
  if (!character || !character->printable || TakesNoPlaceOfItsOwn(character->code)) return false;
  length = character->length;
  shown = Utf8(character->code);
  return true;
}

std::string Hex(unsigned char code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02x", code);
  return buffer;
}

std::string FixedDecimals(double value, int places, std::string_view decimalSeparator) {
  const double scale = std::pow(10.0, places);
  const auto scaled = static_cast<long long>(std::llround(value * scale));
  const auto unit = static_cast<long long>(scale);
  std::string fraction = std::to_string(scaled % unit);
  fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
  return std::to_string(scaled / unit) + std::string(decimalSeparator) + fraction;
}

// Whole megabytes, rounded up: a file one byte over a limit is shown over it.
std::string Megabytes(std::uintmax_t bytes) {
  constexpr std::uintmax_t kMegabyte = std::uintmax_t{1} << 20;
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

std::string Quoted(std::string_view text) { return "'" + QuoteText(text) + "'"; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "; a note may follow a second @, ..." when the delay is a number with words
// after it, as in "@100 fade"; empty otherwise.
std::string NoteHint(std::string_view delayText, std::string_view decimalSeparator) {
  const std::string_view text = TrimBlanks(delayText);
  const std::size_t blank = std::min(text.find(' '), text.find('\t'));
  if (blank == std::string_view::npos) return {};
  const std::string_view number = text.substr(0, blank);
  const std::string_view note = TrimBlanks(text.substr(blank));
  if (!std::holds_alternative<std::int32_t>(ParseDelay(number, decimalSeparator))) return {};
  return "; a note may follow a second @, as in @" + QuoteText(number) + "@" + QuoteText(note);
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
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      out += c;
    } else if (c == '\0') {
      out += "\\0";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      std::size_t length = 0;
      std::string shown;
      if (code >= 0x80 && ReadPrintable(text.substr(i), length, shown)) {
        out += shown;
        i += length;
        continue;
      }
      out += Hex(code);
    }
    ++i;
  }
  return out;
}

std::string WithOneDecimal(double value, std::string_view decimalSeparator) {
  return FixedDecimals(value, 1, decimalSeparator);
}

std::string AtLine(std::string_view fileName, std::size_t line, std::string_view what) {
  return std::string(fileName) + " line " + std::to_string(line) + ": " + std::string(what);
}

std::string AtColumn(std::string_view fileName, std::size_t line, std::size_t column, std::string_view what) {
  return std::string(fileName) + " line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
         std::string(what);
}

std::string CannotOpenMessage(std::string_view path, std::string_view reason) {
  return "cannot open " + std::string(path) + ": " + std::string(reason);
}

std::string CannotReadMessage(std::string_view path, std::string_view reason) {
  return "cannot read " + std::string(path) + ": " + std::string(reason);
}

std::string TooLargeMessage(std::string_view fileName, std::uintmax_t bytes) {
  return std::string(fileName) + " is too large to load (" + Megabytes(bytes) + "; the largest is " +
         Megabytes(kLargestFileBytes) + ")";
}

std::string OutOfMemoryMessage(std::string_view fileName, std::uintmax_t bytes) {
  return std::string(fileName) + " is too large to load (" + Megabytes(bytes) +
         "; there is not enough free memory for it now)";
}

std::string ListingCutShortMessage(std::string_view fileName) {
  return std::string(fileName) + " plays, but there is not enough free memory to list all of it; the listing stops "
         "where the memory ran out";
}

std::string WideTextMessage(std::string_view fileName, std::string_view encoding) {
  return std::string(fileName) + " is saved as " + std::string(encoding) +
         "; save it as plain text (UTF-8 or ANSI) and load it again";
}

std::string EncodeErrorText(const EncodeError& error, std::string_view badCharacter,
                            std::string_view decimalSeparator) {
  using Kind = EncodeError::Kind;
  const std::string delay = "the delay " + Quoted(error.text);
  switch (error.kind) {
    case Kind::kDelayNotANumber: {
      std::string hint = NoteHint(error.text, decimalSeparator);
      if (hint.empty()) {
        hint = "; write @ and the milliseconds, such as @100";
        if (error.text.find_first_of(".,") != std::string::npos) {
          hint += " (fractions take '" + std::string(decimalSeparator) + "' here)";
        }
      }
      return delay + " is not a number of milliseconds" + hint;
    }
    case Kind::kDelayNegative:
      return delay + " is negative; use 0 or more milliseconds";
    case Kind::kDelayTooLong:
      return delay + " is too long; the longest is 2147483647 ms";
    case Kind::kNotADigit:
      return DescribeCharacter(badCharacter) + " is not a binary digit; use 0 and 1 (dots may separate them)";
    case Kind::kByteTooLarge:
      return "the digits " + QuoteText(error.text) + " make " + std::to_string(error.value) +
             ", more than the 255 a group of eight lamps can hold; use only 0 and 1";
  }
  return "this frame cannot be sent";
}

std::string HeaderWithoutDataText() {
  return "frame header without its three data lines; add its three data lines or remove it";
}

std::string StraySeparatorText() {
  return DescribeCharacter(std::string_view("\b", 1)) + " cannot stand in a frame";
}

LoadWarning NoFramesWarning(std::string_view fileName) {
  return {0, std::string(fileName) +
                 " has no frames, so nothing plays; a frame starts with @ as the first character of its line"};
}

LoadWarning HiddenMarkerWarning(std::size_t line, std::string_view hiddenBy) {
  return {line, "this @ is not a frame header because " + std::string(hiddenBy) + " comes before it"};
}

LoadWarning SkippedHeaderWarning(std::size_t line) {
  return {line,
          "this frame is skipped because it stands right after the previous frame's third data line; "
          "leave an empty line between frames"};
}

LoadWarning ShortFramesWarning(std::size_t count, std::size_t firstLine, std::string_view decimalSeparator) {
  const std::string packet = WithOneDecimal(kPacketSendMs, decimalSeparator) + " ms";
  const std::string limit = " shorter than the " + packet + " a frame takes to send at " +
                            std::to_string(kLineBaud) + " baud; ";
  if (count == 1) {
    return {0, "1 frame is" + limit + "it will last " + packet + " (at line " + std::to_string(firstLine) + ")"};
  }
  return {0, std::to_string(count) + " frames are" + limit + "they will last " + packet + " each (first at line " +
                 std::to_string(firstLine) + ")"};
}

std::string SummaryText(std::string_view fileName, const std::vector<EncodedFrame>& encoded,
                        std::string_view decimalSeparator) {
  const std::size_t frames = encoded.empty() ? 0 : encoded.size() - 1;
  std::string out = std::string(fileName) + ": ";
  if (frames == 0) return out + "no frames";
  out += std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  double loopMs = 0;
  for (std::size_t i = 1; i < encoded.size(); ++i) {
    if (encoded[i].delayMs == 0) return out + "; frame " + std::to_string(i) + " holds until the next load (delay 0)";
    loopMs += std::max(static_cast<double>(encoded[i].delayMs), kPacketSendMs);
  }
  return out + ", one loop " + FixedDecimals(loopMs / 1000.0, 2, decimalSeparator) + " s";
}

std::string JoinWarnings(std::string_view fileName, const std::vector<LoadWarning>& warnings) {
  constexpr std::size_t kNamed = 3;
  std::string out;
  for (std::size_t i = 0; i < warnings.size() && i < kNamed; ++i) {
    const LoadWarning& warning = warnings[i];
    if (i > 0) out += "; ";
    if (warning.line > 0) {
      out += i == 0 ? AtLine(fileName, warning.line, warning.text)
                    : "line " + std::to_string(warning.line) + ": " + warning.text;
    } else if (i == 0 && warning.text.rfind(std::string(fileName) + " ", 0) != 0) {
      out += std::string(fileName) + ": " + warning.text;  // the sentence does not name its file itself
    } else {
      out += warning.text;
    }
  }
  if (warnings.size() > kNamed) out += "; and " + std::to_string(warnings.size() - kNamed) + " more";
  return out;
}

}  // namespace sequence
