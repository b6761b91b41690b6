#pragma once
// The edits of a show as undoable steps, built on ShowDocument's Replace
// and Restore: each step remembers what it replaced and puts it back on
// undo, so undoing every step gives back the show as it was opened.
//
// A paint stroke, and a column edge dragged, are one step however many
// moves the mouse made: the pieces of one stroke (or one drag) merge into
// the step before them.

#include <QUndoCommand>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "editor/show_document.h"

namespace editor {

// What the steps change, and whom they tell.
struct EditTarget {
  ShowDocument* document = nullptr;
  // Frames from `first` on changed (frames may have come or gone).
  std::function<void(std::size_t first)> framesChanged;
  std::function<void()> lampNamesChanged;
  std::function<void()> lampGroupsChanged;
  std::function<void()> marksChanged = {};
  std::function<void()> songChanged = {};
};

// Replaces `removeCount` frames from `first` with `inserted`: every edit of
// frames, each named for what it does ("Chase over 40 frames").
class ReplaceFramesCommand : public QUndoCommand {
 public:
  ReplaceFramesCommand(const std::string& name, EditTarget& target, std::size_t first, std::size_t removeCount,
                       std::vector<FrameContent> inserted);

  void redo() override;
  void undo() override;

 protected:
  struct Piece {
    std::size_t first = 0;
    std::size_t removeCount = 0;
    std::vector<FrameContent> inserted;
    ShowDocument::Snapshot undo;
  };
  // Takes in `other`'s pieces, already done, as the latest of this step.
  void absorb(ReplaceFramesCommand& other);
  std::size_t firstChanged() const;

  EditTarget& target_;
  std::vector<Piece> pieces_;
};

// One piece of a paint stroke: the cells given, all set to `value`.
class PaintCommand : public ReplaceFramesCommand {
 public:
  struct Cell {
    std::size_t frame = 0;
    int lamp = 0;
  };
  PaintCommand(EditTarget& target, int stroke, const std::vector<Cell>& cells, std::uint8_t value);

  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  int stroke_;
  std::size_t lamps_;
};

// One move of a column's right edge: frame `frame`'s delay set to `delayMs`;
// `finished` when the mouse let go, after which no later move merges in.
class DragDelayCommand : public ReplaceFramesCommand {
 public:
  DragDelayCommand(EditTarget& target, std::size_t frame, std::int32_t delayMs, bool finished);

  int id() const override { return 2; }
  bool mergeWith(const QUndoCommand* other) override;
  // True while a move of `frame`'s edge would still merge into this step.
  bool continuedBy(std::size_t frame) const { return !finished_ && frame == frame_; }

 private:
  std::size_t frame_;
  bool finished_;
};

// Frames from `first` each made one or more (ShowDocument::SplitFrames):
// a flash that cuts frames at its times, one step however many it cut.
class SplitFramesCommand : public QUndoCommand {
 public:
  SplitFramesCommand(const std::string& name, EditTarget& target, std::size_t first,
                     std::vector<std::uint32_t> pieces, std::vector<FrameContent> frames);

  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  std::size_t first_;
  std::vector<std::uint32_t> pieces_;
  std::vector<FrameContent> frames_;
  ShowDocument::Snapshot undo_;
};

// A lamp group's lamps set, or the group taken away with none.
class LampGroupCommand : public QUndoCommand {
 public:
  LampGroupCommand(const std::string& stepName, EditTarget& target, std::string group, std::vector<int> lamps);

  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  std::string group_;
  std::vector<int> lamps_;
  ShowDocument::Snapshot undo_;
};

// A lamp's name set, or taken away with an empty name.
class LampNameCommand : public QUndoCommand {
 public:
  LampNameCommand(EditTarget& target, int lamp, std::string name);

  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  int lamp_;
  std::string name_;
  ShowDocument::Snapshot undo_;
};

}  // namespace editor
