#pragma once
// Parsing a sequence file's bytes into frames, their packets and the
// listing shown in the window.
//
// The format: every CR is dropped, then lines are the pieces at LF. A line
// starting with '#' is a comment and is listed. A line starting with '@' is a
// frame header and opens a block of five lines: the header, three data lines
// of binary digits (dots allowed as separators), and a separator line that is
// skipped unread, whatever it holds. Every other line is ignored.
//
// A file that looks saved as UTF-16 or UTF-32 (a byte-order mark, or zero
// bytes between the characters of its first line) is refused as such when,
// read a byte at a time, it holds no frame that plays. A file whose lines end
// in CR alone is refused too: read at LF it is one line. A file that loads
// may still not play as its author meant (no frame at all, an @ hidden behind
// a blank, a header on a separator line, frames shorter than a packet takes
// to send, a frame whose delay comes to 0 and holds the show): those findings
// come back as warnings, and the file plays as written.
//
// The text is read once, its CRs dropped and its lines found in the same
// pass that reads the frames. Frames are kept as places in that one text, and
// the listing is made from it again only when it is asked for, a piece at a
// time (sequence_listing.h): nothing of the file is held twice.
//
// Every frame is encoded here, so a file that would send something other than
// what it says is refused whole: ParseSequence then returns the error and
// produces nothing, leaving whatever the caller holds untouched.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"
#include "sequence/load_messages.h"
#include "sequence/song_reference.h"

namespace sequence {

struct Sequence {
  std::string text;                   // the file with every CR removed
  std::vector<FramePlace> places;     // where frame i's header starts in text; entry 0 unused
  std::vector<EncodedFrame> encoded;  // encoded[i] is frame i on the line; entry 0 unused
  std::vector<LoadWarning> warnings;  // about the whole file first, then by line
  std::size_t warningsLeftOut = 0;    // findings past kMostWarnings: counted, not kept
  std::size_t listingLines = 0;       // comment lines and frames: the lines of the listing
  std::optional<SongReference> song;  // the song a comment before the first frame names
  std::vector<IgnoredSongLine> ignoredSongLines;  // at most kMostWarnings

  // Entry 0 empty, frames from 1 in file order, read from text as asked for.
  FrameRecords records() const { return FrameRecords(text, places); }
  // Comment lines and records, each ending in CR LF.
  std::string listing() const;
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
