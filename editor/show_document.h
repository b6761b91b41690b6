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
// Plain C++: no Qt, so it is tested and fuzzed alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sequence/frame_packet.h"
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
  // Frames count from 0 here; the window shows them from 1.
  FrameContent frame(std::size_t index) const;
  std::int32_t delay(std::size_t index) const;
  std::uint8_t lamp(std::size_t index, int lamp) const;  // lamp from 0
  // Milliseconds from the show's start to the frame's start.
  std::int64_t startMs(std::size_t index) const;
  std::int64_t lengthMs() const;
  // What the frame sends, through the player's encoder, as it would be saved.
  sequence::EncodedFrame encoded(std::size_t index) const;

  // Takes `removeCount` frames out from `first` and puts `inserted` in their
  // place. Never leaves the show without a frame. Frames that keep their
  // place and content are not marked edited.
  Snapshot Replace(std::size_t first, std::size_t removeCount, std::vector<FrameContent> inserted);
  // Undoes the Replace that gave `snapshot`; only the latest Replace not yet
  // undone may be undone, as an undo stack does.
  void Restore(Snapshot snapshot);

  // Lamp names live at the top of the file as "# lamp 17: porch left",
  // which the player lists as a comment. Lamps from 0 here, 1 in the file.
  const std::map<int, std::string>& lampNames() const;
  // An empty name takes the name away. Gives back what Restore needs.
  Snapshot SetLampName(int lamp, std::string name);

  // The file as it would be saved.
  std::string Save() const;
  // Takes the saved bytes as the new original (after a save succeeded).
  void MarkSaved();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct ShowDocument::Snapshot {
  struct Data;
  std::shared_ptr<Data> data;
};

}  // namespace editor
