#include "editor/grid_view_gestures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace editor {
namespace {

constexpr int kSnapReach = 6;  // pixels from a mark within which an edge lands on it

std::uint64_t CellKey(GridCell cell) { return cell.frame * kLamps + static_cast<std::uint64_t>(cell.lamp); }

GridRect Frames(std::size_t a, std::size_t b) {
  return GridRect{std::min(a, b), std::max(a, b) - std::min(a, b) + 1, 0, kLamps};
}

// The band of rows a content y lies in: a lamp's row, a gap between two,
// or the space above or below them all, as [top, bottom).
std::pair<std::int64_t, std::int64_t> RowBand(const LampRows& rows, int y) {
  constexpr std::int64_t kFar = std::numeric_limits<int>::max();
  if (y < 0) return {-kFar, 0};
  if (y >= rows.height()) return {rows.height(), kFar};
  if (const std::optional<int> lamp = rows.lampAt(y)) return {rows.top(*lamp), rows.top(*lamp) + rows.rowHeight()};
  for (int lamp = LampRows::kGroup - 1; lamp + 1 < kLamps; lamp += LampRows::kGroup) {
    const int bottom = rows.top(lamp) + rows.rowHeight(), next = rows.top(lamp + 1);
    if (y >= bottom && y < next) return {bottom, next};
  }
  return {y, y + 1};
}

// The first step s of `steps` at which from + delta * s / steps (rounded
// towards `from`) reaches `bound` going up, or passes below it going down;
// past `steps` when it never does.
std::int64_t StepReaching(std::int64_t from, std::int64_t delta, std::int64_t steps, std::int64_t bandTop,
                          std::int64_t bandBottom) {
  if (delta > 0) {
    const std::int64_t need = std::clamp<std::int64_t>(bandBottom - from, 0, delta + 1);
    return (need * steps + delta - 1) / delta;
  }
  if (delta < 0) {
    const std::int64_t need = std::clamp<std::int64_t>(from - bandTop + 1, 0, -delta + 1);
    return (need * steps + (-delta) - 1) / (-delta);
  }
  return steps + 1;
}

}  // namespace

bool GridGestures::press(QPoint point, Keys keys) {
  const GridScreen screen = host_.screen();
  if (screen.document() == nullptr || screen.frameCount() == 0) return false;
  if (const std::optional<std::size_t> edge = screen.edgeAt(point)) {
    drag_ = Drag::kDelay;
    delayFrame_ = *edge;
    grabOffset_ = screen.columns().right(*edge) - screen.contentX(point.x());
    draggedDelay_ = screen.document()->delay(*edge);
    freeDrag_ = keys.alt;
    pointer_ = point;
    host_.repaint();
    return true;
  }
  if (const std::optional<std::size_t> frame = screen.headerFrameAt(point)) {
    // The header selects whole frames: from the selection's first frame (or
    // the cursor's) with Shift, from this one without.
    const GridCell cursor = host_.cursor();
    const GridRect selection = host_.selection();
    const std::size_t from = keys.shift ? (selection.empty() ? cursor.frame
                                                             : (cursor.frame == selection.firstFrame
                                                                    ? selection.firstFrame + selection.frameCount - 1
                                                                    : selection.firstFrame))
                                        : *frame;
    drag_ = Drag::kFrames;
    pressFrame_ = from;
    pointer_ = point;
    selectFramesTo(screen, point);
    return true;
  }
  if (const std::optional<int> lamp = screen.labelAt(point)) {
    host_.moveCursor(GridCell{host_.cursor().frame, *lamp}, false);
    return true;
  }
  const std::optional<GridCell> cell = screen.cellAt(point);
  if (!cell) return false;
  if (keys.alt) {
    host_.moveCursor(*cell, false);
    return true;
  }
  if (keys.shift) {
    // A Shift+click spans from the selection's corner (or the cursor) to the cell.
    drag_ = Drag::kSelect;
    pressCell_ = *cell;
    leftPressCell_ = false;
    pointer_ = point;
    host_.moveCursor(*cell, true);
    return true;
  }
  drag_ = Drag::kPaint;
  stroke_ += 1;
  strokeValue_ = screen.document()->lamp(cell->frame, cell->lamp) == 0 ? 1 : 0;
  strokeCells_ = {CellKey(*cell)};
  lastContent_ = screen.toContent(point);
  pointer_ = point;
  host_.moveCursor(*cell, false);
  host_.paintCells(stroke_, {*cell}, strokeValue_);
  return true;
}

void GridGestures::move(QPoint point, bool held, Keys keys) {
  if (!held || drag_ == Drag::kNone) {
    if (!held && drag_ != Drag::kNone) cancel();
    host_.setResizePointer(host_.screen().edgeAt(point).has_value());
    return;
  }
  if (drag_ == Drag::kDelay) {
    freeDrag_ = keys.alt;
    pointer_ = point;
    const std::int32_t delay = delayAt(host_.screen(), point);
    if (delay != draggedDelay_) {
      draggedDelay_ = delay;
      host_.dragDelay(delayFrame_, delay, false);
    }
    host_.repaint();
    return;
  }
  dragTo(point);
}

void GridGestures::release() {
  const Drag drag = drag_;
  cancel();
  if (drag == Drag::kDelay) {
    host_.dragDelay(delayFrame_, draggedDelay_, true);
    host_.repaint();
  }
}

void GridGestures::cancel() {
  drag_ = Drag::kNone;
  strokeCells_.clear();
  host_.setAutoScroll(false);
}

std::optional<GridMarks::DraggedDelay> GridGestures::draggedDelay() const {
  if (drag_ != Drag::kDelay) return std::nullopt;
  return GridMarks::DraggedDelay{delayFrame_, draggedDelay_};
}

std::int32_t GridGestures::delayAt(const GridScreen& screen, QPoint point) const {
  const FrameColumns& columns = screen.columns();
  const std::int64_t right = screen.contentX(point.x()) + grabOffset_;
  const double ms =
      static_cast<double>(right - columns.left(delayFrame_) - FrameColumns::kFoot) / columns.pixelsPerMs();
  const auto reach = static_cast<std::int64_t>(std::ceil(kSnapReach / columns.pixelsPerMs()));
  return SnappedDelay(screen.document()->startMs(delayFrame_), ms, snap_, reach, freeDrag_);
}

void GridGestures::contentMoved() {
  if (drag_ != Drag::kPaint || ownScroll_) return;
  const GridScreen screen = host_.screen();
  const QRect area = screen.gridArea();
  const QPoint inside(std::clamp(pointer_.x(), area.left(), std::max(area.left(), area.right())), pointer_.y());
  lastContent_ = screen.toContent(inside);
  rebased_ = true;
}

void GridGestures::dragTo(QPoint point) {
  pointer_ = point;
  const GridScreen screen = host_.screen();
  const QRect area = screen.gridArea();
  const bool past = point.x() < area.left() || point.x() > area.right();
  host_.setAutoScroll(past && drag_ != Drag::kDelay);
  // Past the left or right edge the stroke goes on along the edge, as the grid scrolls.
  const QPoint inside(std::clamp(point.x(), area.left(), std::max(area.left(), area.right())), point.y());
  switch (drag_) {
    case Drag::kPaint: {
      const ContentPoint to = screen.toContent(inside);
      const ContentPoint from = lastContent_;
      lastContent_ = to;
      paintAlong(screen, from, to);
      break;
    }
    case Drag::kSelect: {
      GridCell cell = screen.nearestCell(inside);
      cell.frame = frameTowards(screen, inside.x(), pressCell_.frame);
      if (!leftPressCell_ && cell == pressCell_) return;
      // Dragged: the rectangle is the one the pointer drew.
      leftPressCell_ = true;
      host_.setAnchor(pressCell_);
      host_.moveCursor(cell, true);
      break;
    }
    case Drag::kFrames:
      selectFramesTo(screen, inside);
      break;
    case Drag::kDelay:
    case Drag::kNone:
      break;
  }
}

std::size_t GridGestures::frameTowards(const GridScreen& screen, int x, std::size_t from) const {
  const FrameColumns& columns = screen.columns();
  const std::int64_t at = screen.contentX(x);
  const std::size_t frame = std::min(columns.frameAt(at), screen.frameCount() - 1);
  if (!screen.byTime() || snap_.times().empty()) return frame;
  // A mark within reach takes the selection's moving edge: the last frame
  // before it going on, the first after it going back.
  const auto reach = static_cast<std::int64_t>(std::ceil(kSnapReach / columns.pixelsPerMs()));
  const std::optional<std::int64_t> mark = snap_.nearest(columns.timeAt(at), reach);
  if (!mark) return frame;
  const std::int64_t markX = columns.xOfTime(*mark);
  if (frame >= from) return std::max(from, std::min(columns.frameAt(markX - 1), screen.frameCount() - 1));
  return std::min(from, std::min(columns.frameAt(markX), screen.frameCount() - 1));
}

void GridGestures::selectFramesTo(const GridScreen& screen, QPoint point) {
  const QRect area = screen.gridArea();
  const int x = std::clamp(point.x(), area.left(), std::max(area.left(), area.right()));
  const std::size_t frame = frameTowards(screen, x, pressFrame_);
  const int lamp = host_.cursor().lamp;
  host_.moveCursor(GridCell{frame, lamp}, false);
  host_.select(Frames(pressFrame_, frame));
  host_.setAnchor(GridCell{pressFrame_, frame >= pressFrame_ ? 0 : kLamps - 1});
}

void GridGestures::autoScroll() {
  if (drag_ != Drag::kPaint && drag_ != Drag::kSelect && drag_ != Drag::kFrames) return host_.setAutoScroll(false);
  const QRect area = host_.screen().gridArea();
  const int past = pointer_.x() < area.left() ? pointer_.x() - area.left() : std::max(0, pointer_.x() - area.right());
  const int most = std::max(1, area.width() / 4);
  ownScroll_ = true;
  host_.scrollBy(std::clamp(past, -most, most));
  ownScroll_ = false;
  dragTo(pointer_);
}

// Every cell the pointer crossed from `from` to `to`, each taken once, in
// the order crossed. The way is the one a pixel-by-pixel walk takes, but
// it goes from one cell's edge to the next, so a long way over wide cells
// costs what the cells do.
void GridGestures::paintAlong(const GridScreen& screen, ContentPoint from, ContentPoint to) {
  const QRect area = screen.gridArea();
  // Farther than the screen reaches: the pointer did not cross that way (the
  // grid moved under it unseen); it is where it is now.
  if (std::llabs(to.x - from.x) > 2 * std::int64_t{area.width()} + 2 ||
      std::abs(to.y - from.y) > 2 * area.height() + 2) {
    from = to;
    rebased_ = true;
  }
  const FrameColumns& columns = screen.columns();
  const LampRows& rows = screen.rows();
  const bool fromUnpainted = rebased_;
  rebased_ = false;
  const std::int64_t dx = to.x - from.x, dy = to.y - from.y;
  const std::int64_t steps = std::max<std::int64_t>({std::llabs(dx), std::llabs(dy), 1});
  auto at = [&](std::int64_t step) {
    return ContentPoint{from.x + dx * step / steps, static_cast<int>(from.y + dy * step / steps)};
  };
  std::vector<GridCell> cells;
  // After the content moved, the cell the pointer is over now was not painted yet.
  for (std::int64_t step = fromUnpainted ? 0 : 1; step <= steps;) {
    const ContentPoint point = at(step);
    if (const std::optional<GridCell> cell = screen.shownCellAt(point);
        cell && strokeCells_.insert(CellKey(*cell)).second) {
      cells.push_back(*cell);
    }
    // The next step that leaves this column or this band of rows.
    std::int64_t columnLeft = 0, columnRight = std::numeric_limits<std::int64_t>::max() / 4;
    if (point.x >= columns.totalWidth()) {
      columnLeft = columns.totalWidth();
    } else if (point.x >= 0) {
      const std::size_t frame = columns.frameAt(point.x);
      columnLeft = columns.left(frame);
      columnRight = columns.right(frame);
    } else {
      columnLeft = std::numeric_limits<std::int64_t>::min() / 4;
      columnRight = 0;
    }
    const auto [bandTop, bandBottom] = RowBand(rows, point.y);
    const std::int64_t next = std::min(StepReaching(from.x, dx, steps, columnLeft, columnRight),
                                       StepReaching(from.y, dy, steps, bandTop, bandBottom));
    step = std::max(step + 1, next);
  }
  if (const std::optional<GridCell> last = screen.shownCellAt(to)) host_.placeCursor(*last);
  if (!cells.empty()) host_.paintCells(stroke_, cells, strokeValue_);
}

}  // namespace editor
