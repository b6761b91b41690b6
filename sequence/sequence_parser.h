#pragma once
// Parsing a sequence file's bytes into frame records, their packets and the
// listing shown in the window.
//
// The format: every CR is dropped, then lines are the pieces at LF. A line
// starting with '#' is a comment and is listed. A line starting with '@' is a
// frame header and opens a block of five lines: the header, three data lines
// of binary digits (dots allowed as separators), and a separator line that is
// skipped unread, whatever it holds. Every other line is ignored.
//
// A file saved as UTF-16 or UTF-32 is refused: read a byte at a time it would
// hold no frame. So is a file whose lines end in CR alone: read at LF it is
// one line. A file that loads may still not play as its author meant (no
// frame at all, an @ hidden behind a blank, a header on a separator line,
// frames shorter than a packet takes to send, a frame whose delay comes to 0
// and holds the show): those findings come back as warnings, and the file
// plays as written.
//
// Every frame is encoded here, so a file that would send something other than
// what it says is refused whole: ParseSequence then returns the error and
// produces nothing, leaving whatever the caller holds untouched.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sequence/frame_encoder.h"
#include "sequence/load_messages.h"

namespace sequence {

struct Sequence {
  std::string text;                   // the file with every CR removed
  std::vector<std::string> records;   // entry 0 empty, frames from 1 in file order
  std::vector<EncodedFrame> encoded;  // encoded[i] is records[i] on the line; entry 0 unused
  std::string listing;                // comment lines and records, each ending in CR LF
  std::vector<LoadWarning> warnings;  // about the whole file first, then by line
  std::size_t warningsLeftOut = 0;    // findings past kMostWarnings: counted, not kept
};

// A file of a million hidden headers must not cost a million messages' memory.
inline constexpr std::size_t kMostWarnings = 1000;

struct ParseOptions {
  std::string fileName;                 // named in error messages
  std::string decimalSeparator = ".";  // of the user's locale, for fractional delays
};

struct LoadError {
  std::string message;     // "chase.seq line 14, column 3: 'x' is not a binary digit ..."
  std::size_t line = 0;    // from 1; 0 when the fault is the whole file's
  std::size_t column = 0;  // from 1; 0 when the fault is a whole line's
  std::string what;        // the message after its place
};

std::variant<Sequence, LoadError> ParseSequence(std::string bytes, const ParseOptions& options);

}  // namespace sequence
