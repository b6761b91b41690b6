#include "editor/song_commands.h"

#include <algorithm>
#include <utility>

namespace editor {

MarksCommand::MarksCommand(const std::string& name, EditTarget& target, std::vector<std::int64_t> marks)
    : QUndoCommand(QString::fromStdString(name)), target_(target), marks_(std::move(marks)) {}

void MarksCommand::redo() {
  undo_ = target_.document->SetMarks(marks_);
  if (target_.marksChanged) target_.marksChanged();
}

void MarksCommand::undo() {
  target_.document->Restore(std::move(undo_));
  undo_ = {};
  if (target_.marksChanged) target_.marksChanged();
}

DragMarkCommand::DragMarkCommand(EditTarget& target, int drag, std::int64_t fromMs, std::int64_t toMs, bool finished)
    : MarksCommand("Move mark", target, WithMarkMoved(target.document->marks(), fromMs, toMs)),
      drag_(drag),
      finished_(finished) {}

bool DragMarkCommand::mergeWith(const QUndoCommand* other) {
  const auto* move = static_cast<const DragMarkCommand*>(other);
  if (finished_ || move->drag_ != drag_) return false;
  // The move is done already: undoing this step must go back past it, to
  // before the drag began, so this step's own snapshot stays, and the next
  // redo sets what the latest move set. That move's snapshot restores only
  // to the marks this step left, which the document no longer needs.
  marks_ = move->marks_;
  finished_ = move->finished_;
  return true;
}

SongCommand::SongCommand(EditTarget& target, std::string song)
    : QUndoCommand(song.empty() ? QStringLiteral("Remove song") : QStringLiteral("Set song")),
      target_(target),
      song_(std::move(song)) {}

void SongCommand::redo() {
  undo_ = target_.document->SetSong(song_);
  if (target_.songChanged) target_.songChanged();
}

void SongCommand::undo() {
  target_.document->Restore(std::move(undo_));
  undo_ = {};
  if (target_.songChanged) target_.songChanged();
}

std::vector<std::int64_t> WithMark(std::vector<std::int64_t> marks, std::int64_t ms) {
  const auto at = std::lower_bound(marks.begin(), marks.end(), ms);
  if (at == marks.end() || *at != ms) marks.insert(at, ms);
  return marks;
}

std::vector<std::int64_t> WithoutMark(std::vector<std::int64_t> marks, std::int64_t ms) {
  const auto at = std::lower_bound(marks.begin(), marks.end(), ms);
  if (at != marks.end() && *at == ms) marks.erase(at);
  return marks;
}

std::vector<std::int64_t> WithMarkMoved(std::vector<std::int64_t> marks, std::int64_t fromMs, std::int64_t toMs) {
  return WithMark(WithoutMark(std::move(marks), fromMs), std::max<std::int64_t>(0, toMs));
}

}  // namespace editor
