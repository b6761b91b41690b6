// Feeds arbitrary bytes to the reader of the editor's own clipboard type,
// as any program could put them there. It must never crash or take memory
// the bytes do not account for; a block it reads must hold exactly its
// count of digits, 0 to 9, and read back the same from what Copy writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "editor/lamp_clipboard_block.h"

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at clipboard_lamps_fuzzer.cpp:%d\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = editor::ReadLampBlock(bytes);
  const auto* block = std::get_if<editor::LampBlock>(&read);
  if (block == nullptr) {
    Check(!std::get<std::string>(read).empty());
    return 0;
  }
  Check(block->lampCount >= 1 && block->lampCount <= 96);
  Check(block->frameCount >= 1);
  // Each frame took a line of its digits and an LF from the input.
  Check(block->frameCount <= size / (static_cast<std::size_t>(block->lampCount) + 1));
  Check(block->digits.size() == block->frameCount * static_cast<std::size_t>(block->lampCount));
  for (const std::uint8_t digit : block->digits) Check(digit <= 9);
  const auto again = editor::ReadLampBlock(editor::LampBlockBytes(*block));
  const auto* same = std::get_if<editor::LampBlock>(&again);
  Check(same != nullptr && same->digits == block->digits && same->frameCount == block->frameCount &&
        same->lampCount == block->lampCount);
  return 0;
}
