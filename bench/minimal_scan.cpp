/*
 * Walks a show's text once, line by line, and packs the digits that follow each line starting with
 * '@' into a packet. The timed variant starts its clock before allocating the buffer, so
 * allocation and reading count as well as the scan.
 */
#include "bench/minimal_scan.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

std::size_t MinimalScan(std::string_view text, std::vector<sequence::FramePacket>& packets) {
  packets.clear();
  const char* p = text.data();
  const char* const end = p + text.size();
  auto lineEnd = [end](const char* from) {
    const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
    return lf != nullptr ? static_cast<const char*>(lf) : end;
  };
  while (p < end) {
    const char* eol = lineEnd(p);
    if (*p == '@') {
      sequence::FramePacket packet{};
      packet[0] = sequence::kStartOfFrame;
      unsigned value = 0;
      std::size_t lamp = 0;
      // Starts on the header's newline; whatever is not 0 or 1 is skipped, so the digits run on
      // across line breaks.
      const char* q = eol;
      while (q < end && lamp < sequence::kLampCount) {
        const char c = *q++;
        if (c != '0' && c != '1') continue;
        value = value * 2 + static_cast<unsigned>(c - '0');
        // The first of eight digits ends as the high bit: 10000001 becomes 129. The lamp is
        // counted before the division, so lamps 1 to 8 fill packet[1] and packet[0] keeps the
        // start byte.
        if (++lamp % 8 == 0) {
          packet[lamp / 8] = static_cast<std::uint8_t>(value);
          value = 0;
        }
      }
      packets.push_back(packet);
      eol = lineEnd(q < end ? q : end);  // the rest of the third data line
      if (eol < end) eol = lineEnd(eol + 1);  // the separator line
    }
    p = eol + 1;
  }
  return packets.size();
}

double ReadAndScanSeconds(const std::filesystem::path& path, bool scan) {
  const auto start = std::chrono::steady_clock::now();
  std::string bytes(std::filesystem::file_size(path), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return -1;
  std::vector<sequence::FramePacket> packets;
  if (scan) MinimalScan(bytes, packets);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
