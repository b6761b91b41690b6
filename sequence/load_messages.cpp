/*
 * Turns what the loader found into the sentences a user reads. Functions that take a file name put
 * the place in front, while the others give only the words after it, so the same words fit any
 * form of place. A finding travels as a LoadWarning, a line and its words, until JoinWarnings adds
 * the places and shortens the list to one line. SummaryText draws on the encoded frames instead,
 * through FirstHoldingFrame and LoopMs. Nothing here keeps state, so the decimal separator is
 * passed in wherever the wording depends on it.
 */
#include "sequence/load_messages.h"

#include <algorithm>

#include "sequence/blanks.h"
#include "sequence/frame_packet.h"
#include "sequence/loop_time.h"
#include "text/number_text.h"
#include "text/shown_text.h"

namespace sequence {

using text::DescribeCharacter;
using text::Megabytes;
using text::QuoteText;
using text::ShownName;
using text::WithOneDecimal;
using text::FixedDecimals;

namespace {

std::string Quoted(std::string_view text) { return "'" + QuoteText(text) + "'"; }

// "; a note may follow a second @, ..." when the delay is a number with words
// after it, as in "@100 fade"; empty otherwise.
std::string NoteHint(std::string_view delayText, std::string_view decimalSeparator) {
  const std::string_view text = TrimBlanks(delayText);
  // npos is the largest size_t, so min picks the earlier blank or tab and gives npos only when
  // neither occurs.
  const std::size_t blank = std::min(text.find(' '), text.find('\t'));
  if (blank == std::string_view::npos) return {};
  const std::string_view number = text.substr(0, blank);
  const std::string_view note = TrimBlanks(text.substr(blank));
  // The hint is given only if the part before the blank is a delay by itself. "100 fade" then
  // yields "as in @100@fade"; otherwise the empty result lets EncodeErrorText use its general
  // hint.
  if (!std::holds_alternative<std::int32_t>(ParseDelay(number, decimalSeparator))) return {};
  return "; a note may follow a second @, as in @" + QuoteText(number) + "@" + QuoteText(note);
}

// 13 bytes of 10 bits at 19200 baud take about 6.77 ms, shown here with one decimal.
std::string PacketTime(std::string_view decimalSeparator) {
  return WithOneDecimal(kPacketSendMs, decimalSeparator) + " ms";
}

}  // namespace

std::string AtLine(std::string_view fileName, std::size_t line, std::string_view what) {
  return ShownName(fileName) + " line " + std::to_string(line) + ": " + std::string(what);
}

std::string AtColumn(std::string_view fileName, std::size_t line, std::size_t column, std::string_view what) {
  return ShownName(fileName) + " line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
         std::string(what);
}

std::string InFile(std::string_view fileName, std::string_view what) {
  return ShownName(fileName) + ": " + std::string(what);
}

std::string CannotOpenText(std::string_view reason) { return text::CannotOpen("it", reason); }

std::string CannotReadText(std::string_view reason) { return "cannot read it: " + std::string(reason); }

// Load passes the size looked up beforehand or, if the file proves too large only on reading, the
// number of bytes read.
std::string TooLargeText(std::uintmax_t bytes) {
  return "it is too large to load (" + Megabytes(bytes) + "; the largest is " + Megabytes(kLargestFileBytes) + ")";
}

std::string OutOfMemoryText(std::uintmax_t bytes) {
  return "it is too large to load (" + Megabytes(bytes) + "; there is not enough free memory for it now)";
}

std::string WideText(std::string_view encoding) {
  return "it is saved as " + std::string(encoding) + "; save it as plain text (UTF-8 or ANSI) and load it again";
}

std::string CarriageReturnsOnlyText() {
  return "its lines end in CR alone, as old Mac editors wrote them, so it reads as one line; save it with LF or "
         "CR LF line ends and load it again";
}

// This message already carries the file's name, so it must not be passed through InFile again.
std::string ListingCutShortMessage(std::string_view fileName) {
  return InFile(fileName,
                "it plays, but there is not enough free memory to list all of it; the listing stops where the "
                "memory ran out");
}

// badCharacter matters only for kNotADigit, so the parser passes an empty one for faults in the
// header. error.text is quoted for the other kinds.
std::string EncodeErrorText(const EncodeError& error, std::string_view badCharacter,
                            std::string_view decimalSeparator) {
  using Kind = EncodeError::Kind;
  const std::string delay = "the delay " + Quoted(error.text);
  switch (error.kind) {
    case Kind::kDelayNotANumber: {
      std::string hint = NoteHint(error.text, decimalSeparator);
      if (hint.empty()) {
        hint = "; write @ and the milliseconds, such as @100";
        // A point or comma suggests a fraction written with the wrong separator. For "1.5" where
        // the separator is a comma, the hint ends in "(fractions take ',' here)".
        if (error.text.find_first_of(".,") != std::string::npos) {
          hint += " (fractions take '" + std::string(decimalSeparator) + "' here)";
        }
      }
      return delay + " is not a number of milliseconds" + hint;
    }
    case Kind::kDelayNegative:
      return delay + " is negative; use 0 or more milliseconds";
    case Kind::kDelayTooLong:
      // The limit is the largest std::int32_t, the type a parsed delay is held in; the two must
      // change together.
      return delay + " is too long; the longest is 2147483647 ms";
    case Kind::kNotADigit:
      return DescribeCharacter(badCharacter) + " is not a binary digit; use 0 and 1 (dots may separate them)";
    case Kind::kByteTooLarge:
      return "the digits " + QuoteText(error.text) + " make " + std::to_string(error.value) +
             ", more than the 255 a group of eight lamps can hold; use only 0 and 1";
  }
  // Reached only by a kind outside the cases above. Leaving out a default lets compilers warn when
  // a new kind has no case.
  return "this frame cannot be sent";
}

std::string HeaderWithoutDataText() {
  return "frame header without its three data lines; add its three data lines or remove it";
}

std::string StraySeparatorText() {
  // "\b" is code 8, the same character as kFieldSeparator, and has to follow it if that changes.
  return DescribeCharacter(std::string_view("\b", 1)) + " cannot stand in a frame";
}

LoadWarning NoFramesWarning() {
  return {0, "it has no frames, so nothing plays; a frame starts with @ as the first character of its line"};
}

LoadWarning HiddenMarkerWarning(std::size_t line, std::string_view hiddenBy) {
  return {line, "this @ is not a frame header because " + std::string(hiddenBy) + " comes before it"};
}

LoadWarning SkippedHeaderWarning(std::size_t line) {
  return {line,
          "this frame is skipped because it stands right after the previous frame's third data line; "
          "leave an empty line between frames"};
}

// count must be at least 1, since count - 1 would wrap at 0; the parser calls this only after
// counting a short frame. A count of 3 reads "this frame and 2 more are".
LoadWarning ShortFramesWarning(std::size_t count, std::size_t firstLine, std::string_view decimalSeparator) {
  const std::string packet = PacketTime(decimalSeparator);
  const std::string limit =
      " shorter than the " + packet + " a frame takes to send at " + std::to_string(kLineBaud) + " baud; ";
  if (count == 1) return {firstLine, "this frame is" + limit + "it will last " + packet};
  return {firstLine,
          "this frame and " + std::to_string(count - 1) + " more are" + limit + "they will last " + packet + " each"};
}

LoadWarning HoldingFrameWarning(std::size_t line, std::string_view delayText) {
  const std::string_view written = TrimBlanks(delayText);
  // A digit from 1 to 9 means the delay was not written as zero: "0.4" is said to round down to 0,
  // while "0" or "0.0" simply is 0.
  const bool roundedDown = written.find_first_of("123456789") != std::string_view::npos;
  const std::string delay =
      roundedDown ? "this frame's delay " + Quoted(written) + " rounds down to 0" : std::string("this frame's delay is 0");
  return {line, delay + ", so the show stops on it until another file is loaded"};
}

std::string SummaryText(const std::vector<EncodedFrame>& encoded, std::string_view decimalSeparator) {
  // Entry 0 is no frame, so it is taken off the count; an empty vector is caught first because
  // size() - 1 would wrap.
  const std::size_t frames = encoded.empty() ? 0 : encoded.size() - 1;
  if (frames == 0) return "no frames";
  std::string out = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  // Frames count from 1, so 0 can mean that none holds. A holding frame returns early because the
  // show never completes a loop.
  if (const std::size_t held = FirstHoldingFrame(encoded)) {
    return out + "; frame " + std::to_string(held) + " holds until the next load (delay 0)";
  }
  // Delays of 1000 and 2400 ms add up to 3400, giving "2 frames, one loop 3.40 s".
  return out + ", one loop " + FixedDecimals(LoopMs(encoded) / 1000.0, 2, decimalSeparator) + " s";
}

std::string JoinWarnings(std::string_view fileName, const std::vector<LoadWarning>& warnings, std::size_t leftOut) {
  constexpr std::size_t kNamed = 3;
  std::string out;
  for (std::size_t i = 0; i < warnings.size() && i < kNamed; ++i) {
    const LoadWarning& warning = warnings[i];
    if (i > 0) {
      out += "; ";
      // Only the first finding names the file; later ones give just their line, as all belong to
      // the same file.
      out += warning.line > 0 ? "line " + std::to_string(warning.line) + ": " + warning.text : warning.text;
    } else {
      out += warning.line > 0 ? AtLine(fileName, warning.line, warning.text) : InFile(fileName, warning.text);
    }
  }
  // Five kept and two left out make 7, so three are named and "and 4 more" follows. The sum is
  // right only if findings are left out after at least three were kept.
  const std::size_t all = warnings.size() + leftOut;
  if (all > kNamed) out += "; and " + std::to_string(all - kNamed) + " more";
  return out;
}

std::string FindingsLeftOutText(std::size_t count) {
  return "and " + std::to_string(count) + (count == 1 ? " more finding, not listed" : " more findings, not listed");
}

std::string CannotWriteOutputText(std::string_view reason) {
  return "cannot write the output: " + std::string(reason);
}

}  // namespace sequence
