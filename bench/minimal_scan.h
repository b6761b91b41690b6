#pragma once
// The least a loader must do, for the loading benchmarks to be measured
// against: one pass that finds each header and turns the 96 digits after it
// into 12 bytes, and the same from a file, read into fresh memory first.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "sequence/frame_packet.h"

namespace bench {

// It trusts the file: no CR, no checks, no delay, no warnings, nothing kept
// but the packets. How many frames it found.
std::size_t MinimalScan(std::string_view text, std::vector<sequence::FramePacket>& packets);

// Seconds to read the file whole into a buffer of its size, in one read, and
// scan it so (or, not `scan`, only read it); negative when it cannot be read
// whole.
double ReadAndScanSeconds(const std::filesystem::path& path, bool scan = true);

}  // namespace bench
