#pragma once
// Whether a named device carries bytes at the line's speed.
//
// A real serial line brings a byte every 0.52 ms, so bytes handed over
// together faster than that were held up below the reader, and a gap may hide
// among them. A pseudo-terminal (one end of a pair that a program joins to
// another, as a virtual null-modem does on Linux) hands over what reaches it
// at once: bytes read together came together, and a packet that arrives
// whole and on its own is framed. One file per platform.

#include <string>

namespace monitor {

// True when `device` (followed through links) is a pseudo-terminal.
bool TakesNoLineTime(const std::string& device);

}  // namespace monitor
