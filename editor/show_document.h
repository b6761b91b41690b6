#pragma once
// The show being edited: the opened file's own bytes, each frame as its
// place in them, and the edits beside them.
//
// Opening runs the player's parser, so a file opens exactly when Orvanelle
// plays it, and is refused in the player's words. The bytes are kept as
// they were opened. A frame nobody has touched is written back as those
// bytes; a frame that was edited, or made here, is written in the house form
//
//   @100
//   00000000.00000000.00000000.00000000
//   00000000.00000000.00000000.00000000
//   00000000.00000000.00000000.00000000
//
// in the place of its header and three data lines, with its separator line
// and every other line of the file (comments, ignored lines, CR LF ends, a
// missing last newline) as they were. A new frame gets an empty separator
// line after it. So opening and saving without an edit gives back the file
// byte for byte, and so does undoing every edit.
//
// Every change goes through Replace, which hands back what Restore needs to
// undo it exactly; the edit commands are built on that pair.
//
// No edit can make a file the player refuses: a group of eight lamps that an
// edit would push above 255 (a lamp lit beside a weight digit) keeps the 0
// and 1 the controller showed for the lamps the edit left (byte_limits.h), a
// delay below 0 becomes 0, and whatever a frame's block still owes before
// another follows it (the end of its third data line, a separator line) is
// written first. Lines after the separator line of a frame taken out stay
// in the file, after the frame before it or in the text before the first.
//
// A file without frames, which the player plays with a warning, shows one
// dark frame of 100 ms here, written only once it is edited or joined by
// another, so such a file still saves as it was.
//
// Not for use from two threads at once. Plain C++: no Qt, so it is tested
// and fuzzed alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/lamp_groups.h"
#include "sequence/frame_packet.h"
#include "sequence/load_messages.h"
#include "sequence/sequence_parser.h"

namespace editor {

inline constexpr int kLamps = static_cast<int>(sequence::kLampCount);  // 96
inline constexpr std::int32_t kNewFrameDelayMs = 100;

// One digit per lamp, lamp 1 first: 0 dark, 1 lit, 2 to 9 a weight digit
// as the file holds it (it counts that many times its place's weight).
using Lamps = std::array<std::uint8_t, kLamps>;

struct FrameContent {
  std::int32_t delayMs = kNewFrameDelayMs;
  Lamps lamps{};
  friend bool operator==(const FrameContent& a, const FrameContent& b) {
    return a.delayMs == b.delayMs && a.lamps == b.lamps;
  }
  friend bool operator!=(const FrameContent& a, const FrameContent& b) { return !(a == b); }
};

class ShowDocument {
 public:
  // What Replace took out, for Restore to put back; opaque to callers.
  struct Snapshot;

  // A new show: one frame of 100 ms, every lamp dark.
  ShowDocument();
  ~ShowDocument();
  ShowDocument(ShowDocument&&) noexcept;
  ShowDocument& operator=(ShowDocument&&) noexcept;

  // Opens a file's bytes. A file the player refuses is refused with the
  // player's error; nothing else is made.
  static std::variant<ShowDocument, sequence::LoadError> Open(std::string bytes,
                                                              const sequence::ParseOptions& options);

  std::size_t frameCount() const;  // at least 1
  // Frames count from 0 here; the window shows them from 1. `index` must be
  // below frameCount(). A frame nobody edited is read from the file's bytes
  // when asked for: frame() once per column is cheaper than lamp() per cell.
  FrameContent frame(std::size_t index) const;
  std::int32_t delay(std::size_t index) const;
  std::uint8_t lamp(std::size_t index, int lamp) const;  // lamp from 0
  // Milliseconds from the show's start to the frame's start.
  std::int64_t startMs(std::size_t index) const;
  std::int64_t lengthMs() const;
  // What the frame sends, through the player's encoder, as it would be saved.
  sequence::EncodedFrame encoded(std::size_t index) const;

  // Takes `removeCount` frames out from `first` and puts `inserted` in their
  // place. Never leaves the show without a frame: taking every frame out
  // and putting none in leaves one new dark frame of 100 ms. Frames that
  // keep their place and content are not marked edited, and one set back to
  // what its file holds is written as it was.
  Snapshot Replace(std::size_t first, std::size_t removeCount, std::vector<FrameContent> inserted);
  // Undoes the Replace that gave `snapshot`; only the latest Replace not yet
  // undone may be undone, as an undo stack does.
  void Restore(Snapshot snapshot);
  // Frame `first + i` becomes `pieces[i]` frames (1 or more), taken in order
  // from `frames`: the first keeps the frame's place in the file, its lines'
  // ends and whatever lines follow it; the others are new frames after it.
  // `frames` must hold as many as the pieces add up to, and the frames must
  // be in the show; otherwise nothing changes. Restore undoes it whole.
  Snapshot SplitFrames(std::size_t first, const std::vector<std::uint32_t>& pieces, std::vector<FrameContent> frames);

  // Lamp names live at the top of the file as "# lamp 17: porch left",
  // which the player lists as a comment. Lamps from 0 here, 1 in the file.
  const std::map<int, std::string>& lampNames() const;
  // An empty name takes the name away. Gives back what Restore needs.
  Snapshot SetLampName(int lamp, std::string name);
  // Lamp groups live there too, as "# group porch: 1-8, 17, 20-24"
  // (lamp_groups.h), in the order of their lines.
  const std::vector<LampGroup>& lampGroups() const;
  // Sets the group's lamps (from 0); no lamps take the group away. Gives
  // back what Restore needs.
  Snapshot SetLampGroup(const std::string& name, const std::vector<int>& lamps);

  // Timing marks, ms from the show's start, rising, each once; kept as
  // "# mark: 0:12.345" lines at the top of the file (song_marks.h).
  const std::vector<std::int64_t>& marks() const;
  // Sets every mark at once (sorted, each once, none below 0); the mark
  // lines are rewritten where the first stood. Gives back what Restore needs.
  Snapshot SetMarks(std::vector<std::int64_t> marks);

  // The song the show is set to, as its "# music:" line writes it (a path
  // relative to the file's folder, or an absolute one); none without one.
  std::optional<std::string> song() const;
  // Names the song, or takes the line away for an empty one (song_line.h).
  Snapshot SetSong(std::string song);

  // The file as it would be saved.
  std::string Save() const;
  // Its size in bytes, without making them.
  std::size_t SavedSize() const;
  // No less than the size it would have once Replace(first, removeCount,
  // inserted) is made, found without making it: roughly, from a look at no
  // line, while that is at most `roughUpTo` (the loader's limit, so a close
  // look is taken only near it), closely otherwise.
  std::size_t SavedSizeAfter(std::size_t first, std::size_t removeCount, const std::vector<FrameContent>& inserted,
                             std::size_t roughUpTo = sequence::kLargestFileBytes) const;
  // Takes the saved bytes as the new original (after a save succeeded), so
  // edited frames cost no more than untouched ones. Snapshots taken before
  // still restore, and undoing every edit still gives back the bytes that
  // were first opened.
  void MarkSaved();
  // The same, given what Save() gave, nothing edited since, so the bytes
  // are not made again.
  void MarkSaved(std::string savedBytes);

 private:
  struct State;
  // The text before the first frame set anew by a song's or the marks' lines; `undo` takes what Restore needs.
  void SetTop(std::string top, Snapshot& undo);
  std::unique_ptr<State> state_;
};

struct ShowDocument::Snapshot {
  struct Data;
  std::shared_ptr<Data> data;
};

}  // namespace editor
