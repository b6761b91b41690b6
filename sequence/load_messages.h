#pragma once
// Every word the loader says to the user, in one place: the window, standard
// error and orvanelle-check all print these texts as they are.
//
// Messages are UTF-8 and always one line. Text quoted from a file is shown
// as the user's encoding reads it: a printable character as itself, a
// control character escaped (\0, \t, \x1b), anything else by its code.
//
// A place in a file is written "chase.seq line 14, column 3: " before the
// words; the words alone (`what`) are what orvanelle-check prints after its
// "chase.seq:14:3: error: ".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/frame_encoder.h"

namespace sequence {

// A finding in a file that loads: it plays, but maybe not as its author meant.
struct LoadWarning {
  std::size_t line = 0;  // from 1; 0 for a finding about the whole file
  std::string text;      // the words after the place
};

// How a message shows one character of a file, given the bytes from it to
// the end of its line: "a blank", "a tab", "'x'", "'é'", "the character with code 8".
std::string DescribeCharacter(std::string_view from);

// A text from the file as it stands between quotes in a message.
std::string QuoteText(std::string_view text);

// A figure with one decimal, in the user's notation: 6.8, or 6,8.
std::string WithOneDecimal(double value, std::string_view decimalSeparator);

// Where in the file.
std::string AtLine(std::string_view fileName, std::size_t line, std::string_view what);
std::string AtColumn(std::string_view fileName, std::size_t line, std::size_t column, std::string_view what);

// Why a file cannot be read, when the system gives no reason of its own.
inline constexpr const char* kNoSuchFile = "there is no such file";
inline constexpr const char* kIsAFolder = "it is a folder, not a file";
inline constexpr const char* kNotAnOrdinaryFile = "it is not an ordinary file";
inline constexpr const char* kCannotBeOpened = "it cannot be opened";
inline constexpr const char* kReadingFailed = "reading it failed";

// Files that cannot be read at all. `path` and `fileName` are UTF-8.
std::string CannotOpenMessage(std::string_view path, std::string_view reason);
std::string CannotReadMessage(std::string_view path, std::string_view reason);
std::string TooLargeMessage(std::string_view fileName, std::uintmax_t bytes);
// Under the limit, but the memory ran out while it was read or shown.
std::string OutOfMemoryMessage(std::string_view fileName, std::uintmax_t bytes);
std::string WideTextMessage(std::string_view fileName, std::string_view encoding);  // "UTF-16"
inline constexpr std::uintmax_t kLargestFileBytes = std::uintmax_t{256} << 20;

// Faults that refuse a file, as `what` after the place.
std::string EncodeErrorText(const EncodeError& error, std::string_view badCharacter,
                            std::string_view decimalSeparator);
std::string HeaderWithoutDataText();
std::string StraySeparatorText();

// The window ran out of memory while filling its box with a file that loads:
// the file plays, the box shows the listing only up to there.
std::string ListingCutShortMessage(std::string_view fileName);

// What the window adds to a refusal when it had a sequence playing.
inline constexpr const char* kPlayingGoesOn = ". The sequence that was playing goes on from frame 1.";

// Findings in a file that loads.
LoadWarning NoFramesWarning(std::string_view fileName);
LoadWarning HiddenMarkerWarning(std::size_t line, std::string_view hiddenBy);  // "a blank", ...
LoadWarning SkippedHeaderWarning(std::size_t line);
LoadWarning ShortFramesWarning(std::size_t count, std::size_t firstLine, std::string_view decimalSeparator);

// What orvanelle-check says of a file that loads: "chase.seq: 12 frames,
// one loop 3.40 s". `encoded` is as the loader leaves it, entry 0 unused.
std::string SummaryText(std::string_view fileName, const std::vector<EncodedFrame>& encoded,
                        std::string_view decimalSeparator);

// The one line the user is told at load: up to three findings, then
// "and N more". Empty for a clean file.
std::string JoinWarnings(std::string_view fileName, const std::vector<LoadWarning>& warnings);

}  // namespace sequence
