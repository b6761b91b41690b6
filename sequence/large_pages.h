#pragma once
// Asking the system to back a large buffer with large pages.
//
// Reading a long show means touching every page of a buffer the size of the
// file for the first time, and each small page is a trip into the system:
// for a 100 MB file, 25,000 of them, taking longer than the reading itself.
// Where the system offers large pages it is asked for them before the buffer
// is first written; where it does not, nothing changes.

#include <cstddef>

namespace sequence {

// `data` to `data + size`: memory the caller owns and has not written yet.
void PreferLargePages(void* data, std::size_t size);

}  // namespace sequence
