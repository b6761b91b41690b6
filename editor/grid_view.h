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
//
// The view never changes the document: it shows it, moves the cursor and the
// selection, and asks for edits through its signals. The window turns those
// into undoable commands and tells the view what changed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QRect>

#include "editor/show_document.h"

namespace editor {

struct GridCell {
  std::size_t frame = 0;  // from 0
  int lamp = 0;           // from 0
  friend bool operator==(GridCell a, GridCell b) { return a.frame == b.frame && a.lamp == b.lamp; }
};

// A rectangle of lamps x frames.
struct GridRect {
  std::size_t firstFrame = 0;
  std::size_t frameCount = 0;
  int firstLamp = 0;
  int lampCount = 0;
  bool empty() const { return frameCount == 0 || lampCount == 0; }
};

class GridView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class Layout { kFrames, kTime };

  explicit GridView(QWidget* parent = nullptr);
  ~GridView() override;

  // The document shown; not owned, it must outlive the view or be replaced.
  void setDocument(const ShowDocument* document);
  // Frames from `first` on changed; frames were added or removed when the
  // count changed. The view repaints what is on screen and keeps the cursor
  // and selection within the show.
  void framesChanged(std::size_t first);
  void lampNamesChanged();

  GridCell cursor() const;
  void setCursor(GridCell cell);  // scrolls it into view
  // Empty when nothing is selected.
  GridRect selection() const;
  void setSelection(GridRect rect);
  void selectAll();
  // What an edit applies to: the selection, or the cursor's cell alone.
  GridRect target() const;
  // The frames of the selection, or the cursor's frame alone.
  GridRect targetFrames() const;

  void setLayout(Layout layout);
  Layout layout() const;
  void zoomIn();
  void zoomOut();

  // Room for the song's lanes at the foot of the time layout's header, over
  // the grid; none in the frames layout. lanesRect() is where they go, in
  // the viewport, and xOfMs/msAtX place a moment of the show there (past
  // the show's end, time goes on at the zoom).
  void setLanesHeight(int height);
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

 signals:
  // A click toggles a cell; a drag paints every cell it crosses with the value
  // the first cell took. One stroke, one undo step: every cellsPainted of a
  // stroke carries the same `stroke` number.
  void cellsPainted(int stroke, const std::vector<GridCell>& cells, std::uint8_t value);
  // In the time layout, the right edge of a column dragged; `finished` on release.
  void delayDragged(std::size_t frame, std::int32_t delayMs, bool finished);
  // A double-click on a row's label.
  void lampNameRequested(int lamp);
  void cursorMoved(GridCell cell);
  void selectionChanged();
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
  bool viewportEvent(QEvent* event) override;  // tooltips

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace editor
