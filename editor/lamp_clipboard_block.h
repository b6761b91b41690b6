#pragma once
// The editor's own clipboard type, as bytes: a rectangle of lamps x frames.
//
//   "LAMPS FRAMES\n", then FRAMES lines of LAMPS digits each, LF after each.
//
// The bytes may come from any program that put something of that type on
// the clipboard, so they are read as untrusted: every count is checked
// against the bytes that are there before anything is made of it. Plain
// C++ without the toolkit, so it is fuzzed on its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace editor {

// Lamps across frames: frame f, lamp l (both from the rectangle's corner) at
// digits[f * lampCount + l].
struct LampBlock {
  std::size_t frameCount = 0;
  int lampCount = 0;
  std::vector<std::uint8_t> digits;
};

std::string LampBlockBytes(const LampBlock& block);

// The block the bytes hold, or why they hold none, as the words after
// "the clipboard's lamps cannot be pasted: ".
std::variant<LampBlock, std::string> ReadLampBlock(std::string_view bytes);

}  // namespace editor
