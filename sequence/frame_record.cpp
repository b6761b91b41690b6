#include "sequence/frame_record.h"

namespace sequence {

std::string MakeFrameRecord(std::string_view header, std::string_view data1,
                            std::string_view data2, std::string_view data3) {
  std::string record;
  record.reserve(header.size() + data1.size() + data2.size() + data3.size() + 4);
  record.append(header);
  record.push_back(kFieldSeparator);
  for (std::string_view line : {data1, data2, data3}) {
    for (char c : line) {
      if (c != '.') record.push_back(c);
    }
    record.push_back(kFieldSeparator);
  }
  return record;
}

}  // namespace sequence
