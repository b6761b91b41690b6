#include "editor/show_document.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <utility>

#include "editor/block_lines.h"
#include "editor/byte_limits.h"
#include "editor/frame_lamps.h"
#include "editor/frame_text.h"
#include "editor/lamp_names.h"
#include "editor/lamp_patterns.h"
#include "editor/show_document_state.h"
#include "editor/song_line.h"
#include "editor/song_marks.h"
#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"
#include "sequence/load_messages.h"

namespace editor {
namespace {

// The frames one edit brings, kept together: each entry shares the block
// they came in, so a pattern over a long show costs one allocation.
using Contents = std::shared_ptr<std::vector<FrameContent>>;
std::shared_ptr<const FrameContent> ContentIn(const Contents& contents, std::size_t i) {
  return std::shared_ptr<const FrameContent>(contents, &(*contents)[i]);
}

Entry MadeHere(FrameContent content) {
  Entry entry;
  entry.content = std::make_shared<const FrameContent>(std::move(content));
  return entry;
}

// The text before the first frame, made sure not to start the file with a
// line the player takes for a sign that the whole file is not plain text: a
// UTF-16 one, with a zero byte in every other place, or, in a file of that
// one line, a CR before the end, which reads as lines ended in CR alone.
// Lines moved to the top, or a name line taken away, can bring up such a
// line that stood further down; an empty line before it keeps the file
// playable.
std::shared_ptr<const std::string> NewTop(std::string top) {
  const std::size_t lineFeed = top.find('\n');
  std::string first = top.substr(0, lineFeed);
  if (lineFeed != std::string::npos) first.push_back('\n');
  const auto parsed = sequence::ParseSequence(std::move(first), {});
  if (const auto* error = std::get_if<sequence::LoadError>(&parsed); error != nullptr && error->line == 0) {
    top.insert(0, "\n");
  }
  return std::make_shared<const std::string>(std::move(top));
}

// The parser drops every CR before it reads, so its places are into the
// text without them; the document keeps the bytes as opened. Moves each
// place on by the CRs before it, in one pass.
void PlaceInOpenedBytes(std::string_view bytes, std::vector<std::uint32_t>& places) {
  std::size_t opened = 0, read = 0;
  for (std::uint32_t& place : places) {
    for (; read < place || (opened < bytes.size() && bytes[opened] == '\r'); ++opened) {
      if (bytes[opened] != '\r') ++read;
    }
    place = static_cast<std::uint32_t>(opened);
  }
}

// Text that follows other text on lines of its own.
void AppendLines(std::string& text, std::string_view more) {
  if (more.empty()) return;
  if (!EndsItsLine(text)) text.push_back('\n');
  text.append(more);
}

}  // namespace

// A frame edited in its place: digits the player would refuse made
// playable against what the controller showed before, and a frame set back
// to what its file holds left untouched again. `content` holds `wanted`.
Entry ShowDocument::State::EditedInPlace(Entry e, FrameContent& wanted,
                                         std::shared_ptr<const FrameContent> content) const {
  const FrameContent before = ContentOf(e);
  if (!Playable(wanted)) {
    const sequence::EncodedFrame shown = EncodedOf(e);
    wanted = WithinByteLimits(std::move(wanted), &before, &shown.packet);
  }
  if (wanted == before) return e;
  if (e.source != nullptr && e.content && wanted == OriginalOf(e)) {
    e.content = nullptr;
  } else {
    e.content = std::move(content);
  }
  return e;
}

sequence::EncodedFrame ShowDocument::State::EncodedOf(const Entry& e) const {
  if (!e.content) return e.source->encoded[e.block];
  // The house form's digits, read eight at a time by the encoder's own
  // reading of a group, and its delay, a whole number: what the player's
  // encoder makes of the lines written, without writing and parsing them.
  const FrameContent& content = *e.content;
  sequence::EncodedFrame frame;
  frame.delayMs = content.delayMs;
  frame.packet[0] = sequence::kStartOfFrame;
  for (std::size_t group = 0; group < sequence::kDataBytes; ++group) {
    const std::uint8_t* lamps = content.lamps.data() + group * sequence::kDigitsPerByte;
    // Whether any of the eight is a weight digit, all eight at once.
    std::uint64_t digitsOf;
    std::memcpy(&digitsOf, lamps, sizeof digitsOf);
    const bool weighted = (digitsOf & 0xFEFEFEFEFEFEFEFEULL) != 0;
    unsigned bits = 0;
    if (!weighted) {
      for (std::size_t i = 0; i < sequence::kDigitsPerByte; ++i) bits = bits << 1 | lamps[i];
    } else {
      // Weight digits count that many times their place: the encoder's own reading.
      char digits[sequence::kDigitsPerByte];
      for (std::size_t i = 0; i < sequence::kDigitsPerByte; ++i) digits[i] = static_cast<char>('0' + lamps[i]);
      // Every edit keeps each group within a byte (byte_limits.h).
      bits = static_cast<unsigned>(sequence::conv_bin_dec(std::string_view(digits, sizeof digits)).value_or(0));
    }
    frame.packet[sequence::kStartSize + group] = static_cast<std::uint8_t>(bits);
  }
#ifndef NDEBUG
  std::string lines[4];
  for (int k = 0; k < 4; ++k) AppendHouseLine(lines[k], content, k);
  const auto encoded =
      sequence::EncodeFrameRecord(sequence::MakeFrameRecord(lines[0], lines[1], lines[2], lines[3]), decimalSeparator);
  assert(std::holds_alternative<sequence::EncodedFrame>(encoded));
  assert(std::get<sequence::EncodedFrame>(encoded).packet == frame.packet);
  assert(std::get<sequence::EncodedFrame>(encoded).delayMs == frame.delayMs);
#endif
  return frame;
}

void ShowDocument::State::CountStartsFrom(std::size_t index) {
  starts.resize(entries.size() + 1);
  for (std::size_t i = index; i < entries.size(); ++i) starts[i + 1] = starts[i] + DelayOf(entries[i]);
}

void ShowDocument::State::Splice(std::size_t begin, std::size_t count, std::vector<Entry>& entering) {
  if (count == entering.size()) {
    // As many go as come: they change places, and the start times change
    // only from the first delay that differs.
    std::size_t changed = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      Entry& place = entries[begin + i];
      if (changed == entries.size() && DelayOf(place) != DelayOf(entering[i])) changed = begin + i;
      std::swap(place, entering[i]);
    }
    CountStartsFrom(changed);
    return;
  }
  std::vector<Entry> leaving(std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(begin)),
                             std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(begin + count)));
  const auto at = entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                                entries.begin() + static_cast<std::ptrdiff_t>(begin + count));
  entries.insert(at, std::make_move_iterator(entering.begin()), std::make_move_iterator(entering.end()));
  entering = std::move(leaving);
  CountStartsFrom(begin);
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

ShowDocument::ShowDocument() : state_(std::make_unique<State>()) {
  state_->entries.push_back(MadeHere(FrameContent{}));
  state_->CountStartsFrom(0);
  state_->sizeAtMost = state_->WrittenSize(nullptr);
}

ShowDocument::~ShowDocument() = default;
ShowDocument::ShowDocument(ShowDocument&&) noexcept = default;
ShowDocument& ShowDocument::operator=(ShowDocument&&) noexcept = default;

std::variant<ShowDocument, sequence::LoadError> ShowDocument::Open(std::string bytes,
                                                                   const sequence::ParseOptions& options) {
  // The parser keeps the text with its CRs dropped. A file without a CR is
  // that text as it stands, so it is handed over and taken back, not copied.
  const bool carriageReturns = bytes.find('\r') != std::string::npos;
  auto parsed = sequence::ParseSequence(carriageReturns ? bytes : std::move(bytes), options);
  if (auto* error = std::get_if<sequence::LoadError>(&parsed)) return std::move(*error);
  sequence::Sequence& read = std::get<sequence::Sequence>(parsed);
  if (carriageReturns) {
    read.text = std::string();
    PlaceInOpenedBytes(bytes, read.places);
  } else {
    bytes = std::move(read.text);
  }

  ShowDocument document;
  State& state = *document.state_;
  state.decimalSeparator = options.decimalSeparator;
  if (carriageReturns) {
    std::size_t lineFeeds = 0, crLineFeeds = 0;
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
      ++lineFeeds;
      crLineFeeds += at > 0 && bytes[at - 1] == '\r';
    }
    if (2 * crLineFeeds > lineFeeds) state.lineEnd = "\r\n";
  }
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
    state.marks = ReadMarks(*state.top);
    state.CountStartsFrom(0);
    state.sizeAtMost = state.top->size();
    return document;
  }

  auto source = std::make_shared<Source>();
  std::vector<std::uint32_t>& headerAt = read.places;
  headerAt.erase(headerAt.begin());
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
  state.marks = ReadMarks(*state.top);
  state.CountStartsFrom(0);
  state.sizeAtMost = state.sources.front()->bytes.size();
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
  const std::size_t growth = s.GrowthAtMost(first, removeCount, inserted);
  std::vector<Entry> replacement;
  replacement.reserve(inserted.size() + 1);
  // The frames that keep their place take their new content; one set to
  // what it holds stays as it is, and one set back to what its file holds
  // is untouched again.
  const Contents contents = std::make_shared<std::vector<FrameContent>>(std::move(inserted));
  for (std::size_t i = 0; i < kept; ++i) {
    replacement.push_back(s.EditedInPlace(s.entries[first + i], (*contents)[i], ContentIn(contents, i)));
  }
  for (std::size_t i = kept; i < contents->size(); ++i) {
    FrameContent& wanted = (*contents)[i];
    if (!Playable(wanted)) wanted = WithinByteLimits(std::move(wanted), nullptr, nullptr);
    Entry e;
    e.content = ContentIn(contents, i);
    replacement.push_back(std::move(e));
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
      data->marks = s.marks;
      std::string top = *s.top;
      AppendLines(top, rest);
      s.top = NewTop(std::move(top));
      s.names = ReadLampNames(*s.top);
      s.marks = ReadMarks(*s.top);
    }
  }

  data->begin = begin;
  data->count = replacement.size();
  data->sizeAtMost = s.sizeAtMost;
  s.sizeAtMost += growth;
  s.savedSize.reset();
  s.placedBySave.reset();
  s.Splice(begin, first + removeCount - begin, replacement);
  data->entries = std::move(replacement);
  return Snapshot{std::move(data)};
}

void ShowDocument::Restore(Snapshot snapshot) {
  if (!snapshot.data) return;
  State& s = *state_;
  s.savedSize.reset();
  s.placedBySave.reset();
  Snapshot::Data& data = *snapshot.data;
  s.sizeAtMost = data.sizeAtMost;
  // A snapshot nobody else holds gives its entries up; a shared one is copied.
  std::vector<Entry> entries = snapshot.data.use_count() == 1 ? std::move(data.entries) : data.entries;
  s.Splice(data.begin, data.count, entries);
  if (data.top) s.top = *data.top;
  if (data.names) s.names = *data.names;
  if (data.marks) s.marks = *data.marks;
  s.KeepSources(data.sources);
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
  data->sizeAtMost = s.sizeAtMost;
  // "# lamp 96: " and its LF, and one that may keep the file playable.
  s.sizeAtMost += name.size() + 16;
  s.savedSize.reset();
  s.placedBySave.reset();
  s.top = NewTop(WithLampName(*s.top, lamp, name));
  s.names = ReadLampNames(*s.top);
  return Snapshot{std::move(data)};
}

const std::vector<std::int64_t>& ShowDocument::marks() const { return state_->marks; }

ShowDocument::Snapshot ShowDocument::SetMarks(std::vector<std::int64_t> marks) {
  State& s = *state_;
  marks.erase(std::remove_if(marks.begin(), marks.end(), [](std::int64_t ms) { return ms < 0; }), marks.end());
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  auto data = std::make_shared<Snapshot::Data>();
  data->begin = 0;
  data->count = 0;
  data->sizeAtMost = s.sizeAtMost;
  Snapshot undo{std::move(data)};
  if (marks != s.marks) SetTop(WithMarks(*s.top, marks), undo);
  return undo;
}

std::optional<std::string> ShowDocument::song() const { return ReadSongLine(*state_->top); }

ShowDocument::Snapshot ShowDocument::SetSong(std::string song) {
  auto data = std::make_shared<Snapshot::Data>();
  data->begin = 0;
  data->count = 0;
  data->sizeAtMost = state_->sizeAtMost;
  Snapshot undo{std::move(data)};
  SetTop(WithSongLine(*state_->top, song), undo);
  return undo;
}

// What the text was is kept for Restore, and the show's size bound grows by what the text grew.
void ShowDocument::SetTop(std::string top, Snapshot& undo) {
  State& s = *state_;
  Snapshot::Data& data = *undo.data;
  data.top = s.top;
  data.names = s.names;
  data.marks = s.marks;
  const std::size_t before = s.top->size();
  s.top = NewTop(std::move(top));
  if (s.top->size() > before) s.sizeAtMost += s.top->size() - before;
  s.savedSize.reset();
  s.placedBySave.reset();
  s.names = ReadLampNames(*s.top);
  s.marks = ReadMarks(*s.top);
}

ShowDocument::Snapshot ShowDocument::SplitFrames(std::size_t first, const std::vector<std::uint32_t>& pieces,
                                                 std::vector<FrameContent> frames) {
  State& s = *state_;
  auto data = std::make_shared<Snapshot::Data>();
  data->begin = first;
  data->sizeAtMost = s.sizeAtMost;
  std::size_t total = 0;
  for (const std::uint32_t count : pieces) total += count;
  const bool fits = first <= s.entries.size() && pieces.size() <= s.entries.size() - first;
  if (!fits || total != frames.size() ||
      std::find(pieces.begin(), pieces.end(), 0u) != pieces.end()) {
    return Snapshot{std::move(data)};
  }
  data->sources = s.sources;
  const Contents contents = std::make_shared<std::vector<FrameContent>>(std::move(frames));
  std::vector<Entry> replacement;
  replacement.reserve(contents->size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The first piece is the frame, edited as Replace edits a frame in place.
    replacement.push_back(s.EditedInPlace(s.entries[first + i], (*contents)[next], ContentIn(contents, next)));
    ++next;
    for (std::uint32_t piece = 1; piece < pieces[i]; ++piece, ++next) {
      FrameContent& added = (*contents)[next];
      if (!Playable(added)) added = WithinByteLimits(std::move(added), nullptr, nullptr);
      Entry made;
      made.content = ContentIn(contents, next);
      replacement.push_back(std::move(made));
    }
  }
  data->count = replacement.size();
  // As much as a Replace of each frame by its first piece may grow the
  // file, and each further piece a new frame.
  std::vector<FrameContent> firsts;
  firsts.reserve(pieces.size());
  std::size_t growth = 0;
  for (std::size_t i = 0, at = 0; i < pieces.size(); at += pieces[i], ++i) {
    firsts.push_back((*contents)[at]);
    for (std::uint32_t piece = 1; piece < pieces[i]; ++piece) growth += NewFrameBytesAtMost((*contents)[at + piece]);
  }
  s.sizeAtMost += s.GrowthAtMost(first, pieces.size(), firsts) + growth;
  s.savedSize.reset();
  s.placedBySave.reset();
  s.Splice(first, pieces.size(), replacement);
  data->entries = std::move(replacement);
  return Snapshot{std::move(data)};
}

const std::vector<LampGroup>& ShowDocument::lampGroups() const {
  const State& s = *state_;
  if (s.groupsRead != s.top) {
    s.groups = ReadLampGroups(*s.top);
    s.groupsRead = s.top;
  }
  return s.groups;
}

ShowDocument::Snapshot ShowDocument::SetLampGroup(const std::string& name, const std::vector<int>& lamps) {
  State& s = *state_;
  auto data = std::make_shared<Snapshot::Data>();
  data->top = s.top;
  data->names = s.names;
  data->sizeAtMost = s.sizeAtMost;
  // "# group ", the name, ": ", the lamps and a CR LF, and an LF that may
  // keep the file playable.
  s.sizeAtMost += 8 + name.size() + 2 + LampListText(LampList(lamps).lamps).size() + 2 + 1;
  s.savedSize.reset();
  s.placedBySave.reset();
  s.top = NewTop(WithLampGroup(*s.top, name, lamps));
  s.names = ReadLampNames(*s.top);
  return Snapshot{std::move(data)};
}

std::string ShowDocument::Save() const {
  std::string out;
  // Where each frame went, kept for MarkSaved until the show changes.
  auto placed = std::make_shared<std::vector<Placed>>();
  placed->reserve(state_->entries.size());
  state_->Write(out, placed.get());
  state_->savedSize = out.size();
  state_->placedBySave = std::move(placed);
  return out;
}

std::size_t ShowDocument::SavedSize() const {
  if (!state_->savedSize) state_->savedSize = state_->WrittenSize(nullptr);
  return *state_->savedSize;
}

namespace {

// The house form's header and data lines without their ends.
std::size_t HouseLinesSize(const FrameContent& frame) {
  return 1 + std::to_string(frame.delayMs).size() + 3 * (kLamps / 3 + kLamps / 3 / 8 - 1);
}

}  // namespace

std::size_t ShowDocument::State::GrowthAtMost(std::size_t first, std::size_t removeCount,
                                              const std::vector<FrameContent>& inserted) const {
  first = std::min(first, entries.size());
  removeCount = std::min(removeCount, entries.size() - first);
  // A dark frame that may come to be written (the only one, a file's
  // placeholder, or the one left when every frame goes), with the block a
  // save gave it, and a line end before the first frame.
  std::size_t growth = NewFrameBytesAtMost(FrameContent{}) + 2;
  if (entries.size() == 1 && entries.front().source != nullptr) {
    growth += TailEnd(entries.front()) - HeaderAt(entries.front()) + 4;
  }
  for (std::size_t i = 0; i < inserted.size(); ++i) {
    const Entry* kept = i < removeCount ? &entries[first + i] : nullptr;
    if (kept == nullptr || kept->source == nullptr) {
      growth += NewFrameBytesAtMost(inserted[i]);
    } else {
      // In its block's place: its lines in the house form, or, set back to
      // what its file holds, the block as the file has it.
      growth += std::max<std::size_t>(NewFrameBytesAtMost(inserted[i]), TailEnd(*kept) - HeaderAt(*kept));
    }
  }
  return growth;
}

std::size_t ShowDocument::SavedSizeAfter(std::size_t first, std::size_t removeCount,
                                         const std::vector<FrameContent>& inserted, std::size_t roughUpTo) const {
  const State& s = *state_;
  first = std::min(first, s.entries.size());
  removeCount = std::min(removeCount, s.entries.size() - first);
  // Far from the loader's limit, a bound that looks at no line will do.
  const std::size_t rough = s.sizeAtMost + s.GrowthAtMost(first, removeCount, inserted);
  if (rough <= roughUpTo) return rough;
  std::size_t size = SavedSize();
  s.sizeAtMost = size;
  // The dark frame of a file without frames is not written while it is the
  // only frame and dark: once lit or joined by another, it is, as a new
  // frame or as the block a save gave it.
  const bool unwritten =
      s.entries.size() == 1 && s.entries.front().placeholder && s.ContentOf(s.entries.front()) == FrameContent{};
  const auto whenWritten = [&](const FrameContent& frame) {
    const Entry& e = s.entries.front();
    return std::max<std::size_t>(NewFrameBytesAtMost(frame),
                                 e.source != nullptr ? s.TailEnd(e) - s.HeaderAt(e) + 4 : 0);
  };
  if (unwritten && removeCount == 0 && !inserted.empty()) size += whenWritten(FrameContent{});
  // The header and data lines of a frame as its file has them.
  const auto asInItsFile = [&](const Entry& e) {
    std::size_t lines = 0;
    if (e.source == nullptr) return lines;
    for (const LineSpan& line : BlockLines(e.source->bytes, s.HeaderAt(e), s.TailEnd(e))) {
      lines += line.contentEnd - line.begin;
    }
    return lines;
  };
  // What goes: the header and data lines of the frames replaced or taken
  // out; their line ends and what follows them may stay.
  for (std::size_t i = first; i < first + removeCount && !unwritten; ++i) {
    const Entry& e = s.entries[i];
    const std::size_t lines = e.content ? HouseLinesSize(*e.content) : asInItsFile(e);
    size -= std::min(size, lines);
  }
  // What comes: frames in the house form, or, for one set back to what its
  // file holds, as the file has it; one in the place of a frame made here,
  // and a new one, with their line ends.
  for (std::size_t i = 0; i < inserted.size(); ++i) {
    const Entry* kept = i < removeCount ? &s.entries[first + i] : nullptr;
    if (kept != nullptr && unwritten) {
      size += whenWritten(inserted[i]);
    } else if (kept != nullptr && kept->source != nullptr) {
      size += std::max(HouseLinesSize(inserted[i]), asInItsFile(*kept));
    } else {
      size += NewFrameBytesAtMost(inserted[i]);
    }
  }
  // Taking every frame out leaves a new dark one.
  if (s.entries.size() - removeCount + inserted.size() == 0) size += NewFrameBytesAtMost(FrameContent{});
  return size + 2;  // the line end that may keep the text before the first frame playable
}

void ShowDocument::MarkSaved() { MarkSaved(Save()); }

void ShowDocument::MarkSaved(std::string savedBytes) {
  State& s = *state_;
  auto source = std::make_shared<Source>();
  std::vector<Placed> placed;
  if (s.placedBySave && s.savedSize == savedBytes.size()) {
    placed = std::move(*s.placedBySave);
  } else {
    placed.reserve(s.entries.size());
    const std::size_t size = s.WrittenSize(&placed);
    assert(size == savedBytes.size());
    if (size != savedBytes.size()) s.Write(savedBytes, nullptr);  // not what Save gave: made again
  }
  s.placedBySave.reset();
  source->bytes = std::move(savedBytes);
  s.savedSize = source->bytes.size();
  s.sizeAtMost = source->bytes.size();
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
