#pragma once
// What the mouse does on the grid, as a state machine: a press starts a
// gesture (a paint stroke, a rectangle selected, frames selected from the
// header, a column's edge dragged), moves carry it on and the release ends
// it. The gestures read the pointer through the screen the host gives at
// each event and ask the host for every change: they hold no geometry and
// never touch the document.
//
// A stroke paints the cells the pointer crossed, followed in content
// coordinates, so the grid scrolling under a held pointer (past an edge)
// paints on along the edge. A scroll the pointer did not make (a key, the
// scroll bar, a zoom) moves the content under it without crossing anything:
// the stroke goes on from the place the pointer is over now.
//
// In the time layout a dragged edge, and a selection's moving end, land on
// the snap targets' moments within reach of the pointer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QPoint>

#include "editor/grid_view_painter.h"
#include "editor/grid_view_screen.h"
#include "editor/grid_view_snap.h"

namespace editor {

class GridGestures {
 public:
  class Host {
   public:
    virtual GridScreen screen() const = 0;
    virtual GridCell cursor() const = 0;
    virtual GridRect selection() const = 0;
    // Moves the cursor there and shows it; extending selects from the anchor to it.
    virtual void moveCursor(GridCell cell, bool extend) = 0;
    // The selection's fixed corner.
    virtual void setAnchor(GridCell cell) = 0;
    // The cursor there without scrolling or selecting.
    virtual void placeCursor(GridCell cell) = 0;
    virtual void select(GridRect rect) = 0;
    virtual void scrollBy(std::int64_t dx) = 0;
    virtual void setAutoScroll(bool on) = 0;
    virtual void paintCells(int stroke, const std::vector<GridCell>& cells, std::uint8_t value) = 0;
    virtual void dragDelay(std::size_t frame, std::int32_t delayMs, bool finished) = 0;
    virtual void setResizePointer(bool on) = 0;
    virtual void repaint() = 0;

   protected:
    ~Host() = default;
  };

  // Keys held with a press or a move.
  struct Keys {
    bool shift = false;
    bool alt = false;
  };

  explicit GridGestures(Host& host) : host_(host) {}

  // A left press; false when it starts nothing.
  bool press(QPoint point, Keys keys);
  void move(QPoint point, bool held, Keys keys);
  void release();
  // Every tick of the host's timer while a drag holds the pointer past the grid's side.
  void autoScroll();
  // The content moved under the pointer without it: a scroll, a zoom, a
  // new layout or frames changed.
  void contentMoved();
  void cancel();

  bool active() const { return drag_ != Drag::kNone; }
  std::optional<GridMarks::DraggedDelay> draggedDelay() const;
  void setSnapTargets(SnapTargets targets) { snap_ = std::move(targets); }
  const SnapTargets& snapTargets() const { return snap_; }

 private:
  enum class Drag { kNone, kPaint, kSelect, kFrames, kDelay };

  void dragTo(QPoint point);
  void paintAlong(const GridScreen& screen, ContentPoint from, ContentPoint to);
  void selectFramesTo(const GridScreen& screen, QPoint point);
  // The frame a selection dragged from frame `from` reaches at viewport x.
  std::size_t frameTowards(const GridScreen& screen, int x, std::size_t from) const;
  std::int32_t delayAt(const GridScreen& screen, QPoint point) const;

  Host& host_;
  Drag drag_ = Drag::kNone;
  int stroke_ = 0;
  std::uint8_t strokeValue_ = 0;
  std::unordered_set<std::uint64_t> strokeCells_;
  ContentPoint lastContent_;  // where the stroke last was
  QPoint pointer_;            // the pointer's last place in the viewport while a drag goes on
  bool ownScroll_ = false;    // the gestures scroll the grid themselves
  bool rebased_ = false;      // the stroke goes on from a place the pointer did not paint yet
  GridCell pressCell_;        // a Shift+drag spans from here once it leaves this cell
  bool leftPressCell_ = false;
  std::size_t pressFrame_ = 0;
  std::size_t delayFrame_ = 0;
  std::int64_t grabOffset_ = 0;  // from the pointer to the edge it took
  std::int32_t draggedDelay_ = 0;
  bool freeDrag_ = false;
  SnapTargets snap_;
};

}  // namespace editor
