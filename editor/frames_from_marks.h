#pragma once
// Laying frames on the song: frame boundaries put on the timing marks, and
// the show made as long as its song. Each gives the Replace that does it,
// for an undoable edit; the frames keep their lamps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/show_document.h"

namespace editor {

struct FramesEdit {
  std::size_t first = 0;
  std::size_t removeCount = 0;
  std::vector<FrameContent> inserted;
};

// The frames from `first`, `count` of them, each made to end on the next
// mark: the first keeps its start and ends on the first mark after it, the
// next ends on the mark after that, and so on, so each frame runs from one
// mark to the next. Marks are whole milliseconds, as delays are, so every
// boundary lands on its mark exactly however many frames come before it.
// Frames past the last mark keep their delays. None when no mark lies
// after the first frame's start or nothing would change.
std::optional<FramesEdit> FramesOnMarks(const ShowDocument& document, std::size_t first, std::size_t count);

// The show made exactly `songMs` long: a show shorter than the song has its
// last frame held longer; a longer one ends in the frame playing when the
// song ends, cut there, and the frames after it go. None when it already is,
// or for a song of no length.
std::optional<FramesEdit> FitToSong(const ShowDocument& document, std::int64_t songMs);

// A song's length in whole milliseconds, rounded to the nearest.
std::int64_t SongLengthMs(std::int64_t samples, int sampleRate);

}  // namespace editor
