#include "sequence/large_pages.h"

namespace sequence {

// Large pages on Windows need a privilege users do not have.
void PreferLargePages(void*, std::size_t) {}

}  // namespace sequence
