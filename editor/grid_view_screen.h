#pragma once
// Where the grid lies in the view's viewport at one moment: the label
// column on the left, the header on top, the cells under both, worked out
// from the document, the zoom, the font and the scroll position. The
// painter draws through it and the gestures read the pointer through it;
// neither keeps any of it.
//
// Content coordinates are the grid's own pixels: x from the first frame's
// left edge, y from the first lamp's top. A stroke or a drag is followed
// in them, so it holds still while the grid scrolls under the pointer.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "editor/grid_geometry.h"
#include "editor/show_document.h"

namespace editor {

struct GridCell {
  std::size_t frame = 0;  // from 0
  int lamp = 0;           // from 0
  friend bool operator==(GridCell a, GridCell b) { return a.frame == b.frame && a.lamp == b.lamp; }
  friend bool operator!=(GridCell a, GridCell b) { return !(a == b); }
};

// A rectangle of lamps x frames.
struct GridRect {
  std::size_t firstFrame = 0;
  std::size_t frameCount = 0;
  int firstLamp = 0;
  int lampCount = 0;
  bool empty() const { return frameCount == 0 || lampCount == 0; }
};

// The sizes the font sets, measured when it changes.
struct GridFontSizes {
  int line = 0, ascent = 0, digit = 0, character = 0, number = 0, label = 0;
  static GridFontSizes Measure(const QFont& font);
};

struct ContentPoint {
  std::int64_t x = 0;
  int y = 0;
};

class GridScreen {
 public:
  static constexpr int kMarkHeight = 4;  // the bar over a column the checker would mark
  static constexpr int kEdgeGrab = 4;    // pixels either side of a column's right edge that take its delay

  // `lanesHeight` pixels between the header and the cells are left to lanes
  // that follow the frames (a song's waveform, its marks).
  GridScreen(const ShowDocument* document, FrameColumns columns, LampRows rows, GridFontSizes sizes, QSize viewport,
             std::int64_t scrollX, int scrollY, int lanesHeight = 0);

  const ShowDocument* document() const { return document_; }
  const FrameColumns& columns() const { return columns_; }
  const LampRows& rows() const { return rows_; }
  const GridFontSizes& sizes() const { return sizes_; }
  bool byTime() const { return columns_.byTime(); }
  std::size_t frameCount() const { return columns_.count(); }
  QSize viewport() const { return viewport_; }
  std::int64_t scrollX() const { return scrollX_; }
  int scrollY() const { return scrollY_; }

  int lineHeight() const { return sizes_.line; }
  int rulerHeight() const { return byTime() ? sizes_.line + 6 : 0; }
  // The three lines of frame, delay and start, and the mark bar under them.
  int headerHeight() const { return rulerHeight() + 3 * sizes_.line + kMarkHeight + 2; }
  // The lanes' band, and the top of the cells under it.
  QRect lanesRect() const;
  int gridTop() const { return headerHeight() + lanesHeight_; }
  int numberWidth() const { return sizes_.number; }
  int labelWidth() const { return sizes_.label; }
  QRect gridArea() const;

  int viewX(std::int64_t contentX) const;
  int viewY(int contentY) const { return gridTop() + contentY - scrollY_; }
  std::int64_t contentX(int x) const { return scrollX_ + (x - labelWidth()); }
  ContentPoint toContent(QPoint point) const { return {contentX(point.x()), point.y() - gridTop() + scrollY_}; }

  // The frames and lamps whose cells show, at least partly.
  GridRect visible() const;
  QRect cellRect(GridCell cell) const;
  QRect columnHeaderRect(std::size_t frame) const;
  QRect labelRect(int lamp) const;
  // The cell under a viewport point; none over the header, the labels, the
  // gaps between lamp groups and past the last frame.
  std::optional<GridCell> cellAt(QPoint point) const;
  // The cell under a content point that is on screen now.
  std::optional<GridCell> shownCellAt(ContentPoint point) const;
  // The cell nearest a point, for a drag that left the grid.
  GridCell nearestCell(QPoint point) const;
  // The frame whose column holds a point of the header; none elsewhere.
  std::optional<std::size_t> headerFrameAt(QPoint point) const;
  // The frame whose right edge lies within reach of a point of the time layout's header.
  std::optional<std::size_t> edgeAt(QPoint point) const;
  // The lamp whose row label holds a point.
  std::optional<int> labelAt(QPoint point) const;

 private:
  const ShowDocument* document_;
  FrameColumns columns_;
  LampRows rows_;
  GridFontSizes sizes_;
  QSize viewport_;
  std::int64_t scrollX_;
  int scrollY_;
  int lanesHeight_;
};

}  // namespace editor
