#pragma once
// Memory a file is about to be read into, made ready in one go.

#include <cstddef>

namespace sequence {

// Asks the system to give every page of `size` bytes from `data` at once,
// before anything is written there. Filling a buffer of fresh pages one
// first touch at a time costs a fault a page, which for a large file took
// longer than reading it. Nothing in the memory changes; where the system
// cannot do this, nothing happens and the pages come as they are touched.
void MakeReadyForWriting(char* data, std::size_t size);

}  // namespace sequence
