/*
 * Writes a block of lamp levels as text and reads it back, refusing bytes that do not match their
 * own header. Reading goes from the lamp count to the room the body has for frames, then to the
 * frame count, and only then allocates and copies digits. That order matters, because each step
 * relies on the limits the one before has set.
 */
#include "editor/lamp_clipboard_block.h"

#include <charconv>
#include <cstring>

#include "editor/show_document.h"

namespace editor {
namespace {

// A count written in decimal digits alone, no sign, no blank, no more than
// `most`.
bool ReadCount(std::string_view text, std::uint64_t most, std::uint64_t& value) {
  // The largest 64-bit count has 20 digits; a 20-digit text above it is caught by from_chars,
  // which reports the overflow.
  if (text.empty() || text.size() > 20) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= most;
}

}  // namespace

// `digits` must hold frameCount * lampCount values, each 0 to 9: a larger one would be written as
// a character that ReadLampBlock refuses.
std::string LampBlockBytes(const LampBlock& block) {
  std::string bytes = std::to_string(block.lampCount) + ' ' + std::to_string(block.frameCount) + '\n';
  bytes.reserve(bytes.size() + block.digits.size() + block.frameCount);
  const auto lamps = static_cast<std::size_t>(block.lampCount);
  for (std::size_t frame = 0; frame < block.frameCount; ++frame) {
    for (std::size_t lamp = 0; lamp < lamps; ++lamp) {
      bytes.push_back(static_cast<char>('0' + block.digits[frame * lamps + lamp]));
    }
    bytes.push_back('\n');
  }
  return bytes;
}

std::variant<LampBlock, std::string> ReadLampBlock(std::string_view bytes) {
  const std::size_t headerEnd = bytes.find('\n');
  if (headerEnd == std::string_view::npos) return std::string("it has no line saying how many lamps and frames");
  const std::string_view header = bytes.substr(0, headerEnd);
  const std::size_t blank = header.find(' ');
  std::uint64_t lamps = 0;
  std::uint64_t frames = 0;
  if (blank == std::string_view::npos ||
      !ReadCount(header.substr(0, blank), static_cast<std::uint64_t>(kLamps), lamps) || lamps == 0) {
    return "its first line does not start with a count of 1 to " + std::to_string(kLamps) + " lamps";
  }
  // Every frame takes a line of its lamps' digits and its LF: the count can
  // be no more than the bytes that are there hold.
  const std::string_view body = bytes.substr(headerEnd + 1);
  // For "3 2\n012\n345\n" the body is 8 bytes and a frame takes 4, so there is room for 2.
  const std::uint64_t room = body.size() / (lamps + 1);
  // No upper limit is given here, so that a count that is merely too large gets the message below,
  // which names both numbers.
  if (!ReadCount(header.substr(blank + 1), UINT64_MAX, frames) || frames == 0) {
    return std::string("its first line does not end with a count of frames");
  }
  // This bounds the resize by the bytes received and keeps every later substr and index inside the
  // body.
  if (frames > room) {
    return "it says it holds " + std::to_string(frames) + " frames of " + std::to_string(lamps) +
           " lamps, but has room for " + std::to_string(room);
  }
  LampBlock block;
  block.lampCount = static_cast<int>(lamps);
  block.frameCount = static_cast<std::size_t>(frames);
  block.digits.resize(block.frameCount * lamps);
  std::size_t at = 0;
  for (std::size_t frame = 0; frame < block.frameCount; ++frame) {
    const std::string_view line = body.substr(at, lamps + 1);
    for (std::size_t lamp = 0; lamp < lamps; ++lamp) {
      const char digit = line[lamp];
      // A line that is too short fails here, since its LF stands where a digit is due; one that is
      // too long fails at the LF check below.
      if (digit < '0' || digit > '9') {
        return "frame " + std::to_string(frame + 1) + " holds something other than " + std::to_string(lamps) +
               " digits";
      }
      block.digits[frame * lamps + lamp] = static_cast<std::uint8_t>(digit - '0');
    }
    if (line[lamps] != '\n') {
      return "frame " + std::to_string(frame + 1) + " holds something other than " + std::to_string(lamps) + " digits";
    }
    at += lamps + 1;
  }
  return block;
}

}  // namespace editor
