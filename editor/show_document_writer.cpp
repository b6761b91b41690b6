#include <string_view>

#include "editor/block_lines.h"
#include "editor/frame_text.h"
#include "editor/show_document_state.h"

namespace editor {

// The whole file: the text before the first frame, then each frame, an
// untouched one as its bytes, an edited one in the house form within its
// lines' own ends, a new one in the house form with an empty separator line.
// Before anything follows a block, the line ends it still owes are written,
// so the player reads every frame where it stands. New lines end as most of
// the opened file's lines do.
void ShowDocument::State::Write(std::string& out, std::vector<Placed>* placed) const {
  const bool onlyPlaceholder =
      entries.size() == 1 && entries.front().placeholder && ContentOf(entries.front()) == FrameContent{};
  std::size_t size = top->size();
  if (!onlyPlaceholder) {
    for (const Entry& e : entries) {
      size += e.source ? TailEnd(e) - HeaderAt(e) : 0;
      size += e.content ? 4 * 36 + 16 : 2;
      size += e.carried ? e.carried->size() + 1 : 0;
    }
  }
  out.clear();
  out.reserve(size);
  out.append(*top);
  int owed = EndsItsLine(*top) ? 0 : 1;
  // Untouched frames that follow each other in one source go out in one piece.
  std::string_view pending;
  const auto flush = [&] {
    out.append(pending);
    pending = {};
  };
  const auto settle = [&] {
    if (owed == 0) return;
    flush();
    for (int i = 0; i < owed; ++i) out.append(lineEnd);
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
        AppendHouseLine(out, *e.content, k);
        out.append(bytes.substr(lines[k].contentEnd, lines[k].end - lines[k].contentEnd));
      }
      out.append(bytes.substr(lines[3].end, TailEnd(e) - lines[3].end));
      owed = e.source->owed[e.block];
    } else {
      flush();
      const std::string lines = HouseForm(*e.content);
      for (std::size_t from = 0; from < lines.size();) {
        const std::size_t end = lines.find('\n', from);
        out.append(lines, from, end - from).append(lineEnd);
        from = end + 1;
      }
      out.append(lineEnd);  // its separator line
      owed = 0;
    }
    if (e.carried && !e.carried->empty()) {
      settle();
      flush();
      out.append(*e.carried);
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
