#pragma once
// Sequence files made up in memory, shaped like the ones people write by
// hand: blocks of five lines per frame (header, three data lines in groups of
// eight, an empty separator), with a comment line every few frames.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A file of exactly `lines` lines (pieces at LF), ending with the separator
// line of its last frame. The same size always gives the same bytes, so runs
// can be compared.
std::string MakeSequenceText(std::size_t lines);

// A show of one frame per delay (ms), in order, each with random lamps: a
// comment line, then the frame blocks, each ending in an empty separator line.
std::string MakeShowText(const std::vector<int>& delaysMs);

}  // namespace bench
