#pragma once
// The frame record: one text per frame, as the loader hands it on.
//
//   header line as read  SEP  data line 1 without dots  SEP
//   data line 2 without dots  SEP  data line 3 without dots  SEP
//
// SEP is the character with code 8. Split at SEP a record has five fields,
// the fifth always empty: field 1 is the header, fields 2 to 4 the data lines.
//
// A loaded sequence keeps no record text of its own: each frame is kept as
// where its header line starts in the file's text, and its record is made
// from that line and the three after it whenever it is read. On a long show
// a string per frame would take more memory than the text itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sequence {

inline constexpr char kFieldSeparator = '\x08';

// Dots are only visual separators in data lines: the record keeps the digits.
std::string MakeFrameRecord(std::string_view header, std::string_view data1,
                            std::string_view data2, std::string_view data3);

// Where a frame's header line starts in the text (LF line ends, no CR). The
// loader refuses anything larger than 32 bits can place.
using FramePlace = std::uint32_t;

// The record of the frame whose header starts at `place`: the header line and
// the three lines after it, missing lines empty.
std::string FrameRecordAt(std::string_view text, FramePlace place);

// The records of a loaded sequence, read from its text. Entry 0 is empty and
// frames follow from 1, as the player counts them. A view: the text and the
// places must outlive it and stay as they are.
class FrameRecords {
 public:
  FrameRecords(std::string_view text, const std::vector<FramePlace>& places) : text_(text), places_(&places) {}

  std::size_t size() const { return places_->size(); }
  bool empty() const { return places_->empty(); }
  std::string operator[](std::size_t index) const {
    return index == 0 ? std::string() : FrameRecordAt(text_, (*places_)[index]);
  }
  // Every record as text, for a copy that outlives the sequence.
  std::vector<std::string> all() const;

 private:
  std::string_view text_;
  const std::vector<FramePlace>* places_;
};

}  // namespace sequence
