/*
 * Makes a frame's record on demand: FrameRecordAt cuts four lines out of the text as views, and
 * MakeFrameRecord joins them into the only copy.
 */
#include "sequence/frame_record.h"

#include <algorithm>
#include <array>

namespace sequence {

std::string MakeFrameRecord(std::string_view header, std::string_view data1,
                            std::string_view data2, std::string_view data3) {
  std::string record;
  // The 4 is one separator per field; dropped dots only make the record shorter, so no append has
  // to reallocate.
  record.reserve(header.size() + data1.size() + data2.size() + data3.size() + 4);
  record.append(header);
  record.push_back(kFieldSeparator);
  for (std::string_view line : {data1, data2, data3}) {
    // Dots only separate groups for the eye: copy the runs between them.
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t dot = std::min(line.find('.', start), line.size());
      record.append(line.substr(start, dot - start));
      // With no dot left, dot is line.size(), so this ends the loop. "01.10" is copied as "01",
      // then "10".
      start = dot + 1;
    }
    record.push_back(kFieldSeparator);
  }
  return record;
}

std::string FrameRecordAt(std::string_view text, FramePlace place) {
  std::array<std::string_view, 4> lines;
  // A place past the end gives four empty lines; unclamped, it would have to rely on the check
  // below.
  std::size_t start = std::min<std::size_t>(place, text.size());
  for (std::string_view& line : lines) {
    if (start > text.size()) break;  // past the last line: the rest stay empty
    const std::size_t end = std::min(text.find('\n', start), text.size());
    line = text.substr(start, end - start);
    start = end + 1;
  }
  return MakeFrameRecord(lines[0], lines[1], lines[2], lines[3]);
}

std::vector<std::string> FrameRecords::all() const {
  std::vector<std::string> records;
  records.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) records.push_back((*this)[i]);
  return records;
}

}  // namespace sequence
