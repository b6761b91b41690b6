#pragma once
// The show as a grid: lamps down (96 rows, in the three groups of 32 that
// the file's three data lines hold, a thin gap every 8 as the lamp monitor
// draws them), frames across (one column per frame). Above each column its
// frame number, delay and start time; in the time layout each column is as
// wide as its delay, under a ruler in m:ss.mmm. Frames whose delay is 0 or
// shorter than a packet takes to send are marked on their columns, with the
// checker's words as their tooltip.
//
// A scroll area that paints only what is on screen, worked out from the
// scroll position, so a show of 100,000 frames costs what one of 10 does.
// The view keeps the scrolling, the zoom, the cursor and the selection; the
// painter (grid_view_painter.h) draws and the gestures (grid_view_gestures.h)
// follow the mouse.
//
// The view never changes the document: it shows it, moves the cursor and the
// selection, and asks for edits through its signals. The window turns those
// into undoable commands and tells the view what changed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QRect>

class QPainter;

#include "editor/grid_row_groups.h"
#include "editor/grid_view_screen.h"
#include "editor/grid_view_snap.h"
#include "editor/show_document.h"

namespace editor {

class GridView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class Layout { kFrames, kTime };
  // Where the view looks, to be kept between runs.
  struct Zoom {
    double columnWidth = 0;  // of the frames layout, in pixels
    double pixelsPerMs = 0;  // of the time layout
  };

  explicit GridView(QWidget* parent = nullptr);
  ~GridView() override;

  // The document shown; not owned, it must outlive the view or be replaced.
  void setDocument(const ShowDocument* document);
  // Frames from `first` on changed; frames were added or removed when the
  // count changed. The view repaints what is on screen and keeps the cursor
  // and selection within the show.
  void framesChanged(std::size_t first);
  void lampNamesChanged();
  // The show's lamp groups, as row groups that collapse (grid_row_groups.h);
  // a group collapsed stays so while the show has a group of its name.
  void setRowGroups(const std::vector<LampGroup>& groups);
  void setRowGroupCollapsed(const std::string& name, bool collapsed);
  const RowGroups& rowGroups() const;

  GridCell cursor() const;
  void setCursor(GridCell cell);  // scrolls it into view
  // Empty when nothing is selected.
  GridRect selection() const;
  void setSelection(GridRect rect);
  void selectAll();
  // Scrolls so that as much of `rect` as fits is on screen, its start first.
  void showRect(GridRect rect);
  // What an edit applies to: the selection, or the cursor's cell alone.
  GridRect target() const;
  // The frames of the selection, or the cursor's frame alone.
  GridRect targetFrames() const;

  void setLayout(Layout layout);
  Layout layout() const;
  void zoomIn();
  void zoomOut();
  // The whole show on screen.
  void zoomToFit();
  Zoom zoom() const;
  void setZoom(Zoom zoom);
  // Rows shrink to show every lamp in the view's height (the default), or
  // keep the font's height and scroll.
  void setFitLampsToHeight(bool fit);
  bool fitsLampsToHeight() const;

  // Moments the time layout's dragged edges land on.
  void setSnapTargets(SnapTargets targets);
  // A band of `height` pixels between the header and the cells for lanes
  // that follow the frames, painted by `painter` over the grid's background,
  // clipped to the band, with the screen's mapping from frames and times to
  // pixels; 0 takes it away.
  using LanesPainter = std::function<void(QPainter&, const GridScreen&)>;
  void setLanes(int height, LanesPainter painter);

  // Where the lanes' band is now, in the viewport (empty without lanes),
  // and where the time layout places a moment of the show across it
  // (fractional: past the show's end, time goes on at the zoom; over a
  // column's foot it stands at the frame's end).
  QRect lanesRect() const;
  double xOfMs(double ms) const;
  double msAtX(double x) const;

  // The frame the preview plays; the view follows it. Empty hides it.
  void setPlayhead(std::optional<std::size_t> frame);
  std::optional<std::size_t> playhead() const;

  // What is on screen now: the frames and lamps whose cells show, at least
  // partly. Painting reads the document for these frames only.
  GridRect visibleCells() const;
  // Where things are drawn, in the viewport's coordinates: a cell, the
  // header above a frame's column, a lamp's row label. A cell off screen
  // gives a rectangle outside the viewport.
  QRect cellRect(GridCell cell) const;
  QRect columnHeaderRect(std::size_t frame) const;
  QRect labelRect(int lamp) const;
  // The cell under a viewport point; empty over the header, the labels,
  // the gaps between lamp groups and past the last frame.
  std::optional<GridCell> cellAt(QPoint point) const;
  // The frame whose header column holds a viewport point.
  std::optional<std::size_t> headerFrameAt(QPoint point) const;

 signals:
  // A click toggles a cell; a drag paints every cell it crosses with the value
  // the first cell took. One stroke, one undo step: every cellsPainted of a
  // stroke carries the same `stroke` number.
  void cellsPainted(int stroke, const std::vector<GridCell>& cells, std::uint8_t value);
  // In the time layout, the right edge of a column dragged; `finished` on release.
  void delayDragged(std::size_t frame, std::int32_t delayMs, bool finished);
  // A double-click on a row's label; on a collapsed group's row, the group
  // is opened instead.
  void lampNameRequested(int lamp);
  void rowGroupsChanged();
  void cursorMoved(GridCell cell);
  void selectionChanged();
  // A right click: on a cell or the labels (`header` false) or on the frames' header.
  void menuRequested(QPoint globalPoint, bool header);
  void zoomChanged();
  // The zoom, the scroll, the layout, the size or the frames changed: whatever lies along the time layout moved.
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;  // a new font changes the header and labels
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;  // tooltips

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace editor
