#include "sequence/sequence_listing.h"

#include <algorithm>

#include "sequence/sequence_parser.h"

namespace sequence {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A frame's block: its header, three data lines and the separator line.
constexpr int kBlockLines = 5;

}  // namespace

void ListingReader::Read(std::string& out, std::size_t bytes) {
  const std::size_t goal = out.size() + bytes;
  while (!atEnd() && out.size() < goal) {
    if (frame_ < places_->size() && (*places_)[frame_] == at_) {
      out.append(FrameRecordAt(text_, (*places_)[frame_])).append(kLineEnd);
      ++frame_;
      for (int i = 0; i < kBlockLines && !atEnd(); ++i) at_ = std::min(text_.find('\n', at_), text_.size()) + 1;
      continue;
    }
    // Between frames only comment lines are listed.
    const std::size_t end = std::min(text_.find('\n', at_), text_.size());
    if (end > at_ && text_[at_] == '#') out.append(text_.substr(at_, end - at_)).append(kLineEnd);
    at_ = end + 1;
  }
}

std::string Sequence::listing() const {
  std::string listing;
  ListingReader reader(text, places);
  while (!reader.atEnd()) reader.Read(listing, std::size_t{1} << 20);
  return listing;
}

}  // namespace sequence
