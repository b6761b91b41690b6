#pragma once
// Where the lines of a frame's block lie in a file's own bytes, CRs and all.
//
// A block is the header line and the three data lines after it, then the
// tail: the separator line, which the player skips unread, and whatever
// lines follow up to the next header. Lines are the pieces at LF, as the
// player reads them; a line's end is its LF with the CRs just before it, or
// nothing for a last line without LF.

#include <array>
#include <cstddef>
#include <string_view>

namespace editor {

struct LineSpan {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;  // where the line's end (CRs, LF) starts
  std::size_t end = 0;         // past the LF, or where the bytes stop without one
  bool lineFeed = false;
};

// The line starting at `at`, read no further than `limit`.
LineSpan LineAt(std::string_view bytes, std::size_t at, std::size_t limit);

// The header and data lines of the block whose header starts at
// `headerAt`, none reaching past `limit` (where the block's bytes end).
std::array<LineSpan, 4> BlockLines(std::string_view bytes, std::size_t headerAt, std::size_t limit);

// Whether text that follows `text` starts a line of its own: the player
// drops every CR, so CRs at the end count for nothing.
bool EndsItsLine(std::string_view text);

// How many LFs must be written after the tail `bytes[from, to)` (from the
// end of the third data line's digits) before another frame or a line of
// text may follow: the third data line must end, and a separator line must
// stand between it and what follows, since the player skips that line
// unread. 0, 1 or 2.
int LineFeedsOwed(std::string_view bytes, std::size_t from, std::size_t to);

// The lines of a tail after its separator line, which may go elsewhere in
// the file without changing what the player reads; empty without any.
std::string_view LinesAfterSeparator(std::string_view bytes, const LineSpan& thirdDataLine, std::size_t tailEnd);

}  // namespace editor
