#pragma once
// Whether a named device carries bytes at the line's speed.
//
// A real serial line brings a byte every 0.52 ms, so bytes handed over
// together faster than that were held up below the reader, and a gap may hide
// among them. A pseudo-terminal (the end of a pair made by a program such as
// a virtual null-modem on Linux) hands over what was written to the other end
// at once: bytes read together came together, and a packet written whole and
// read on its own is framed. One file per platform.

#include <string>

namespace monitor {

// True when `device` (followed through links) is a pseudo-terminal.
bool TakesNoLineTime(const std::string& device);

}  // namespace monitor
