#pragma once
// Every word the loader says to the user, in one place: the window, standard
// error and orvanelle-check all print these texts as they are.
//
// A message is a place and the words after it (`what`). The window writes
// the place "chase.seq line 14, column 3: ", "chase.seq line 14: " or, for
// the whole file, "chase.seq: "; orvanelle-check writes "chase.seq:14:3:
// error: " and the same words. So the words never name the file: they call
// it "it". File names and quoted text are shown as text/shown_text.h says.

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

// The window's places.
std::string AtLine(std::string_view fileName, std::size_t line, std::string_view what);
std::string AtColumn(std::string_view fileName, std::size_t line, std::size_t column, std::string_view what);
std::string InFile(std::string_view fileName, std::string_view what);

// Why a file cannot be read, when the system gives no reason of its own.
inline constexpr const char* kNoSuchFile = "there is no such file";
inline constexpr const char* kIsAFolder = "it is a folder, not a file";
inline constexpr const char* kNotAnOrdinaryFile = "it is not an ordinary file";
inline constexpr const char* kCannotBeOpened = "it cannot be opened";
inline constexpr const char* kReadingFailed = "reading it failed";
// The name reached the loader with characters the system's name had as bytes
// that are no text, so it names no file.
inline constexpr const char* kNameNotText =
    "its name holds bytes that cannot be read as text; rename it and load it again";

// Files that cannot be read at all, as `what`. `reason` is UTF-8.
std::string CannotOpenText(std::string_view reason);
std::string CannotReadText(std::string_view reason);
std::string TooLargeText(std::uintmax_t bytes);
// Under the limit, but the memory ran out while it was read or shown.
std::string OutOfMemoryText(std::uintmax_t bytes);
std::string WideText(std::string_view encoding);  // "UTF-16"
std::string CarriageReturnsOnlyText();
inline constexpr std::uintmax_t kLargestFileBytes = std::uintmax_t{256} << 20;

// Faults in a frame that refuse the file, as `what`.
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
LoadWarning NoFramesWarning();
LoadWarning HiddenMarkerWarning(std::size_t line, std::string_view hiddenBy);  // "a blank", ...
LoadWarning SkippedHeaderWarning(std::size_t line);
// `count` frames shorter than a packet, the first at `firstLine`.
LoadWarning ShortFramesWarning(std::size_t count, std::size_t firstLine, std::string_view decimalSeparator);
// A frame whose delay, as written in `delayText`, comes to 0 ms.
LoadWarning HoldingFrameWarning(std::size_t line, std::string_view delayText);

// What orvanelle-check says after a file's name when it loads: "12 frames,
// one loop 3.40 s". `encoded` is as the loader leaves it, entry 0 unused.
std::string SummaryText(const std::vector<EncodedFrame>& encoded, std::string_view decimalSeparator);

// The one line the user is told at load: up to three findings, then
// "and N more", counting `leftOut` findings that were not kept. Empty for a
// clean file.
std::string JoinWarnings(std::string_view fileName, const std::vector<LoadWarning>& warnings,
                         std::size_t leftOut = 0);
// What orvanelle-check says after the findings it was given.
std::string FindingsLeftOutText(std::size_t count);

// orvanelle-check's output could not be written.
std::string CannotWriteOutputText(std::string_view reason);

}  // namespace sequence
