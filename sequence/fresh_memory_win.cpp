#include "sequence/fresh_memory.h"

namespace sequence {

// The pages come as they are touched.
void MakeReadyForWriting(char*, std::size_t) {}

}  // namespace sequence
