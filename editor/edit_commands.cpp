/*
 * Makes each edit of a show a step that can be done, undone and done again. Doing a step changes
 * the target's document and keeps the snapshot that call returns; undoing hands the snapshot back
 * to Restore, and either way a callback of the target is then told. Steps hold the target by
 * reference, so it and its document must outlive them. A paint stroke or a delay drag arrives as
 * many commands, and mergeWith moves each later one's pieces, with their snapshots, into the
 * earlier command.
 */
#include "editor/edit_commands.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "editor/editor_messages.h"

namespace editor {

ReplaceFramesCommand::ReplaceFramesCommand(const std::string& name, EditTarget& target, std::size_t first,
                                           std::size_t removeCount, std::vector<FrameContent> inserted)
    : QUndoCommand(QString::fromStdString(name)), target_(target) {
  pieces_.push_back({first, removeCount, std::move(inserted), {}});
}

void ReplaceFramesCommand::redo() {
  // A piece's frame numbers hold for the document as the pieces before it left it, so the order
  // counts. `inserted` is not moved out, since redo needs it again after an undo.
  for (Piece& piece : pieces_) {
    piece.undo = target_.document->Replace(piece.first, piece.removeCount, piece.inserted);
  }
  target_.framesChanged(firstChanged());
}

void ReplaceFramesCommand::undo() {
  // Newest first: each snapshot was taken with the earlier pieces already in place, so those must
  // still be there when it is restored.
  for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
    target_.document->Restore(std::move(piece->undo));
    piece->undo = {};
  }
  target_.framesChanged(firstChanged());
}

// Leaves `other` without pieces, so its firstChanged, which reads the front piece, must not run
// afterwards.
void ReplaceFramesCommand::absorb(ReplaceFramesCommand& other) {
  pieces_.insert(pieces_.end(), std::make_move_iterator(other.pieces_.begin()),
                 std::make_move_iterator(other.pieces_.end()));
  other.pieces_.clear();
}

std::size_t ReplaceFramesCommand::firstChanged() const {
  std::size_t first = pieces_.front().first;
  for (const Piece& piece : pieces_) first = std::min(first, piece.first);
  return first;
}

namespace {

// The frames the cells lie in, from the first to the last, with the cells set.
std::vector<FrameContent> Painted(const ShowDocument& document, const std::vector<PaintCommand::Cell>& cells,
                                  std::size_t first, std::size_t last, std::uint8_t value) {
  // The whole span is copied, frames without a cell too, as one unbroken run is replaced: cells in
  // frames 5 and 8 give four frames, and those of frame 8 are set in frames[3].
  std::vector<FrameContent> frames;
  frames.reserve(last - first + 1);
  for (std::size_t frame = first; frame <= last; ++frame) frames.push_back(document.frame(frame));
  for (const PaintCommand::Cell& cell : cells)
    frames[cell.frame - first].lamps[static_cast<std::size_t>(cell.lamp)] = value;
  return frames;
}

std::size_t FirstFrame(const std::vector<PaintCommand::Cell>& cells) {
  std::size_t first = cells.empty() ? 0 : cells.front().frame;
  for (const auto& cell : cells) first = std::min(first, cell.frame);
  return first;
}

std::size_t LastFrame(const std::vector<PaintCommand::Cell>& cells) {
  std::size_t last = 0;
  for (const auto& cell : cells) last = std::max(last, cell.frame);
  return last;
}

FrameContent WithDelay(FrameContent frame, std::int32_t delayMs) {
  frame.delayMs = delayMs;
  return frame;
}

}  // namespace

// Cells may come in any order. With none, both frame searches give 0 and the span would be 0 - 0 +
// 1 = 1, taking out a frame, so the count and the frames are set to nothing instead.
PaintCommand::PaintCommand(EditTarget& target, int stroke, const std::vector<Cell>& cells, std::uint8_t value)
    : ReplaceFramesCommand(PaintStepName(cells.size()), target, FirstFrame(cells),
                           cells.empty() ? 0 : LastFrame(cells) - FirstFrame(cells) + 1,
                           cells.empty()
                               ? std::vector<FrameContent>{}
                               : Painted(*target.document, cells, FirstFrame(cells), LastFrame(cells), value)),
      stroke_(stroke),
      lamps_(cells.size()) {}

bool PaintCommand::mergeWith(const QUndoCommand* other) {
  // The downcast holds because QUndoStack offers only commands with the same id(); const is cast
  // away because absorb empties the other command.
  auto* piece = const_cast<PaintCommand*>(static_cast<const PaintCommand*>(other));
  if (piece->stroke_ != stroke_) return false;
  absorb(*piece);
  lamps_ += piece->lamps_;
  setText(QString::fromStdString(PaintStepName(lamps_)));
  return true;
}

DragDelayCommand::DragDelayCommand(EditTarget& target, std::size_t frame, std::int32_t delayMs, bool finished)
    : ReplaceFramesCommand(DragDelayStepName(frame + 1), target, frame, 1,
                           {WithDelay(target.document->frame(frame), delayMs)}),
      frame_(frame),
      finished_(finished) {}

bool DragDelayCommand::mergeWith(const QUndoCommand* other) {
  auto* move = const_cast<DragDelayCommand*>(static_cast<const DragDelayCommand*>(other));
  if (finished_ || move->frame_ != frame_) return false;
  absorb(*move);
  // The move that ends the drag passes on its flag, which closes this step to a later drag of the
  // same frame.
  finished_ = move->finished_;
  return true;
}

LampNameCommand::LampNameCommand(EditTarget& target, int lamp, std::string name)
    : QUndoCommand(QString::fromStdString(LampNameStepName(lamp + 1))),
      target_(target),
      lamp_(lamp),
      name_(std::move(name)) {}

void LampNameCommand::redo() {
  undo_ = target_.document->SetLampName(lamp_, name_);
  target_.lampNamesChanged();
}

void LampNameCommand::undo() {
  target_.document->Restore(std::move(undo_));
  undo_ = {};
  target_.lampNamesChanged();
}

SplitFramesCommand::SplitFramesCommand(const std::string& name, EditTarget& target, std::size_t first,
                                       std::vector<std::uint32_t> pieces, std::vector<FrameContent> frames)
    : QUndoCommand(QString::fromStdString(name)),
      target_(target),
      first_(first),
      pieces_(std::move(pieces)),
      frames_(std::move(frames)) {}

void SplitFramesCommand::redo() {
  undo_ = target_.document->SplitFrames(first_, pieces_, frames_);
  target_.framesChanged(first_);
}

void SplitFramesCommand::undo() {
  target_.document->Restore(std::move(undo_));
  undo_ = {};
  target_.framesChanged(first_);
}

LampGroupCommand::LampGroupCommand(const std::string& stepName, EditTarget& target, std::string group,
                                   std::vector<int> lamps)
    : QUndoCommand(QString::fromStdString(stepName)),
      target_(target),
      group_(std::move(group)),
      lamps_(std::move(lamps)) {}

void LampGroupCommand::redo() {
  undo_ = target_.document->SetLampGroup(group_, lamps_);
  // This callback may be unset, and calling an empty std::function throws. framesChanged and
  // lampNamesChanged are called untested, so they must be set.
  if (target_.lampGroupsChanged) target_.lampGroupsChanged();
}

void LampGroupCommand::undo() {
  target_.document->Restore(std::move(undo_));
  undo_ = {};
  if (target_.lampGroupsChanged) target_.lampGroupsChanged();
}

}  // namespace editor
