#include "sequence/fresh_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace sequence {
namespace {

// The pages are asked for in whole, from inside the buffer: neither what it
// already holds nor what shares its first and last pages may change, however
// the buffer lies against page boundaries.
TEST(MakeReadyForWriting, LeavesWhatTheMemoryHoldsUnchanged) {
  std::string memory(std::size_t{4} << 20, '\0');
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<char>('a' + i % 23);
  const std::string before = memory;
  struct Case {
    std::size_t from;
    std::size_t size;
  };
  const Case cases[] = {{0, memory.size()}, {1, 3 << 20}, {4095, 8193}, {12345, 1}, {100, 0}};
  for (const Case& c : cases) {
    MakeReadyForWriting(memory.data() + c.from, c.size);
    ASSERT_EQ(memory, before) << "from " << c.from << ", " << c.size << " bytes";
  }
}

}  // namespace
}  // namespace sequence
