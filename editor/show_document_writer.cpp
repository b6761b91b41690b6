#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/block_lines.h"
#include "editor/frame_text.h"
#include "editor/show_document_state.h"

namespace editor {
namespace {

// Where the file's bytes go: into a string, or only counted, for the size
// of a save without its bytes, and for where a save put each frame.
struct CountedBytes {
  std::size_t count = 0;
  std::size_t size() const { return count; }
  void reserve(std::size_t) {}
  void clear() { count = 0; }
  void append(std::string_view bytes) { count += bytes.size(); }
  void append(std::size_t n, char) { count += n; }
  void push_back(char) { ++count; }
};

void Append(std::string& out, std::string_view bytes) { out.append(bytes); }

void Reserve(std::string& out, std::size_t size) { out.reserve(size); }
void Reserve(CountedBytes&, std::size_t) {}
void Append(CountedBytes& out, std::string_view bytes) { out.append(bytes); }

// Line `k` of a frame's house form without its end; counted, it is not made.
// As AppendHouseLine writes it, a line at a time rather than a digit.
void AppendHouse(std::string& out, const FrameContent& frame, int k) {
  if (k == 0) {
    char header[16] = {'@'};
    const auto written = std::to_chars(header + 1, header + sizeof header, frame.delayMs);
    out.append(header, static_cast<std::size_t>(written.ptr - header));
    return;
  }
  constexpr std::size_t kLampsPerLine = kLamps / 3;
  constexpr std::size_t kGroup = 8;
  char line[kLampsPerLine + kLampsPerLine / kGroup - 1];
  // A group's eight digits at once: each lamp is a digit 0 to 9, so adding
  // '0' to every byte of the eight makes no byte carry into the next.
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const std::uint8_t* lamps = frame.lamps.data() + static_cast<std::size_t>(k - 1) * kLampsPerLine;
  for (std::size_t group = 0; group < kLampsPerLine / kGroup; ++group) {
    std::uint64_t digits;
    std::memcpy(&digits, lamps + group * kGroup, kGroup);
    digits += kZeros;
    std::memcpy(line + group * (kGroup + 1), &digits, kGroup);
    if (group + 1 < kLampsPerLine / kGroup) line[group * (kGroup + 1) + kGroup] = '.';
  }
  out.append(line, sizeof line);
}
void AppendHouse(CountedBytes& out, const FrameContent& frame, int k) {
  constexpr std::size_t kDataLine = kLamps / 3 + kLamps / 3 / 8 - 1;
  if (k != 0) {
    out.count += kDataLine;
    return;
  }
  std::size_t digits = frame.delayMs < 0 ? 2 : 1;
  for (std::int64_t rest = std::abs(static_cast<std::int64_t>(frame.delayMs)); rest >= 10; rest /= 10) ++digits;
  out.count += 1 + digits;
}

}  // namespace

// The whole file: the text before the first frame, then each frame, an
// untouched one as its bytes, an edited one in the house form within its
// lines' own ends, a new one in the house form with an empty separator line.
// Before anything follows a block, the line ends it still owes are written,
// so the player reads every frame where it stands. New lines end as most of
// the opened file's lines do.
template <class Out>
void ShowDocument::State::WriteTo(Out& out, std::vector<Placed>* placed) const {
  const bool onlyPlaceholder =
      entries.size() == 1 && entries.front().placeholder && ContentOf(entries.front()) == FrameContent{};
  std::size_t size = top->size();
  if (!onlyPlaceholder) {
    for (const Entry& e : entries) {
      // An edited block keeps its lines' ends and its tail: its own size,
      // give or take the house form's lines against its own.
      const std::size_t block = e.source ? TailEnd(e) - HeaderAt(e) : 0;
      size += e.content ? std::max<std::size_t>(block, 4 * 36) + 16 : block + 2;
      size += e.carried ? e.carried->size() + 1 : 0;
    }
  }
  out.clear();
  Reserve(out, size);
  Append(out, *top);
  int owed = EndsItsLine(*top) ? 0 : 1;
  // Untouched frames that follow each other in one source go out in one piece.
  std::string_view pending;
  const auto flush = [&] {
    Append(out, pending);
    pending = {};
  };
  const auto settle = [&] {
    if (owed == 0) return;
    flush();
    for (int i = 0; i < owed; ++i) Append(out, lineEnd);
    owed = 0;
  };
  if (onlyPlaceholder) return;
  for (const Entry& e : entries) {
    settle();
    const std::size_t at = out.size() + pending.size();
    if (e.source != nullptr && !e.content) {
      const std::string_view bytes(e.source->bytes);
      const std::string_view block = bytes.substr(HeaderAt(e), TailEnd(e) - HeaderAt(e));
      if (!pending.empty() && pending.data() + pending.size() == block.data()) {
        pending = std::string_view(pending.data(), pending.size() + block.size());
      } else {
        flush();
        pending = block;
      }
      owed = e.source->owed[e.block];
    } else if (e.source != nullptr) {
      flush();
      const std::string_view bytes(e.source->bytes);
      const std::array<LineSpan, 4> lines = BlockLines(bytes, HeaderAt(e), TailEnd(e));
      for (int k = 0; k < 4; ++k) {
        AppendHouse(out, *e.content, k);
        Append(out, bytes.substr(lines[k].contentEnd, lines[k].end - lines[k].contentEnd));
      }
      Append(out, bytes.substr(lines[3].end, TailEnd(e) - lines[3].end));
      owed = e.source->owed[e.block];
    } else {
      flush();
      for (int k = 0; k < 4; ++k) {
        AppendHouse(out, *e.content, k);
        Append(out, lineEnd);
      }
      Append(out, lineEnd);  // its separator line
      owed = 0;
    }
    if (e.carried && !e.carried->empty()) {
      settle();
      flush();
      Append(out, *e.carried);
      owed = EndsItsLine(*e.carried) ? 0 : 1;
    }
    if (placed != nullptr) {
      placed->push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out.size() + pending.size()),
                         static_cast<std::uint8_t>(owed)});
    }
  }
  flush();
}

}  // namespace editor

namespace editor {

void ShowDocument::State::Write(std::string& out, std::vector<Placed>* placed) const { WriteTo(out, placed); }

std::size_t ShowDocument::State::WrittenSize(std::vector<Placed>* placed) const {
  CountedBytes counted;
  WriteTo(counted, placed);
  return counted.size();
}

}  // namespace editor
