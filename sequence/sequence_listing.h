#pragma once
// The listing of a loaded sequence, the text the window shows: its comment
// lines and frame records in file order, each ending in CR LF.
//
// It is read from the sequence's text and frame places a piece at a time, so
// a window can show the first screen of a long show at once and the rest
// later, without the whole listing ever being held beside the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/frame_record.h"

namespace sequence {

class ListingReader {
 public:
  // `text` and `places` as a Sequence holds them; both must outlive the
  // reader and stay as they are.
  ListingReader(std::string_view text, const std::vector<FramePlace>& places) : text_(text), places_(&places) {}

  // Appends whole listing lines to `out` until at least `bytes` have been
  // added or the listing ends: a single line longer than that comes whole.
  void Read(std::string& out, std::size_t bytes);
  bool atEnd() const { return at_ >= text_.size(); }

 private:
  std::string_view text_;
  const std::vector<FramePlace>* places_;
  std::size_t at_ = 0;     // the start of the next line to look at
  std::size_t frame_ = 1;  // the next frame in places_
};

}  // namespace sequence
