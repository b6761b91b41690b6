#pragma once
// The song's edits as undoable steps: the song named, and the timing
// marks' edits (a mark dropped, moved or taken away, and marks found in the
// song), each one step; a mark dragged is one step however many moves the
// mouse made.

#include <QUndoCommand>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/edit_commands.h"

namespace editor {

// Sets the show's marks to `marks`: every mark edit is this, named for what it does.
class MarksCommand : public QUndoCommand {
 public:
  MarksCommand(const std::string& name, EditTarget& target, std::vector<std::int64_t> marks);

  void redo() override;
  void undo() override;

 protected:
  EditTarget& target_;
  std::vector<std::int64_t> marks_;
  ShowDocument::Snapshot undo_;
};

// One move of a dragged mark, from `fromMs` where the drag began to
// `toMs`; `finished` when the mouse let go. Later moves of the same drag
// merge into the step.
class DragMarkCommand : public MarksCommand {
 public:
  DragMarkCommand(EditTarget& target, int drag, std::int64_t fromMs, std::int64_t toMs, bool finished);

  int id() const override { return 3; }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  int drag_;
  bool finished_;
};

// Names the show's song (an empty one takes its line away).
class SongCommand : public QUndoCommand {
 public:
  SongCommand(EditTarget& target, std::string song);

  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  std::string song_;
  ShowDocument::Snapshot undo_;
};

// The marks with one more at `ms`, one taken away, or one moved.
std::vector<std::int64_t> WithMark(std::vector<std::int64_t> marks, std::int64_t ms);
std::vector<std::int64_t> WithoutMark(std::vector<std::int64_t> marks, std::int64_t ms);
std::vector<std::int64_t> WithMarkMoved(std::vector<std::int64_t> marks, std::int64_t fromMs, std::int64_t toMs);

}  // namespace editor
