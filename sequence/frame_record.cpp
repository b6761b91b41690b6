#include "sequence/frame_record.h"

#include <algorithm>

namespace sequence {

std::string MakeFrameRecord(std::string_view header, std::string_view data1,
                            std::string_view data2, std::string_view data3) {
  std::string record;
  record.reserve(header.size() + data1.size() + data2.size() + data3.size() + 4);
  record.append(header);
  record.push_back(kFieldSeparator);
  for (std::string_view line : {data1, data2, data3}) {
    // Dots only separate groups for the eye: copy the runs between them.
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t dot = std::min(line.find('.', start), line.size());
      record.append(line.substr(start, dot - start));
      start = dot + 1;
    }
    record.push_back(kFieldSeparator);
  }
  return record;
}

}  // namespace sequence
