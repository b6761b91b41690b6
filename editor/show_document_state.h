#pragma once
// The inside of a ShowDocument, shared by the files that make it up: the
// bytes of each file opened or saved, the frames as they now stand, and
// what a snapshot holds. Not for use outside editor/.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/frame_lamps.h"
#include "editor/show_document.h"
#include "sequence/frame_encoder.h"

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
  // What new lines end with: the line end most of the opened file's lines use.
  std::string lineEnd = "\n";
  // Every source an entry refers to; a snapshot keeps its own alive.
  std::vector<std::shared_ptr<const Source>> sources;
  std::shared_ptr<const std::string> top = std::make_shared<const std::string>();  // before the first frame
  std::map<int, std::string> names;
  std::vector<std::int64_t> marks;
  // The lamp groups `top` held when they were last read; read again once
  // it is another text.
  mutable std::shared_ptr<const std::string> groupsRead;
  mutable std::vector<LampGroup> groups;
  std::vector<Entry> entries;
  std::vector<std::int64_t> starts{0};  // starts[i]: the ms before frame i; one more than there are frames
  // The saved size, once counted since the last change, and where the
  // last Save since put each frame.
  mutable std::optional<std::size_t> savedSize;
  mutable std::shared_ptr<std::vector<Placed>> placedBySave;
  // No less than the saved size, kept up at each change from what the
  // change may add at most, so an edit far from the loader's limit is let
  // through without counting the whole show.
  mutable std::size_t sizeAtMost = 0;
  // What a Replace may add to the saved size at most, from a look at no line.
  std::size_t GrowthAtMost(std::size_t first, std::size_t removeCount,
                           const std::vector<FrameContent>& inserted) const;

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
  Entry EditedInPlace(Entry e, FrameContent& wanted, std::shared_ptr<const FrameContent> content) const;

  void CountStartsFrom(std::size_t index);
  // Puts `entering` in the place of the `count` entries from `begin`, and
  // hands back those in `entering`.
  void Splice(std::size_t begin, std::size_t count, std::vector<Entry>& entering);
  void KeepSources(const std::vector<std::shared_ptr<const Source>>& kept);
  std::string RestOf(const Entry& e) const;
  void Write(std::string& out, std::vector<Placed>* placed) const;
  // The size Write would give, and where it would put each frame, without
  // the bytes.
  std::size_t WrittenSize(std::vector<Placed>* placed) const;
  template <class Out>
  void WriteTo(Out& out, std::vector<Placed>* placed) const;
};

struct ShowDocument::Snapshot::Data {
  std::size_t begin = 0;
  std::size_t count = 0;                                  // the entries the edit left at `begin`
  std::vector<Entry> entries;                             // what they took the place of
  std::optional<std::shared_ptr<const std::string>> top;  // when the edit changed it
  std::optional<std::map<int, std::string>> names;
  std::optional<std::vector<std::int64_t>> marks;
  std::vector<std::shared_ptr<const Source>> sources;
  std::size_t sizeAtMost = 0;  // the show's before the edit
};

}  // namespace editor
