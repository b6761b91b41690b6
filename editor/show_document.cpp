#include "editor/show_document.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "editor/block_lines.h"
#include "editor/byte_limits.h"
#include "editor/frame_lamps.h"
#include "editor/frame_text.h"
#include "editor/lamp_names.h"
#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"

namespace editor {
namespace show_parts {

// One file's bytes as opened or saved, never changed afterwards, and where
// the blocks of its frames lie in them. A frame nobody has edited is only a
// block number here, read from these bytes when it is asked for.
struct Source {
  std::string bytes;
  std::vector<std::uint32_t> headerAt;
  // Where the block's lines end: the next header, or the end of the file.
  // A save that had to end a block's last line before what followed it
  // (see `owed`) does not count those LFs in the block.
  std::vector<std::uint32_t> tailEnd;
  // The LFs the block's tail needs before anything may follow it (block_lines.h).
  std::vector<std::uint8_t> owed;
  std::vector<sequence::EncodedFrame> encoded;
};

// One frame of the show as it now stands.
struct Entry {
  const Source* source = nullptr;  // null for a frame made here
  std::uint32_t block = 0;
  // The dark frame a file without frames is shown as: not written while
  // it is the show's only frame and still dark, as the file has none (a
  // save that wrote it, beside other frames, keeps it so).
  bool placeholder = false;
  std::shared_ptr<const FrameContent> content;  // set once edited, and for a frame made here
  // Lines of frames taken out after this one, written after its own tail.
  std::shared_ptr<const std::string> carried;
};

// Where a save put a frame, for the saved bytes to become a source.
struct Placed {
  std::uint32_t headerAt;
  std::uint32_t tailEnd;
  std::uint8_t owed;
};

}  // namespace show_parts

using show_parts::Entry;
using show_parts::Placed;
using show_parts::Source;

struct ShowDocument::State {
  std::string decimalSeparator = ".";
  // Every source an entry refers to; a snapshot keeps its own alive.
  std::vector<std::shared_ptr<const Source>> sources;
  std::shared_ptr<const std::string> top = std::make_shared<const std::string>();  // before the first frame
  std::map<int, std::string> names;
  std::vector<Entry> entries;
  std::vector<std::int64_t> starts{0};  // starts[i]: the ms before frame i; one more than there are frames

  std::uint32_t HeaderAt(const Entry& e) const { return e.source->headerAt[e.block]; }
  std::uint32_t TailEnd(const Entry& e) const { return e.source->tailEnd[e.block]; }

  FrameContent OriginalOf(const Entry& e) const {
    const sequence::EncodedFrame& encoded = e.source->encoded[e.block];
    return {encoded.delayMs, LampsOfBlock(e.source->bytes, HeaderAt(e), TailEnd(e), encoded.packet)};
  }
  FrameContent ContentOf(const Entry& e) const { return e.content ? *e.content : OriginalOf(e); }
  std::int32_t DelayOf(const Entry& e) const {
    return e.content ? e.content->delayMs : e.source->encoded[e.block].delayMs;
  }
  sequence::EncodedFrame EncodedOf(const Entry& e) const;

  void CountStartsFrom(std::size_t index);
  void KeepSources(const std::vector<std::shared_ptr<const Source>>& kept);
  std::string RestOf(const Entry& e) const;
  void Write(std::string& out, std::vector<Placed>* placed) const;
};

struct ShowDocument::Snapshot::Data {
  std::size_t begin = 0;
  std::size_t count = 0;                                  // the entries the edit left at `begin`
  std::vector<Entry> entries;                             // what they took the place of
  std::optional<std::shared_ptr<const std::string>> top;  // when the edit changed it
  std::optional<std::map<int, std::string>> names;
  std::vector<std::shared_ptr<const Source>> sources;
};

namespace {

std::shared_ptr<const FrameContent> NewContent(FrameContent content) {
  return std::make_shared<const FrameContent>(std::move(content));
}

Entry MadeHere(FrameContent content) {
  Entry entry;
  entry.content = NewContent(std::move(content));
  return entry;
}

// Text that follows other text on lines of its own.
void AppendLines(std::string& text, std::string_view more) {
  if (more.empty()) return;
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  text.append(more);
}

}  // namespace

sequence::EncodedFrame ShowDocument::State::EncodedOf(const Entry& e) const {
  if (!e.content) return e.source->encoded[e.block];
  std::string lines[4];
  for (int k = 0; k < 4; ++k) AppendHouseLine(lines[k], *e.content, k);
  const auto encoded =
      sequence::EncodeFrameRecord(sequence::MakeFrameRecord(lines[0], lines[1], lines[2], lines[3]), decimalSeparator);
  // Every edit keeps each group within a byte (byte_limits.h) and the delay
  // at 0 or more, so the player's encoder takes what is written.
  assert(std::holds_alternative<sequence::EncodedFrame>(encoded));
  if (const auto* frame = std::get_if<sequence::EncodedFrame>(&encoded)) return *frame;
  return {};
}

void ShowDocument::State::CountStartsFrom(std::size_t index) {
  starts.resize(entries.size() + 1);
  for (std::size_t i = index; i < entries.size(); ++i) starts[i + 1] = starts[i] + DelayOf(entries[i]);
}

void ShowDocument::State::KeepSources(const std::vector<std::shared_ptr<const Source>>& kept) {
  for (const auto& source : kept) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
  }
}

std::string ShowDocument::State::RestOf(const Entry& e) const {
  std::string rest;
  if (e.source != nullptr) {
    const std::array<LineSpan, 4> lines = BlockLines(e.source->bytes, HeaderAt(e), TailEnd(e));
    rest.assign(LinesAfterSeparator(e.source->bytes, lines[3], TailEnd(e)));
  }
  if (e.carried) AppendLines(rest, *e.carried);
  return rest;
}

// The whole file: the text before the first frame, then each frame, an
// untouched one as its bytes, an edited one in the house form within its
// lines' own ends, a new one in the house form with an empty separator line.
// Before anything follows a block, the LFs it still owes are written, so the
// player reads every frame where it stands.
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
  int owed = !top->empty() && top->back() != '\n' ? 1 : 0;
  // Untouched frames that follow each other in one source go out in one piece.
  std::string_view pending;
  const auto flush = [&] {
    out.append(pending);
    pending = {};
  };
  const auto settle = [&] {
    if (owed == 0) return;
    flush();
    out.append(static_cast<std::size_t>(owed), '\n');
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
      out.append(HouseForm(*e.content)).push_back('\n');
      owed = 0;
    }
    if (e.carried && !e.carried->empty()) {
      settle();
      flush();
      out.append(*e.carried);
      owed = out.back() == '\n' ? 0 : 1;
    }
    if (placed != nullptr) {
      placed->push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out.size() + pending.size()),
                         static_cast<std::uint8_t>(owed)});
    }
  }
  flush();
}

ShowDocument::ShowDocument() : state_(std::make_unique<State>()) {
  state_->entries.push_back(MadeHere(FrameContent{}));
  state_->CountStartsFrom(0);
}

ShowDocument::~ShowDocument() = default;
ShowDocument::ShowDocument(ShowDocument&&) noexcept = default;
ShowDocument& ShowDocument::operator=(ShowDocument&&) noexcept = default;

std::variant<ShowDocument, sequence::LoadError> ShowDocument::Open(std::string bytes,
                                                                   const sequence::ParseOptions& options) {
  auto parsed = sequence::ParseSequence(bytes, options);
  if (auto* error = std::get_if<sequence::LoadError>(&parsed)) return std::move(*error);
  sequence::Sequence& read = std::get<sequence::Sequence>(parsed);
  read.text = std::string();  // the bytes themselves are kept instead

  ShowDocument document;
  State& state = *document.state_;
  state.decimalSeparator = options.decimalSeparator;
  state.entries.clear();
  const std::size_t blocks = read.places.size() - 1;
  if (blocks == 0) {
    // The player plays a file without frames; the editor shows one dark
    // frame, written only once another frame joins it, so the file still
    // opens and saves as it was.
    Entry placeholder = MadeHere(FrameContent{});
    placeholder.placeholder = true;
    state.entries.push_back(std::move(placeholder));
    state.top = std::make_shared<const std::string>(std::move(bytes));
    state.names = ReadLampNames(*state.top);
    state.CountStartsFrom(0);
    return document;
  }

  auto source = std::make_shared<Source>();
  // The parser's places are in the text without CRs; removing CRs keeps
  // every LF, so each header is found in the bytes by counting the CRs
  // before it, all in one pass.
  std::vector<std::uint32_t>& headerAt = read.places;
  headerAt.erase(headerAt.begin());
  std::size_t crs = 0;
  std::size_t nextCr = bytes.find('\r');
  for (std::uint32_t& place : headerAt) {
    while (nextCr != std::string::npos && nextCr <= place + crs) {
      ++crs;
      nextCr = bytes.find('\r', nextCr + 1);
    }
    place = static_cast<std::uint32_t>(place + crs);
  }
  source->tailEnd.resize(blocks);
  for (std::size_t k = 0; k + 1 < blocks; ++k) source->tailEnd[k] = headerAt[k + 1];
  source->tailEnd[blocks - 1] = static_cast<std::uint32_t>(bytes.size());
  // Every block but the last is followed by a header, so only the last may
  // end before its separator line does.
  source->owed.assign(blocks, 0);
  const std::array<LineSpan, 4> last = BlockLines(bytes, headerAt.back(), bytes.size());
  source->owed.back() = static_cast<std::uint8_t>(LineFeedsOwed(bytes, last[3].contentEnd, bytes.size()));
  read.encoded.erase(read.encoded.begin());
  source->encoded = std::move(read.encoded);
  state.top = std::make_shared<const std::string>(bytes.substr(0, headerAt.front()));
  source->headerAt = std::move(headerAt);
  source->bytes = std::move(bytes);

  state.entries.resize(blocks);
  for (std::size_t k = 0; k < blocks; ++k) {
    state.entries[k].source = source.get();
    state.entries[k].block = static_cast<std::uint32_t>(k);
  }
  state.sources = {std::move(source)};
  state.names = ReadLampNames(*state.top);
  state.CountStartsFrom(0);
  return document;
}

std::size_t ShowDocument::frameCount() const { return state_->entries.size(); }

FrameContent ShowDocument::frame(std::size_t index) const { return state_->ContentOf(state_->entries[index]); }

std::int32_t ShowDocument::delay(std::size_t index) const { return state_->DelayOf(state_->entries[index]); }

std::uint8_t ShowDocument::lamp(std::size_t index, int lamp) const {
  const Entry& e = state_->entries[index];
  if (e.content) return e.content->lamps[static_cast<std::size_t>(lamp)];
  return state_->OriginalOf(e).lamps[static_cast<std::size_t>(lamp)];
}

std::int64_t ShowDocument::startMs(std::size_t index) const { return state_->starts[index]; }

std::int64_t ShowDocument::lengthMs() const { return state_->starts.back(); }

sequence::EncodedFrame ShowDocument::encoded(std::size_t index) const {
  return state_->EncodedOf(state_->entries[index]);
}

ShowDocument::Snapshot ShowDocument::Replace(std::size_t first, std::size_t removeCount,
                                             std::vector<FrameContent> inserted) {
  State& s = *state_;
  first = std::min(first, s.entries.size());
  removeCount = std::min(removeCount, s.entries.size() - first);
  const std::size_t kept = std::min(removeCount, inserted.size());

  auto data = std::make_shared<Snapshot::Data>();
  data->sources = s.sources;
  std::vector<Entry> replacement;
  replacement.reserve(inserted.size() + 1);
  // The frames that keep their place take their new content; one set to
  // what it holds stays as it is, and one set back to what its file holds
  // is untouched again.
  for (std::size_t i = 0; i < kept; ++i) {
    Entry e = s.entries[first + i];
    const FrameContent before = s.ContentOf(e);
    FrameContent wanted = std::move(inserted[i]);
    if (!Playable(wanted)) {
      const sequence::EncodedFrame shown = s.EncodedOf(e);
      wanted = WithinByteLimits(std::move(wanted), &before, &shown.packet);
    }
    if (wanted != before) {
      if (e.source != nullptr && e.content && wanted == s.OriginalOf(e)) {
        e.content = nullptr;
      } else {
        e.content = NewContent(std::move(wanted));
      }
    }
    replacement.push_back(std::move(e));
  }
  for (std::size_t i = kept; i < inserted.size(); ++i) {
    FrameContent wanted = std::move(inserted[i]);
    if (!Playable(wanted)) wanted = WithinByteLimits(std::move(wanted), nullptr, nullptr);
    replacement.push_back(MadeHere(std::move(wanted)));
  }
  if (s.entries.size() - removeCount + replacement.size() == 0) replacement.push_back(MadeHere(FrameContent{}));

  // Lines that followed the separator line of a frame taken out (comments,
  // ignored lines) stay in the file: they go to the frame before, or to the
  // text before the first frame.
  std::string rest;
  for (std::size_t i = first + kept; i < first + removeCount; ++i) AppendLines(rest, s.RestOf(s.entries[i]));
  std::size_t begin = first;
  if (!rest.empty()) {
    if (kept > 0) {
      Entry& before = replacement[kept - 1];
      std::string carried = before.carried ? *before.carried : std::string();
      AppendLines(carried, rest);
      before.carried = std::make_shared<const std::string>(std::move(carried));
    } else if (first > 0) {
      begin = first - 1;
      Entry before = s.entries[begin];
      std::string carried = before.carried ? *before.carried : std::string();
      AppendLines(carried, rest);
      before.carried = std::make_shared<const std::string>(std::move(carried));
      replacement.insert(replacement.begin(), std::move(before));
    } else {
      data->top = s.top;
      data->names = s.names;
      std::string top = *s.top;
      AppendLines(top, rest);
      s.top = std::make_shared<const std::string>(std::move(top));
      s.names = ReadLampNames(*s.top);
    }
  }

  data->begin = begin;
  data->count = replacement.size();
  const auto from = s.entries.begin() + static_cast<std::ptrdiff_t>(begin);
  const auto to = s.entries.begin() + static_cast<std::ptrdiff_t>(first + removeCount);
  data->entries.assign(std::make_move_iterator(from), std::make_move_iterator(to));
  const auto at = s.entries.erase(from, to);
  s.entries.insert(at, std::make_move_iterator(replacement.begin()), std::make_move_iterator(replacement.end()));
  s.CountStartsFrom(begin);
  return Snapshot{std::move(data)};
}

void ShowDocument::Restore(Snapshot snapshot) {
  if (!snapshot.data) return;
  State& s = *state_;
  Snapshot::Data& data = *snapshot.data;
  const bool alone = snapshot.data.use_count() == 1;
  const auto from = s.entries.begin() + static_cast<std::ptrdiff_t>(data.begin);
  const auto at = s.entries.erase(from, from + static_cast<std::ptrdiff_t>(data.count));
  if (alone) {
    s.entries.insert(at, std::make_move_iterator(data.entries.begin()), std::make_move_iterator(data.entries.end()));
  } else {
    s.entries.insert(at, data.entries.begin(), data.entries.end());
  }
  if (data.top) s.top = *data.top;
  if (data.names) s.names = *data.names;
  s.KeepSources(data.sources);
  s.CountStartsFrom(data.begin);
}

const std::map<int, std::string>& ShowDocument::lampNames() const { return state_->names; }

ShowDocument::Snapshot ShowDocument::SetLampName(int lamp, std::string name) {
  State& s = *state_;
  auto data = std::make_shared<Snapshot::Data>();
  data->begin = 0;
  data->count = 0;
  if (lamp < 0 || lamp >= kLamps) return Snapshot{std::move(data)};
  data->top = s.top;
  data->names = s.names;
  s.top = std::make_shared<const std::string>(WithLampName(*s.top, lamp, name));
  s.names = ReadLampNames(*s.top);
  return Snapshot{std::move(data)};
}

std::string ShowDocument::Save() const {
  std::string out;
  state_->Write(out, nullptr);
  return out;
}

void ShowDocument::MarkSaved() {
  State& s = *state_;
  auto source = std::make_shared<Source>();
  std::vector<Placed> placed;
  s.Write(source->bytes, &placed);
  // The text before the first frame stays as it is: the LFs a save may
  // have had to add after it belong to no one, and are written again as
  // long as they are owed.
  if (placed.empty()) return;  // a show of its placeholder alone: the text is all there is
  const std::size_t blocks = placed.size();
  source->headerAt.resize(blocks);
  source->tailEnd.resize(blocks);
  source->owed.resize(blocks);
  source->encoded.resize(blocks);
  for (std::size_t k = 0; k < blocks; ++k) {
    source->headerAt[k] = placed[k].headerAt;
    source->tailEnd[k] = placed[k].tailEnd;
    source->owed[k] = placed[k].owed;
    source->encoded[k] = s.EncodedOf(s.entries[k]);
  }
  for (std::size_t k = 0; k < blocks; ++k) {
    s.entries[k] = Entry{source.get(), static_cast<std::uint32_t>(k), s.entries[k].placeholder, {}, {}};
  }
  s.sources = {std::move(source)};
}

}  // namespace editor
